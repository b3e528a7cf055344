#!/usr/bin/env bash
# kind: effect
# A character lands in the right place: a happy rising chime, C5 E5 G5 on soft mallets and a
# ringing C6 bell on top, with the low C underneath. About a second.
source "$HP_SOUND_LIB"
out=$1

step=0.07
notes=(523.25 659.26 783.99)
parts=()
i=0
for f in "${notes[@]}"; do
  hp_mallet "$f" 0.5 "n$i.wav"
  hp_at "$(awk -v i="$i" -v s="$step" 'BEGIN { print i * s }')" "n$i.wav" "at$i.wav"
  parts+=("at$i.wav")
  i=$((i + 1))
done
top=$(awk -v s="$step" 'BEGIN { print 3 * s }')
hp_bell 1046.50 0.8 bell.wav
hp_mallet 261.63 0.8 low.wav
hp_gain -6 low.wav low_soft.wav
hp_at "$top" bell.wav at_bell.wav
hp_at "$top" low_soft.wav at_low.wav
parts+=(at_bell.wav at_low.wav)
hp_mix chime.wav "${parts[@]}"
hp_finish chime.wav "$out"
