#!/usr/bin/env bash
# kind: effect
# A character that does not belong there bounces back: a soft descending boing, a spring
# sliding from 420 down to 190 Hz with a slow wobble, gentle and a little comic, never a buzz.
source "$HP_SOUND_LIB"
out=$1

hp_boing 420 190 0.55 9 spring.wav
hp_thud 140 0.12 bump.wav
hp_gain -6 bump.wav bump_soft.wav
hp_mix boing.wav spring.wav bump_soft.wav
hp_finish boing.wav "$out" -14
