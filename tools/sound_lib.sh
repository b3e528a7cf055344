# shellcheck shell=bash
# Shared building blocks for the sound recipes in assets/sound/.
#
# A recipe is a bash script run by the build as `bash NAME.sh OUT.ogg` inside a scratch
# directory of its own, with SOX naming the sox program and HP_SOUND_LIB naming this file.
# Its first lines carry a "# kind: effect|voice|music" comment, which the sound catalogue
# reads. Recipes draw their tones with the helpers below and end with hp_finish, so every
# effect leaves the build trimmed, at the same loudness and as Ogg Vorbis; a sound the game
# plays over and over (the conveyor, the footsteps) ends with hp_finish_loop instead, which
# keeps its exact length and makes its end run into its start.

set -euo pipefail
: "${SOX:=sox}"
# Repeatable mode: sox seeds its noise and dither the same way every time, so a recipe makes
# the same sound on every build and machine.
export SOX_OPTS="-R"

HP_RATE=44100
# Effects are set by their loudest 50 ms, loops by their overall RMS (dBFS). A voice line at
# -16 LUFS has its loudest 50 ms near -11 dBFS, so effects sit a little under the voice and the
# steady loops (conveyor, footsteps) well under it.
HP_EFFECT_LEVEL=-13
HP_LOOP_LEVEL=-22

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

# hp_finish IN OUT.ogg [LEVEL_DB]
# Softens the top end (nothing piercing above 5 kHz), adds a little room, trims the silence at
# both ends, sets the loudest 50 ms to LEVEL_DB (default HP_EFFECT_LEVEL) without letting the
# peak pass -2 dBFS (see hp_level), and encodes Ogg Vorbis.
hp_finish() {
  local in=$1 out=$2 level=${3:-$HP_EFFECT_LEVEL}
  "$SOX" "$in" -b 32 -e floating-point finish.shaped.wav \
    highpass 80 lowpass 5000 reverb 25 40 60 100 8 \
    silence 1 0.002 -55d reverse silence 1 0.002 -55d fade q 0.06 reverse fade q 0.003
  "$SOX" finish.shaped.wav -r "$HP_RATE" -c 1 -C 5 "$out" gain "$(hp_level finish.shaped.wav "$level")"
  rm -f finish.shaped.wav
}

# hp_pop FROM TO LENGTH OUT
# A round bubble pop: a sine gliding from FROM to TO Hz that swells in over 6 ms (a softer
# edge than a click) and dies away at once. Upward glides read as "pop" and "bloop", downward ones as a little drop.
hp_pop() {
  local from=$1 to=$2 len=$3 out=$4
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out" synth "$len" sine "$from:$to" \
    fade h 0.006 fade l 0 "$len" "$(hp_mul "$len" 0.9)"
}

# hp_boing FROM TO LENGTH WOBBLE OUT
# A soft spring: a sine sliding from FROM to TO Hz while its pitch wobbles WOBBLE times a
# second, rolled off above 1.5 kHz so nothing in it is sharp.
hp_boing() {
  local from=$1 to=$2 len=$3 wobble=$4 out=$5
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out" synth "$len" sine "$wobble" \
    synth "$len" sine fmod "$from/$to" fade q 0.008 "$len" "$(hp_mul "$len" 0.85)" lowpass 1500
}

# hp_hum FREQ LENGTH OUT
# A hummed, voice-like note ("uh", "oh", "hey"): a sine with a touch of vibrato and a quiet
# octave above it, swelling in over 25 ms and out over the last 80 ms, never struck hard.
hp_hum() {
  local freq=$1 len=$2 out=$3
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out.a.wav" synth "$len" sine 5.5 \
    synth "$len" sine fmod "$(hp_mul "$freq" 0.985):$(hp_mul "$freq" 1.015)"
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out.b.wav" synth "$len" sine "$(hp_mul "$freq" 2)"
  "$SOX" -m -v 0.8 "$out.a.wav" -v 0.2 "$out.b.wav" -b 32 -e floating-point "$out" \
    lowpass 1800 fade h 0.025 "$len" 0.08
  rm -f "$out.a.wav" "$out.b.wav"
}

# hp_thud FREQ LENGTH OUT
# A soft low knock, like a felt-covered foot or a rubber wheel on wood: a low sine that drops
# by a third of its pitch as it dies, with a puff of dark noise on top.
hp_thud() {
  local freq=$1 len=$2 out=$3
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out.t.wav" synth "$len" \
    sine "$freq/$(hp_mul "$freq" 0.66)" fade l 0.003 "$len" "$len"
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out.n.wav" synth "$len" brownnoise \
    lowpass 900 fade l 0.002 "$len" "$len"
  "$SOX" -m -v 0.7 "$out.t.wav" -v 0.3 "$out.n.wav" -b 32 -e floating-point "$out"
  rm -f "$out.t.wav" "$out.n.wav"
}

# hp_slurp LENGTH OUT
# Sipping through a straw: pink noise in a narrow band around 700 Hz whose pitch bends up by
# most of an octave, swelling in and out, rolled off above 2 kHz.
hp_slurp() {
  local len=$1 out=$2
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out" synth "$len" pinknoise \
    bandpass 700 3q bend "0,900,$(hp_mul "$len" 0.9)" lowpass 2000 \
    fade h "$(hp_mul "$len" 0.3)" "$len" "$(hp_mul "$len" 0.4)"
}

# hp_silence LENGTH OUT: writes LENGTH seconds of silence (a bed that sets a mix's length) and
# prints OUT.
hp_silence() {
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$2" trim 0 "$1"
  echo "$2"
}

# hp_gain DB IN OUT: changes the level of one part before it is mixed.
hp_gain() {
  "$SOX" "$2" -b 32 -e floating-point "$3" gain "$1"
}

# hp_level IN LEVEL_DB [MEASURE]: prints the gain that brings IN to LEVEL_DB dBFS while
# keeping its peak at or below -2 dBFS (a decibel of room under -1 dBFS for the Vorbis
# encoder, whose output can overshoot the input a little); the peak wins when the sound is
# very spiky.
# MEASURE is "loudest" (default): the RMS of the loudest 50 ms, which is what the ear judges a
# short effect by, so a pop and a long ringing chime come out about as loud as each other,
# whatever the length of their tails; or "rms": the RMS of the whole sound, for steady loops.
hp_level() {
  local stats level peak field='RMS Pk dB'
  [ "${3:-loudest}" = rms ] && field='RMS lev dB'
  stats=$("$SOX" "$1" -n stats -w 0.05 2>&1)
  level=$(awk -v f="$field" 'index($0, f) == 1 {print $NF}' <<<"$stats")
  peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
  awk -v r="$level" -v p="$peak" -v t="$2" \
    'BEGIN { g = t - r; if (p + g > -2) g = -2 - p; printf "%.2f", g }'
}

# hp_loop_noise COLOUR LENGTH OUT [EFFECT...]
# LENGTH seconds of noise (white, pink or brown, through the optional sox effects) whose end
# runs on into its start: a little more is made, and the extra second half-second is faded
# (equal power, as the two halves are unrelated noise) over the first half-second, so the
# waveform at the join continues where it left off instead of jumping.
hp_loop_noise() {
  local colour=$1 len=$2 out=$3
  shift 3
  local x=0.5
  local n xs
  n=$(awk -v l="$len" -v r="$HP_RATE" 'BEGIN { printf "%d", l * r }')
  xs=$(awk -v l="$x" -v r="$HP_RATE" 'BEGIN { printf "%d", l * r }')
  "$SOX" -n -r "$HP_RATE" -c 1 -b 32 -e floating-point "$out.long.wav" \
    synth "$(hp_add "$len" "$x")" "${colour}noise" "$@"
  "$SOX" "$out.long.wav" "$out.in.wav" trim 0 "${xs}s" fade q "${xs}s"
  "$SOX" "$out.long.wav" "$out.out.wav" trim "${n}s" "${xs}s" fade q 0 "${xs}s" "${xs}s"
  "$SOX" "$out.long.wav" "$out.body.wav" trim "${xs}s" "$((n - xs))s"
  "$SOX" -m -v 1 "$out.in.wav" -v 1 "$out.out.wav" -b 32 -e floating-point "$out.join.wav"
  "$SOX" "$out.join.wav" "$out.body.wav" "$out"
  rm -f "$out.long.wav" "$out.in.wav" "$out.out.wav" "$out.body.wav" "$out.join.wav"
}

# hp_finish_loop IN OUT.ogg [RMS_DB]  (default HP_LOOP_LEVEL)
# The finish for a sound that plays in a loop (the conveyor, the footsteps): the same softening
# and room as hp_finish, but applied to three copies of IN end to end and cut back to the middle
# one, so the filters and the room have already rung through one round and the last sample leads
# into the first exactly as it leads into the next round. Nothing is trimmed: IN's length is the
# loop's length, and it must be made of whole periods of everything in it.
hp_finish_loop() {
  local in=$1 out=$2 level=${3:-$HP_LOOP_LEVEL}
  local n
  n=$("$SOX" --i -s "$in")
  "$SOX" "$in" "$in" "$in" -b 32 -e floating-point loop.three.wav
  # -V1: sox cannot tell the length that reverb leaves and warns about the cut needlessly.
  "$SOX" -V1 loop.three.wav -b 32 -e floating-point loop.shaped.wav \
    highpass 80 lowpass 5000 reverb 25 40 60 100 8 trim "${n}s" "${n}s"
  "$SOX" loop.shaped.wav -r "$HP_RATE" -c 1 -C 5 "$out" gain "$(hp_level loop.shaped.wav "$level" rms)"
  rm -f loop.three.wav loop.shaped.wav
}

hp_mul() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a * b }'; }
hp_add() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a + b }'; }
hp_sub() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = 0; printf "%.4f", d }'; }
