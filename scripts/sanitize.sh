#!/usr/bin/env bash
# Runs the test suite under the sanitizers:
#   - every test under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
#   - the subsystems that compute on worker threads under ThreadSanitizer (build-tsan/).
# A report fails the test that made it; the script ends non-zero when any test failed.
#
#   bash scripts/sanitize.sh              # both
#   bash scripts/sanitize.sh asan         # only AddressSanitizer + UndefinedBehaviorSanitizer
#   bash scripts/sanitize.sh tsan         # only ThreadSanitizer
#   ZV_JOBS=3 bash scripts/sanitize.sh    # build and test with 3 parallel jobs (default: all cores)
#
# Extra arguments after the mode go to ctest (for example -R Csv).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-all}
[ $# -gt 0 ] && shift
case $mode in
  all|asan|tsan) ;;
  *) echo "usage: $0 [all|asan|tsan] [ctest arguments...]" >&2; exit 2 ;;
esac
jobs=${ZV_JOBS:-$(nproc)}
# The subsystems whose code runs on worker threads (the engines, the ordered pipeline,
# the profiles the workers build; a new threaded engine adds its folder's label here).
threaded='^(core|imagery|network|overlays|radiolink|route|studies|terrain|view3d)$'

bash scripts/setup.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

configure() {  # folder sanitizers
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_SANITIZE="$2" "${launcher[@]}" >/dev/null
  cmake --build "$1" -j"$jobs"
}

export QT_QPA_PLATFORM=offscreen ZV_SHARED_DIR="$root/../shared"
status=0
if [ "$mode" = all ] || [ "$mode" = asan ]; then
  configure build-asan address,undefined
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  (cd build-asan && ctest --output-on-failure -j "$jobs" "$@") || status=1
fi
if [ "$mode" = all ] || [ "$mode" = tsan ]; then
  configure build-tsan thread
  # Qt's own threads are not instrumented: see scripts/tsan.supp for what is ignored and why.
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}"
  (cd build-tsan && ctest --output-on-failure -j "$jobs" -L "$threaded" "$@") || status=1
fi
exit $status
