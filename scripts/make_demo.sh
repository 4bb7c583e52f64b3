#!/usr/bin/env bash
# Remakes the demo project in demo/ from the SRTM tile N47E009 (public
# domain) beside the repository: the map demo.map (400 x 400 cells, 50 km)
# and the network demo.net, both written by the program's own code.
set -euo pipefail
cd "$(dirname "$0")/.."
tile=${1:-../shared/data/N47E009.hgt}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zvmakedemo
build/tools/zvmakedemo "$tile" demo
