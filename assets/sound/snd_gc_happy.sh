#!/usr/bin/env bash
# kind: effect
# A character is happy: a little giggle of four quick chirps, each a short upward glide,
# stepping down in pitch like "hee-hee-hee-hee", and a faint sparkle of two bell notes after.
source "$HP_SOUND_LIB"
out=$1

starts=(0 0.085 0.17 0.255)
lows=(760 700 650 610)
highs=(1040 960 900 860)
parts=()
for i in 0 1 2 3; do
  hp_pop "${lows[$i]}" "${highs[$i]}" 0.07 "c$i.wav"
  hp_at "${starts[$i]}" "c$i.wav" "at$i.wav"
  parts+=("at$i.wav")
done
hp_bell 1567.98 0.5 s1.wav
hp_bell 2093.00 0.5 s2.wav
hp_gain -12 s1.wav s1_soft.wav
hp_gain -14 s2.wav s2_soft.wav
hp_at 0.36 s1_soft.wav at_s1.wav
hp_at 0.44 s2_soft.wav at_s2.wav
parts+=(at_s1.wav at_s2.wav)
hp_mix giggle.wav "${parts[@]}"
hp_finish giggle.wav "$out"
