#!/usr/bin/env bash
# kind: effect
# A character drinks: a soft slurp through a straw (noise in a narrow band that rises as the
# juice comes up), then three round "glug" bubbles.
source "$HP_SOUND_LIB"
out=$1

hp_slurp 0.32 slurp.wav
parts=(slurp.wav)
for i in 0 1 2; do
  hp_pop "$((170 + i * 15))" "$((380 + i * 20))" 0.09 "g$i.wav"
  hp_at "$(awk -v i="$i" 'BEGIN { print 0.36 + i * 0.17 }')" "g$i.wav" "at$i.wav"
  parts+=("at$i.wav")
done
hp_mix drink.wav "${parts[@]}"
hp_finish drink.wav "$out" -14
