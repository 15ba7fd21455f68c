#!/usr/bin/env bash
# stowbin.exe asked for its version or its usage under Wine, its standard
# output a pipe: it writes the text there and exits 0. A window or a box
# would wait on the null display until the time limit.
set -uo pipefail
wine_run=$1 window=$2 version=$3
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/stowbin-window-start-XXXXXX)
trap 'rm -rf "$work"' EXIT

for option in --version -V; do
    timeout -s KILL 60 "$wine_run" "$window" "$option" >"$work/out" 2>/dev/null
    status=$?
    expect "$option: status 0" [ "$status" = 0 ]
    expect "$option: the version" [ "$(cat "$work/out")" = "stowbin $version" ]
done
for option in --help -h; do
    timeout -s KILL 60 "$wine_run" "$window" "$option" >"$work/out" 2>/dev/null
    status=$?
    expect "$option: status 0" [ "$status" = 0 ]
    expect "$option: the usage" grep -qx 'usage: stowbin \[--\] \[FILE...\]' "$work/out"
    expect "$option: no CR LF" [ "$(grep -c $'\r' "$work/out")" = 0 ]
done
exit "$failed"
