#!/usr/bin/env bash
# kind: effect
# Little footsteps, exactly one second: four soft felt-foot thuds a quarter of a second apart,
# left and right a touch different in pitch. The game restarts it whenever it ends while a
# character walks, and plays it quietly, so it is finished as a loop: the steps keep an even
# pace across the restart and there is no click where it begins again.
source "$HP_SOUND_LIB"
out=$1

freqs=(190 165 185 160)
parts=()
for i in 0 1 2 3; do
  hp_thud "${freqs[$i]}" 0.11 "s$i.wav"
  hp_at "$(awk -v i="$i" 'BEGIN { print 0.02 + i * 0.25 }')" "s$i.wav" "at$i.wav"
  parts+=("at$i.wav")
done
# A silent bed exactly one second long sets the loop's length.
parts+=("$(hp_silence 1.0 bed.wav)")
hp_mix steps.wav "${parts[@]}"
"$SOX" steps.wav steps_1s.wav trim 0 1.0
hp_finish_loop steps_1s.wav "$out" -20
