#!/usr/bin/env bash
# kind: effect
# Not that one: a gentle, hummed "uh-oh", A4 falling a minor third to F#4, the second note
# longer and softer, like a kind grown-up saying it.
source "$HP_SOUND_LIB"
out=$1

hp_hum 440.00 0.15 uh.wav
hp_hum 369.99 0.32 oh.wav
hp_gain -2 oh.wav oh_soft.wav
hp_at 0.2 oh_soft.wav at_oh.wav
hp_mix uhoh.wav uh.wav at_oh.wav
hp_finish uhoh.wav "$out" -15
