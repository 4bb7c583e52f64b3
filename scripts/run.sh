#!/usr/bin/env bash
# Builds and starts the planning program on the demo project: in a window when
# there is a display, otherwise off screen, saying what it did and where its
# output is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
prog=build/program/zvwirn
if [ -n "${DISPLAY:-}" ]; then
  exec "$prog" "$@"
fi
out=build/run
mkdir -p "$out"
echo "run: no display; starting zvwirn off screen for a few seconds"
QT_QPA_PLATFORM=offscreen ZV_QUIT_AFTER_MS=3000 ZV_OFFSCREEN_OUTPUT="$PWD/$out" "$prog" "$@" | tee "$out/zvwirn.log"
echo "run: zvwirn ended; its output is in $out"
