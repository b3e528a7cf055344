#!/usr/bin/env bash
# Installs what the game needs, builds the release build and starts the game.
# Extra arguments go to the game, for example: scripts/run-game.sh --fullscreen
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --parallel "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-game: no desktop display found; the game needs one to open its window" >&2
fi
exec build/release/huepals "$@"
