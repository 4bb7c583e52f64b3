#!/usr/bin/env bash
# Sets up, builds and runs every test (logic, windows off screen, fuzz corpus replays).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
