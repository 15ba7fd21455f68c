#!/usr/bin/env bash
# Archives a table of cases with stowbin-cli.exe under Wine and with the
# Linux stowbin-cli, and checks that each gives the same archive, the same
# raw log and the same exit status. The folder is given to each in its own
# form (Z:\... and /...), and both show it as the same drive path.
set -uo pipefail
wine_run=$1 windows_cli=$2 linux_cli=$3
source "$(dirname "$0")/lib.sh"
[ -x "$linux_cli" ] || { echo "no Linux stowbin-cli at $linux_cli"; exit 1; }

work=$(mktemp -d /tmp/stowbin-cross-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
: > "$work/in/empty"
printf 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' > "$work/in/one-symbol"
for i in $(seq 1 2000); do echo "line $i of some text, with words that repeat"; done > "$work/in/text.txt"
head -c 3145728 /dev/urandom > "$work/in/random.bin"
# Binary: bytes with a skewed spread, like a program's.
head -c 4194304 /dev/urandom | tr '\200-\377' '\000' > "$work/in/binary.bin"
printf 'caf\xc3\xa9 \xe2\x82\xac stra\xc3\x9fe\n' > "$work/in/café €uro Straße.txt"
printf 'not in code page 1252\n' > "$work/in/日本語 Ωμέγα.txt"

check() {
    local name=$1; shift
    local files=("$@") wfiles=() f
    for f in "${files[@]}"; do wfiles+=("$(windows "$work/in/$f")"); done
    rm -rf "$work/linux" "$work/windows" && mkdir "$work/linux" "$work/windows"
    "$linux_cli" --raw-log --quiet --dest "$work/linux" -- "${files[@]/#/$work/in/}" \
        >"$work/linux.log" 2>"$work/linux.err"
    local linux_status=$?
    "$wine_run" "$windows_cli" --raw-log --quiet --dest "$(windows "$work/windows")" -- "${wfiles[@]}" \
        >"$work/windows.log" 2>"$work/windows.err"
    local windows_status=$?
    # The two logs name the same files under their own folder's drive path.
    sed -i "s|windows|FOLDER|g; s|linux|FOLDER|g" "$work/linux.log" "$work/windows.log" \
        "$work/linux.err" "$work/windows.err"
    local problem=""
    [ "$linux_status" = "$windows_status" ] ||
        problem+=" status $linux_status on Linux, $windows_status on Windows;"
    if [ -e "$work/linux/backup.bup" ] || [ -e "$work/windows/backup.bup" ]; then
        cmp -s "$work/linux/backup.bup" "$work/windows/backup.bup" || problem+=" archives differ;"
    fi
    cmp -s "$work/linux.log" "$work/windows.log" || problem+=" logs differ;"
    cmp -s "$work/linux.err" "$work/windows.err" || problem+=" messages differ;"
    if [ -n "$problem" ]; then
        echo "FAIL $name:$problem"
        diff <(od -c "$work/linux.log") <(od -c "$work/windows.log") | head -20
        diff "$work/linux.err" "$work/windows.err" | head -10
        failed=1
    else
        echo "ok   $name (status $linux_status, $(stat -c %s "$work/linux/backup.bup" 2>/dev/null || echo no) archive bytes)"
    fi
}

check "empty file" empty
check "one symbol" one-symbol
check "text" text.txt
check "random data" random.bin
check "binary data" binary.bin
check "names in code page 1252" "café €uro Straße.txt"
check "a name code page 1252 cannot show" "日本語 Ωμέγα.txt"
check "a missing file" text.txt missing.txt
check "all of them" empty one-symbol text.txt random.bin binary.bin "café €uro Straße.txt" "日本語 Ωμέγα.txt"
exit $failed
