# shellcheck shell=bash
# Shared building blocks for the sound recipes in assets/sound/.
#
# A recipe is a bash script run by the build as `bash NAME.sh OUT.ogg` inside a scratch
# directory of its own, with SOX naming the sox program and HP_SOUND_LIB naming this file.
# Its first lines carry a "# kind: effect|voice|music" comment, which the sound catalogue
# reads. Recipes draw their tones with the helpers below and end with hp_finish, so every
# effect leaves the build trimmed, at the same loudness and as Ogg Vorbis.

set -euo pipefail
: "${SOX:=sox}"

HP_RATE=44100

# hp_mallet FREQ LENGTH OUT
# A soft mallet tone, like a marimba bar: a sine fundamental that rings out and a quiet
# fourth partial that dies fast, which gives the wooden knock at the start without any
# bright edge. A log fade in sox falls linearly in decibels, so it is a true exponential decay.
hp_mallet() {
  local freq=$1 len=$2 out=$3
  "$SOX" -n -r "$HP_RATE" -c 1 -b 16 "$out.f1.wav" synth 2.0 sine "$freq" \
    fade l 0.004 2.0 2.0 trim 0 "$len" fade q 0 "$len" 0.04
  "$SOX" -n -r "$HP_RATE" -c 1 -b 16 "$out.f4.wav" synth 0.25 sine "$(hp_mul "$freq" 4)" \
    fade l 0.002 0.25 0.25 pad 0 "$(hp_sub "$len" 0.25)"
  "$SOX" -m -v 0.8 "$out.f1.wav" -v 0.2 "$out.f4.wav" "$out"
  rm -f "$out.f1.wav" "$out.f4.wav"
}

# hp_bell FREQ LENGTH OUT
# A gentle glockenspiel-like shimmer: a sine with a slightly detuned twin (a slow beat) and a
# faint partial at 2.76 times the pitch, the first overtone of a struck bar.
hp_bell() {
  local freq=$1 len=$2 out=$3
  "$SOX" -n -r "$HP_RATE" -c 1 -b 16 "$out.a.wav" synth 2.5 sine "$freq" sine mix "$(hp_mul "$freq" 1.003)" \
    fade l 0.003 2.5 2.5 trim 0 "$len" fade q 0 "$len" 0.04
  "$SOX" -n -r "$HP_RATE" -c 1 -b 16 "$out.b.wav" synth 0.4 sine "$(hp_mul "$freq" 2.76)" \
    fade l 0.002 0.4 0.4 pad 0 "$(hp_sub "$len" 0.4)"
  "$SOX" -m -v 0.92 "$out.a.wav" -v 0.08 "$out.b.wav" "$out"
  rm -f "$out.a.wav" "$out.b.wav"
}

# hp_at SECONDS IN OUT: delays a sound so that it starts at SECONDS.
hp_at() {
  "$SOX" "$2" "$3" pad "$1" 0
}

# hp_mix OUT IN...: mixes sounds at a fixed gain of one half each instead of sox's division
# by the number of inputs, so adding a quiet part does not make the others quieter;
# hp_finish sets the final level.
hp_mix() {
  local out=$1
  shift
  if [ $# -eq 1 ]; then
    cp "$1" "$out"
    return
  fi
  local args=()
  for f in "$@"; do args+=(-v 0.5 "$f"); done
  "$SOX" -m "${args[@]}" -b 32 -e floating-point "$out.mix.wav"
  "$SOX" "$out.mix.wav" -b 32 -e floating-point "$out"
  rm -f "$out.mix.wav"
}

# hp_finish IN OUT.ogg [RMS_DB]
# Softens the top end (nothing piercing above 5 kHz), adds a little room, trims the silence at both ends (under 0.1 s of
# quiet is kept at the start), sets the level to RMS_DB (default -16 dBFS) without letting
# the peak pass -1 dBFS, and encodes Ogg Vorbis.
hp_finish() {
  local in=$1 out=$2 rms_target=${3:--16}
  "$SOX" "$in" -b 32 -e floating-point finish.shaped.wav \
    highpass 80 lowpass 5000 reverb 25 40 60 100 8 \
    silence 1 0.002 -55d reverse silence 1 0.002 -55d fade q 0.06 reverse fade q 0.003
  local stats rms peak
  stats=$("$SOX" finish.shaped.wav -n stats 2>&1)
  rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")
  peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
  local gain
  gain=$(awk -v r="$rms" -v p="$peak" -v t="$rms_target" \
    'BEGIN { g = t - r; if (p + g > -1) g = -1 - p; printf "%.2f", g }')
  "$SOX" finish.shaped.wav -r "$HP_RATE" -c 1 -C 5 "$out" gain "$gain"
  rm -f finish.shaped.wav
}

hp_mul() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a * b }'; }
hp_sub() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = 0; printf "%.4f", d }'; }
