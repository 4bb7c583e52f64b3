#!/usr/bin/env bash
# Builds and runs every benchmark (Google Benchmark), one after another.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
for b in build/bench/*; do
  # Only the benchmark programs: the folder also holds CMake's own folders.
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
