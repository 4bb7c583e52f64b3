#!/usr/bin/env bash
# Builds every fuzz program with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz/) and runs each for a while.
# The inputs that add coverage are merged, minimised, into the program's corpus
# folder (<subsystem>/testdata/fuzz/<name>/), which CI replays with the plain
# build. A crash, leak, timeout or out-of-memory is kept in build-fuzz/findings/.
#
#   bash scripts/fuzz.sh                      # every program, 60 s each, 3 at once
#   bash scripts/fuzz.sh -t 600 -j 3          # 10 minutes each
#   bash scripts/fuzz.sh mapfile_fuzz archive_fuzz
#   bash scripts/fuzz.sh -B ...               # run what build-fuzz/ holds, without building
#
# The figures of each run (executions, coverage, features, corpus size) are
# printed at the end and kept in build-fuzz/fuzz-summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=60
jobs=3
build_first=1
while getopts "t:j:B" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    B) build_first=0 ;;
    *) echo "usage: $0 [-t seconds] [-j parallel] [-B] [fuzz_program...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

build=build-fuzz
[ "$build_first" -eq 0 ] || bash scripts/setup.sh
[ "$build_first" -eq 0 ] || CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache) >/dev/null

# Every fuzz program and its corpus folder, found as the build finds them.
mapfile -t sources < <(find . -path ./build -prune -o -path "./$build" -prune -o -path './build-*' -prune \
                         -o -name '*_fuzz.cpp' -print | sort)
declare -A corpus_of=()
names=()
for src in "${sources[@]}"; do
  name=$(basename "$src" .cpp)
  # The corpus lies in the subsystem's own testdata folder, also for a fuzzer in a sub-folder.
  top=${src#./}
  top=${top%%/*}
  corpus_of[$name]="$root/$top/testdata/fuzz/$name"
  names+=("$name")
done
if [ $# -gt 0 ]; then
  for n in "$@"; do
    [ -n "${corpus_of[$n]:-}" ] || { echo "fuzz: no fuzz program $n" >&2; exit 2; }
  done
  names=("$@")
fi

# The maker's library too: the fuzz programs of its readers load it at run time.
[ "$build_first" -eq 0 ] || cmake --build "$build" -j"$(nproc)" --target "${names[@]}" zvwdlx32

findings="$root/$build/findings"
logs="$root/$build/logs"
mkdir -p "$findings" "$logs"
export ZV_SHARED_DIR="$root/../shared" QT_QPA_PLATFORM=offscreen
# Leaks are reported at the end of each run; Qt's own one-time allocations are not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local name=$1
  local corpus=${corpus_of[$name]}
  local work
  work=$(mktemp -d)
  mkdir -p "$corpus"
  local status=0
  # The picture reader may by design hold an image of 2^28 pixels twice (the
  # decoded bitmap and its display copy, 1 GiB each): a small file that
  # declares such an image is within the bound, not a finding.
  local rss=2048
  [ "$name" != pictureimage_fuzz ] || rss=4096
  # Work on a copy, then merge back only what adds coverage.
  "$root/$build/fuzz/$name" "$work" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$rss" \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      >"$logs/$name.log" 2>&1 || status=$?
  "$root/$build/fuzz/$name" -merge=1 "$corpus" "$work" >"$logs/$name.merge.log" 2>&1 || true
  rm -rf "$work"
  local runs cov ft
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$logs/$name.log" | tail -1 | grep -o '[0-9]*' || echo "?")
  ft=$(grep -o 'ft: [0-9]*' "$logs/$name.log" | tail -1 | grep -o '[0-9]*' || echo "?")
  local files
  files=$(find "$corpus" -type f | wc -l)
  local verdict=ok
  [ "$status" -eq 0 ] || verdict="FAILED (exit $status, see $logs/$name.log)"
  printf '%-24s %6ss  runs %-10s cov %-6s ft %-6s corpus %-5s %s\n' \
    "$name" "$seconds" "$runs" "$cov" "$ft" "$files" "$verdict"
}

export -f run_one
export root build seconds findings logs
summary="$root/$build/fuzz-summary.txt"
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), ${seconds} s each, $jobs at once" >>"$summary"
# Corpus folders go through the environment, one variable per program.
for n in "${names[@]}"; do export "ZV_CORPUS_$n=${corpus_of[$n]}"; done
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c '
  declare -A corpus_of=(); v="ZV_CORPUS_{}"; corpus_of[{}]=${!v}; run_one {}' | tee -a "$summary"
! tail -n "${#names[@]}" "$summary" | grep -q FAILED
