#!/usr/bin/env bash
# Installs what the game needs, builds the release game (only the game: no tests, no
# benchmarks) and starts it. Extra arguments go to the game, for example:
#   scripts/run-game.sh --fullscreen
set -euo pipefail
cd "$(dirname "$0")/.."

# A window needs a desktop to open on; without one the game would refuse to start anyway, so
# say so before spending minutes on the build. --headless and a named SDL video driver need none.
wants_display=1
for arg in "$@"; do
  [ "$arg" = --headless ] && wants_display=0
done
if [ "$wants_display" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "run-game: no desktop display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY" \
    "is set); start it from a desktop session, or pass --headless to run it without a window" >&2
  exit 1
fi

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target huepals --parallel "$(nproc)"
exec build/release/huepals "$@"
