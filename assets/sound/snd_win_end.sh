#!/usr/bin/env bash
# kind: effect
# Well done! The level-complete celebration's cheer: a soft party-popper "pop" as the confetti
# flies, a quick run up a C-major arpeggio on mallets (C5 E5 G5 C6), a warm C-major chord that
# rings out under it and a sprinkle of three quiet bells on top, like the stars coming out.
# About one and a quarter seconds, so it has sung by the time the picture holds.
source "$HP_SOUND_LIB"
out=$1

parts=()
hp_pop 260 720 0.12 popper.wav
hp_gain -4 popper.wav popper_soft.wav
parts+=(popper_soft.wav)

step=0.085
notes=(523.25 659.26 783.99 1046.50)
i=0
for f in "${notes[@]}"; do
  hp_mallet "$f" 0.45 "n$i.wav"
  hp_at "$(awk -v i="$i" -v s="$step" 'BEGIN { print 0.06 + i * s }')" "n$i.wav" "at$i.wav"
  parts+=("at$i.wav")
  i=$((i + 1))
done

chord=$(awk -v n="${#notes[@]}" -v s="$step" 'BEGIN { print 0.06 + n * s }')
j=0
for f in 261.63 329.63 392.00 523.25; do
  hp_mallet "$f" 0.9 "c$j.wav"
  hp_gain -7 "c$j.wav" "c${j}_soft.wav"
  hp_at "$chord" "c${j}_soft.wav" "atc$j.wav"
  parts+=("atc$j.wav")
  j=$((j + 1))
done

k=0
for f in 1567.98 2093.00 2637.02; do
  hp_bell "$f" 0.5 "b$k.wav"
  hp_gain -13 "b$k.wav" "b${k}_soft.wav"
  hp_at "$(awk -v c="$chord" -v k="$k" 'BEGIN { print c + 0.08 + k * 0.09 }')" "b${k}_soft.wav" "atb$k.wav"
  parts+=("atb$k.wav")
  k=$((k + 1))
done

hp_mix cheer.wav "${parts[@]}"
hp_finish cheer.wav "$out"
