#!/usr/bin/env bash
# kind: effect
# The logo jingle: a rising C-major arpeggio on soft mallet tones (G4 C5 E5 G5), landing on a
# ringing top C with a quiet bell above it. About one and a half seconds.
source "$HP_SOUND_LIB"
out=$1

step=0.11
notes=(392.00 523.25 659.26 783.99)
parts=()
i=0
for f in "${notes[@]}"; do
  hp_mallet "$f" 0.55 "n$i.wav"
  hp_at "$(awk -v i="$i" -v s="$step" 'BEGIN { print i * s }')" "n$i.wav" "at$i.wav"
  parts+=("at$i.wav")
  i=$((i + 1))
done

landing=$(awk -v n="${#notes[@]}" -v s="$step" 'BEGIN { print n * s }')
hp_mallet 1046.50 1.1 top.wav
hp_mallet 523.25 1.1 low.wav
hp_bell 2093.00 0.9 bell.wav
"$SOX" -v 0.6 low.wav low_soft.wav
"$SOX" -v 0.25 bell.wav bell_soft.wav
hp_at "$landing" top.wav at_top.wav
hp_at "$landing" low_soft.wav at_low.wav
hp_at "$landing" bell_soft.wav at_bell.wav
parts+=(at_top.wav at_low.wav at_bell.wav)

hp_mix jingle.wav "${parts[@]}"
hp_finish jingle.wav "$out"
