#!/usr/bin/env bash
# Remakes the demo project in demo/ from the SRTM tile N47E009 (public
# domain) in the folder given (default ../shared/data beside the
# repository): the map demo.map (500 x 500 cells, 50 km), its picture
# demo.jpg with the georeference companions, and the network demo.net, which
# lists the picture; all written by the program's own code.
set -euo pipefail
cd "$(dirname "$0")/.."
tiles=${1:-../shared/data}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zvmakedemo zvwirn
rm -f demo/*
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build/tools/zvmakedemo "$PWD/build/program" "$tiles" "$PWD/demo"
