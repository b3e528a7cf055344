#!/usr/bin/env bash
# Installs what the game needs, builds the debug build and runs every test through CTest.
# Exits non-zero when the build or any test fails. HUEPALS_TEST_JOBS sets how many tests run
# at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug --parallel "$(nproc)"

jobs=${HUEPALS_TEST_JOBS:-$(nproc)}
ctest_cmd=(ctest --preset debug --parallel "$jobs")
# Tests that open a real window get a virtual display when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  ctest_cmd=(xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24" "${ctest_cmd[@]}")
fi
"${ctest_cmd[@]}"
