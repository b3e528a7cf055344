#!/usr/bin/env bash
# kind: effect
# The toy truck drives off, about two seconds: a soft "toot-toot" on a rounded horn, then a
# little putt-putt engine (dark noise pulsing 11 to 19 times a second over a low hum) that
# speeds up as the truck gets going and fades away into the distance.
source "$HP_SOUND_LIB"
out=$1

# The horn: a major third (A4 and C#5), hummed and rolled off so it is round, not brassy.
hp_hum 440.00 0.12 h1.wav
hp_hum 554.37 0.12 h2.wav
hp_mix toot.wav h1.wav h2.wav
hp_at 0.22 toot.wav toot2.wav
hp_mix horn.wav toot.wav toot2.wav

len=1.75
"$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point putt.wav synth "$len" brownnoise \
  synth "$len" square amod 11:19 lowpass 700 lowpass 700
"$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point hum.wav synth "$len" sine 70:105 \
  synth "$len" sine amod 11:19
hp_gain -4 hum.wav hum_soft.wav
hp_mix engine_raw.wav putt.wav hum_soft.wav
"$SOX" engine_raw.wav -b 32 -e floating-point engine.wav fade q 0.15 "$len" 1.1
hp_at 0.3 engine.wav at_engine.wav
hp_gain -3 horn.wav horn_soft.wav
hp_mix truck.wav horn_soft.wav at_engine.wav
hp_finish truck.wav "$out" -15
