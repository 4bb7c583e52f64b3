#!/usr/bin/env bash
# Builds and starts the planning program on the demo project (the network
# over its map picture): in a window when there is a display, otherwise off
# screen, saying what it did and where its output is.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
bash scripts/build.sh
prog=build/program/zvwirn
demo=()
# The demo project.
for f in demo/*.net; do [ -e "$f" ] && demo=("$PWD/$f") && break; done
if [ $# -gt 0 ]; then
  demo=("$@")
  # The program takes its command line as one path: a relative one names a
  # file from the caller's folder, not from the repository this script runs in.
  case ${demo[0]} in /* | -* | "") ;; *) demo[0]=$caller/${demo[0]} ;; esac
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$prog" "${demo[@]}"
fi
out=$PWD/build/run
mkdir -p "$out"
# Off screen the settings stay in the program folder (zvw.ini), not in the
# user's per-user settings.
[ -e build/program/zvw.ini ] || : > build/program/zvw.ini
echo "run: no display; starting zvwirn off screen"
status=0
QT_QPA_PLATFORM=offscreen ZV_OFFSCREEN_OUTPUT="$out" "$prog" "${demo[@]}" 2>"$out/zvwirn.err" | tee "$out/zvwirn.log" || status=$?
case "${demo[0]:-}" in
  *.[tT][xX][tT])
    # A job file: each record's picture, companions and log are written where
    # its first field names them (beside the job file when it names no folder).
    echo "run: the batch ended with exit status $status (0 all done, 1 a record failed or the job file stopped early, 2 no job file)"
    echo "run: outputs and their logs are where the job file's records name them (beside $(dirname "${demo[0]}") by default);"
    echo "run: messages and the batch summary are in $out/zvwirn.err:"
    tail -n 5 "$out/zvwirn.err" | sed 's/^/  /'
    exit "$status" ;;
esac
echo "run: zvwirn ended; its pictures and log are in $out, its settings in build/program/zvw.ini"
