#!/usr/bin/env bash
# kind: effect
# The right character was tapped: a bright "ding-ding!", G5 then C6 on bells over mallets,
# with a low G to make it round.
source "$HP_SOUND_LIB"
out=$1

hp_bell 783.99 0.5 b1.wav
hp_bell 1046.50 0.8 b2.wav
hp_mallet 783.99 0.3 m1.wav
hp_mallet 1046.50 0.4 m2.wav
hp_mallet 392.00 0.6 low.wav
hp_gain -8 low.wav low_soft.wav
hp_at 0.1 b2.wav at_b2.wav
hp_at 0.1 m2.wav at_m2.wav
hp_at 0.1 low_soft.wav at_low.wav
hp_mix ding.wav b1.wav m1.wav at_b2.wav at_m2.wav at_low.wav
hp_finish ding.wav "$out"
