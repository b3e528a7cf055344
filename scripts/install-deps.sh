#!/usr/bin/env bash
# Installs every Debian 12 package Hue Pals needs to build, run and test.
# Runs apt-get as root, through sudo when started by another user.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # libraries
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev
  libthai-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the tests' own HTTP server on the loopback address (language packs over HTTP)
  libcpp-httplib-dev
  # the clang build of the tests and the fuzzers (scripts/fuzz.sh)
  clang-14 libclang-rt-14-dev
  # content: pictures, sounds, fonts
  librsvg2-bin sox libsox-fmt-all fonts-dejavu-core python3
  # content: the text renderer's fonts (the Chinese one cut down by pyftsubset)
  fonts-noto-core fonts-noto-cjk fonttools
  # content: voice lines (flite, loudness measured by ffmpeg) and music (ABC to MIDI to sound)
  flite ffmpeg abcmidi fluidsynth fluid-soundfont-gm
  # content: the other languages' voice lines (espeak-ng), and the English lines checked by ear
  # of a recogniser (pocketsphinx with its US English model)
  espeak-ng pocketsphinx pocketsphinx-en-us
  # a virtual display for window tests on machines without one
  xvfb xauth
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

# Nothing to do when everything is already there: no network needed, no time spent.
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${packages[@]}"
