#!/usr/bin/env bash
# kind: effect
# The right juice: a happy slurp and one glug, then a chime rising G5 B5 D6 on mallets with
# a bell on the top note.
source "$HP_SOUND_LIB"
out=$1

hp_slurp 0.24 slurp.wav
hp_pop 180 400 0.09 glug.wav
hp_at 0.26 glug.wav at_glug.wav
parts=(slurp.wav at_glug.wav)
notes=(783.99 987.77 1174.66)
for i in 0 1 2; do
  hp_mallet "${notes[$i]}" 0.5 "n$i.wav"
  hp_at "$(awk -v i="$i" 'BEGIN { print 0.38 + i * 0.07 }')" "n$i.wav" "at$i.wav"
  parts+=("at$i.wav")
done
hp_bell 1174.66 0.7 bell.wav
hp_gain -4 bell.wav bell_soft.wav
hp_at 0.52 bell_soft.wav at_bell.wav
parts+=(at_bell.wav)
hp_mix right.wav "${parts[@]}"
hp_finish right.wav "$out"
