#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the debug
# build with GCC, then the same build with Clang, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the engine's and the
# console program's under ThreadSanitizer, and last the Windows programs,
# cross-built with mingw-w64 and tested under Wine against the Linux ones,
# first with their assertions and then as they ship, in Release with their
# installer.
# Warnings are errors in each. Each stage's time is printed as it ends.
# The first stage that fails ends the script, naming the stage and its step
# last, where a long log's reader looks first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

failed() {  # preset, step, the step's status
    echo "== FAILED: $1 $2 (status $3), after $((SECONDS - started)) s" >&2
    exit "$3"
}

for preset in dev clang asan tsan windows windows-release; do
    started=$SECONDS
    echo "== $preset build"
    { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; } ||
        failed "$preset" build $?
    echo "== $preset tests"
    ctest --preset "$preset" -j "$jobs" || failed "$preset" tests $?
    echo "== $preset took $((SECONDS - started)) s"
done
