#!/usr/bin/env bash
# kind: effect
# A friendly "hey!" to catch a child's eye: the two-note call of the playground, a hummed G5
# falling to E5 ("yoo-hoo"), each note ringing on a soft mallet underneath.
source "$HP_SOUND_LIB"
out=$1

hp_hum 783.99 0.16 hey.wav
hp_hum 659.26 0.30 there.wav
hp_mallet 783.99 0.25 m1.wav
hp_mallet 659.26 0.4 m2.wav
hp_gain -6 m1.wav m1_soft.wav
hp_gain -6 m2.wav m2_soft.wav
hp_at 0.22 there.wav at_there.wav
hp_at 0.22 m2_soft.wav at_m2.wav
hp_mix call.wav hey.wav m1_soft.wav at_there.wav at_m2.wav
hp_finish call.wav "$out"
