#!/usr/bin/env bash
# kind: effect
# A character pops in: a bubble pop sweeping up from 260 to 900 Hz, then two quick mallet
# notes (E5, A5) like a little "ta-da", under half a second.
source "$HP_SOUND_LIB"
out=$1

hp_pop 260 900 0.12 pop.wav
hp_mallet 659.26 0.3 n1.wav
hp_mallet 880.00 0.4 n2.wav
hp_gain -4 n1.wav n1_soft.wav
hp_gain -3 n2.wav n2_soft.wav
hp_at 0.08 n1_soft.wav at1.wav
hp_at 0.15 n2_soft.wav at2.wav
hp_mix appears.wav pop.wav at1.wav at2.wav
hp_finish appears.wav "$out"
