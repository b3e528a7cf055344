#!/usr/bin/env bash
# kind: effect
# A character is lifted: a rising "bloop", a sine sliding up an octave (330 to 660 Hz) that
# swells slightly and dies away, with a soft pop at its start.
source "$HP_SOUND_LIB"
out=$1

"$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point glide.wav synth 0.2 sine 330/660 \
  fade q 0.02 0.2 0.12
hp_pop 500 800 0.05 tip.wav
hp_gain -6 tip.wav tip_soft.wav
hp_mix bloop.wav glide.wav tip_soft.wav
hp_finish bloop.wav "$out"
