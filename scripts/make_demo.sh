#!/usr/bin/env bash
# Remakes the demo project in demo/ from the SRTM tile N47E009 (public
# domain) in the folder given (default ../shared/data beside the
# repository): the map demo.map (500 x 500 cells, 50 km), its picture
# demo.jpg with the georeference companions, and the network demo.net, which
# lists the picture; all written by the program's own code. Also the batch
# job file demo/jobs.txt: coverage pictures without a user, with the SRTM
# tiles at ../../shared/data seen from demo/ and the outputs beside it; the
# demo route demo/lakeshore.plt comes from zvmakedemo.
set -euo pipefail
# A folder given relative is the caller's; the default is beside the repository.
tiles=${1:-}
case $tiles in "" | /*) ;; *) tiles=$PWD/$tiles ;; esac
cd "$(dirname "$0")/.."
tiles=${tiles:-../shared/data}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zvmakedemo zvwirn
# The new demo is made beside the build and replaces the old one only when it
# is whole: a missing tile or a failed step leaves demo/ as it was.
new=$(mktemp -d "$PWD/build/demo.XXXXXX")
trap 'rm -rf "$new"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build/tools/zvmakedemo "$PWD/build/program" "$tiles" "$new"
# One record a line, TAB-separated: output, threshold (dB below 1 mW),
# antenna file, azimuth, tilt, antenna height, ground elevation, mobile
# antenna height, frequency (MHz), latitude, longitude, cell (m), radius
# (km), fill colour (BBGGRR), SRTM folder, land cover, power, land heights,
# situations, colour file, span, first and last azimuth, two-ray mode.
# The Saentis: polar coverage of the 2 m voice net's summit station, 20 km.
printf '%s\t' saentis.png 107 '' 0 0 20 2502 2 146 47.2494 9.3436 100 20 00C000 ../../shared/data \
  '' '' '' '' '' '' 0 360 > "$new/jobs.txt"
printf '0\r\n' >> "$new/jobs.txt"
# The Pfaender: combined coverage of the 450 MHz star net's master at 10 W, 10 km.
printf '%s\t' pfaender.png 107 '' 0 0 30 1064 2 450 47.5083 9.7842 100 10 0080FF ../../shared/data \
  '' 10 '' '' '' '' '' '' >> "$new/jobs.txt"
printf '0\r\n' >> "$new/jobs.txt"
rm -f demo/*
mv "$new"/* demo/
