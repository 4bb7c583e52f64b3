#!/usr/bin/env bash
# Checks of the developer scripts' argument handling, each run on a copy of
# the script beside stand-ins for what it calls (no build, no packages).
#   bash scripts/scripts_test.sh CASE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A repository copy holding only the script under test and stand-ins.
mkdir -p "$work/repo/scripts" "$work/repo/build/program" "$work/elsewhere"
printf '#!/usr/bin/env bash\nexit 0\n' > "$work/repo/scripts/build.sh"
printf '#!/usr/bin/env bash\nexit 0\n' > "$work/repo/scripts/setup.sh"

case ${1:-} in
  RunTakesARelativeFileFromTheCallersFolder)
    cp "$here/run.sh" "$work/repo/scripts/"
    # The program stand-in notes the command line it was given.
    printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$@" > "%s/given"\n' "$work" > "$work/repo/build/program/zvwirn"
    chmod +x "$work/repo/build/program/zvwirn"
    : > "$work/elsewhere/jobs.txt"
    (cd "$work/elsewhere" && env -u DISPLAY bash ../repo/scripts/run.sh jobs.txt >/dev/null) ||
      fail "run.sh ended with $?"
    [ "$(cat "$work/given")" = "$work/elsewhere/jobs.txt" ] ||
      fail "the program was given '$(cat "$work/given")', not $work/elsewhere/jobs.txt"
    # An absolute name and the demo project of no argument stay as they are.
    (cd "$work/elsewhere" && env -u DISPLAY bash ../repo/scripts/run.sh "$work/elsewhere/jobs.txt" >/dev/null)
    [ "$(cat "$work/given")" = "$work/elsewhere/jobs.txt" ] || fail "an absolute name became '$(cat "$work/given")'"
    ;;
  SanitizeRefusesAnUnknownMode)
    cp "$here/sanitize.sh" "$work/repo/scripts/"
    status=0
    bash "$work/repo/scripts/sanitize.sh" asna 2> "$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "an unknown mode ended with status $status"
    grep -q "usage:" "$work/err" || fail "no usage line: $(cat "$work/err")"
    # Arguments for ctest without a mode are no mode either.
    status=0
    bash "$work/repo/scripts/sanitize.sh" -R Csv 2> "$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "'-R Csv' ended with status $status"
    ! ls "$work/repo" | grep -q '^build-' || fail "something was built"
    ;;
  MakeDemoLeavesTheDemoWhenItFails)
    cp "$here/make_demo.sh" "$work/repo/scripts/"
    mkdir -p "$work/repo/demo" "$work/repo/build/tools" "$work/bin"
    echo "the demo network" > "$work/repo/demo/demo.net"
    # cmake does nothing; the demo tool fails as it does without the tiles.
    printf '#!/usr/bin/env bash\nexit 0\n' > "$work/bin/cmake"
    printf '#!/usr/bin/env bash\necho partial > "$3/demo.map"\nexit 1\n' > "$work/repo/build/tools/zvmakedemo"
    chmod +x "$work/bin/cmake" "$work/repo/build/tools/zvmakedemo"
    status=0
    PATH="$work/bin:$PATH" bash "$work/repo/scripts/make_demo.sh" /nonexistent >/dev/null 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "a failed demo tool ended with status 0"
    [ "$(cat "$work/repo/demo/demo.net" 2>/dev/null)" = "the demo network" ] || fail "the demo network is gone"
    [ ! -e "$work/repo/demo/demo.map" ] || fail "half a demo was put in its place"
    ;;
  MakeDemoTakesARelativeTileFolderFromTheCallersFolder)
    cp "$here/make_demo.sh" "$work/repo/scripts/"
    mkdir -p "$work/repo/demo" "$work/repo/build/tools" "$work/bin" "$work/elsewhere/tiles"
    printf '#!/usr/bin/env bash\nexit 0\n' > "$work/bin/cmake"
    # The demo tool stand-in notes the tile folder it was given and makes a demo.
    printf '#!/usr/bin/env bash\necho "$2" > "%s/given"\necho map > "$3/demo.map"\n' "$work" \
      > "$work/repo/build/tools/zvmakedemo"
    chmod +x "$work/bin/cmake" "$work/repo/build/tools/zvmakedemo"
    (cd "$work/elsewhere" && PATH="$work/bin:$PATH" bash ../repo/scripts/make_demo.sh tiles >/dev/null 2>&1) ||
      fail "make_demo.sh ended with $?"
    [ "$(cat "$work/given")" = "$work/elsewhere/tiles" ] ||
      fail "the demo tool was given '$(cat "$work/given")', not $work/elsewhere/tiles"
    [ -e "$work/repo/demo/demo.map" ] && [ -e "$work/repo/demo/jobs.txt" ] || fail "the new demo is not in demo/"
    # Without a folder, the tiles beside the repository, as before.
    (cd "$work/elsewhere" && PATH="$work/bin:$PATH" bash ../repo/scripts/make_demo.sh >/dev/null 2>&1)
    [ "$(cat "$work/given")" = "../shared/data" ] || fail "the default became '$(cat "$work/given")'"
    ;;
  SignLeavesNoSignatureForAPackageItCannotRead)
    cp "$here/sign_update.sh" "$work/repo/scripts/"
    command -v openssl >/dev/null || { echo "skipped: no openssl"; exit 0; }
    bash "$work/repo/scripts/sign_update.sh" --new-key "$work/key.pem" >/dev/null
    # A package that is not there, and a folder: refused, no signature left.
    mkdir "$work/folder.zip"
    for package in "$work/missing.zip" "$work/folder.zip"; do
      status=0
      bash "$work/repo/scripts/sign_update.sh" "$work/key.pem" "$package" >/dev/null 2>&1 || status=$?
      [ "$status" -eq 1 ] || fail "$package ended with status $status"
      [ ! -e "$package.sig" ] || fail "$package.sig was left"
    done
    # A package signed before keeps its signature when a later signing fails.
    echo package > "$work/p.zip"
    bash "$work/repo/scripts/sign_update.sh" "$work/key.pem" "$work/p.zip" >/dev/null
    cp "$work/p.zip.sig" "$work/good.sig"
    [ "$(stat -c %s "$work/p.zip.sig")" -eq 64 ] || fail "the signature is not 64 bytes"
    # As root the key stays readable: a key that is not one stands in.
    echo "not a key" > "$work/bad.pem"
    status=0
    bash "$work/repo/scripts/sign_update.sh" "$work/bad.pem" "$work/p.zip" >/dev/null 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "a bad key ended with status 0"
    cmp -s "$work/p.zip.sig" "$work/good.sig" || fail "the old signature was changed"
    ! ls "$work" | grep -q 'p.zip.sig.' || fail "a temporary signature was left"
    ;;
  *) echo "usage: $0 CASE" >&2; exit 2 ;;
esac
echo "ok: $1"
