#!/usr/bin/env bash
# kind: effect
# A child's button: a short round pop gliding up from 380 to 720 Hz with a soft wooden knock
# (a mallet on G5) a moment later, the whole thing over in about a fifth of a second.
source "$HP_SOUND_LIB"
out=$1

hp_pop 380 720 0.09 pop.wav
hp_mallet 783.99 0.16 knock.wav
hp_gain -8 knock.wav knock_soft.wav
hp_at 0.012 knock_soft.wav at_knock.wav
hp_mix button.wav pop.wav at_knock.wav
hp_finish button.wav "$out" -15
