#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the debug
# build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the engine's and the console program's
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

for preset in dev asan tsan; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset tests"
    ctest --preset "$preset" -j "$jobs"
done
