#!/usr/bin/env bash
# kind: effect
# Not that juice: a soft comic "bleh", a hummed note that wobbles quickly as it sags (a tongue
# poked out), and a little boing, gentle enough to make a child giggle rather than worry.
source "$HP_SOUND_LIB"
out=$1

hp_boing 340 230 0.34 13 bleh.wav
hp_hum 340 0.12 onset.wav
hp_gain -6 onset.wav onset_soft.wav
hp_boing 300 180 0.3 8 spring.wav
hp_gain -5 spring.wav spring_soft.wav
hp_at 0.3 spring_soft.wav at_spring.wav
hp_mix wrong.wav bleh.wav onset_soft.wav at_spring.wav
hp_finish wrong.wav "$out" -14
