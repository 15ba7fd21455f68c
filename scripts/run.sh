#!/usr/bin/env bash
# Installs what is missing, builds, and starts the wizard window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run
# Only the programs: no tests and no benchmarks.
cmake --preset release -DSTOWBIN_BUILD_TESTS=OFF -DSTOWBIN_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$(nproc)"

window=build/release/window/qt/stowbin
if [ ! -x "$window" ]; then
    exec build/release/cli/stowbin-cli --help
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
There is no display to open the window on. Either run this from a desktop
session, or start the window on a virtual display:

    xvfb-run -a build/release/window/qt/stowbin

The console host needs no display:

    build/release/cli/stowbin-cli --help
MSG
    exit 1
fi
exec "$window"
