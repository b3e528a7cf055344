#!/usr/bin/env bash
# kind: effect
# The conveyor belt, looped while it runs: a soft motor hum (100 and 150 Hz, breathing once a
# second), the gentle tick of two rollers six times a second and the low rumble of the belt.
# Exactly four seconds: every tone in it makes a whole number of cycles in that time (400, 600,
# 4, 24) and the belt's noise runs on from its end into its start, so the loop finish joins the
# end to the start without a seam.
source "$HP_SOUND_LIB"
out=$1

len=4
# The motor's breath starts at its quietest (phase 75 %), and the ticks fall between the
# rollers' beats at the join: the loop's ends are its softest moments, where the Vorbis
# encoder's small error at the edges of a file cannot be heard as a tick.
"$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point motor.wav synth "$len" sine 100 sine mix 150 \
  synth "$len" sine amod 1 0 75
hp_loop_noise brown "$len" belt.wav lowpass 300

# One roller tick every 7350 samples (1/6 s), the two rollers taking turns, the first half a
# beat in.
hp_thud 420 0.035 tick_a.wav
hp_thud 360 0.035 tick_b.wav
ticks=(-v 1 "$(hp_silence "$len" bed.wav)")
for i in $(seq 0 23); do
  tick=tick_a.wav
  [ $((i % 2)) -eq 0 ] || tick=tick_b.wav
  "$SOX" "$tick" "t$i.wav" pad "$((3675 + i * 7350))s" 0
  ticks+=(-v 1 "t$i.wav")
done
"$SOX" -m "${ticks[@]}" -b 32 -e floating-point rattle.wav

hp_gain -6 belt.wav belt_soft.wav
hp_gain -3 rattle.wav rattle_soft.wav
hp_mix conveyor.wav motor.wav belt_soft.wav rattle_soft.wav
"$SOX" conveyor.wav conveyor_loop.wav trim 0 "$((len * HP_RATE))s"
hp_finish_loop conveyor_loop.wav "$out"
