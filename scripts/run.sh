#!/usr/bin/env bash
# Builds and starts the planning program on the demo project (the network
# over its map picture): in a window when there is a display, otherwise off
# screen, saying what it did and where its output is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
prog=build/program/zvwirn
demo=()
# The demo project.
for f in demo/*.net; do [ -e "$f" ] && demo=("$PWD/$f") && break; done
[ $# -gt 0 ] && demo=("$@")
if [ -n "${DISPLAY:-}" ]; then
  exec "$prog" "${demo[@]}"
fi
out=$PWD/build/run
mkdir -p "$out"
# Off screen the settings stay in the program folder (zvw.ini), not in the
# user's per-user settings.
[ -e build/program/zvw.ini ] || : > build/program/zvw.ini
echo "run: no display; starting zvwirn off screen"
QT_QPA_PLATFORM=offscreen ZV_OFFSCREEN_OUTPUT="$out" "$prog" "${demo[@]}" 2>"$out/zvwirn.err" | tee "$out/zvwirn.log"
echo "run: zvwirn ended; its pictures and log are in $out, its settings in build/program/zvw.ini"
