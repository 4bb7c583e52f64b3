#!/usr/bin/env bash
# Redraws the main window's pictures (toolbar buttons, map-history faces,
# size grip, window icon) into mainwindow/ui/icons/ with the drawing tool
# scripts/tools/makebuttons.cpp; the build compiles them in.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zvmakebuttons
QT_QPA_PLATFORM=offscreen build/tools/zvmakebuttons mainwindow/ui/icons
