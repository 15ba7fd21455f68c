#!/usr/bin/env bash
# Runs two builds of stowbin-cli on the same random inputs and compares what
# they write: the archive, the log (--raw-log, byte for byte), the messages
# and the exit status. A change to the passes must keep all four identical.
#
#   bench/compare_builds.sh OLD_CLI NEW_CLI [ROUNDS]
#
# Each round makes one to four files of random sizes (empty, a few bytes,
# chunk borders, megabytes) over random alphabets, so that byte counts are
# skewed in many ways and codes of many lengths occur.
set -euo pipefail
export LC_ALL=C

if (($# < 2)); then
    echo "usage: $0 OLD_CLI NEW_CLI [ROUNDS]" >&2
    exit 2
fi
old=$1 new=$2 rounds=${3:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes=(0 1 2 1023 1024 1025 65535 65536 524287 524288 524289 1048577 3000000)

# SIZE bytes drawn from /dev/urandom and folded onto a random alphabet of
# one to 256 values: tr pads the shorter set with its last value, which
# skews the counts towards it.
make_file() {
    local size=$1 path=$2 letters=$((1 + RANDOM % 256)) alphabet=""
    for ((k = 0; k < letters; k++)); do alphabet+=$(printf '\\%03o' $(((RANDOM * 7 + k) % 256))); done
    head -c "$size" /dev/urandom | tr '\000-\377' "$alphabet" >"$path"
}

run_build() {
    local cli=$1 out=$2
    shift 2
    local status=0
    HOME=$work/home "$cli" --quiet --raw-log --dest "$work/home" "$@" >"$out.log" 2>"$out.err" ||
        status=$?
    echo "$status" >"$out.status"
    if [[ -e $work/home/backup.bup ]]; then mv "$work/home/backup.bup" "$out.bup"; else : >"$out.bup"; fi
}

differences=0
for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work/home" && mkdir -p "$work/home"
    files=()
    for ((f = 0; f < 1 + RANDOM % 4; f++)); do
        if ((RANDOM % 3 == 0)); then size=${sizes[RANDOM % ${#sizes[@]}]}; else size=$((RANDOM * (1 + RANDOM % 40))); fi
        make_file "$size" "$work/home/f$f"
        files+=("$work/home/f$f")
    done
    ((RANDOM % 5 == 0)) && files+=("$work/home/missing")
    run_build "$old" "$work/old" "${files[@]}"
    run_build "$new" "$work/new" "${files[@]}"
    for part in bup log err status; do
        if ! cmp -s "$work/old.$part" "$work/new.$part"; then
            echo "round $round: the ${part} differs (files: $(du -b "${files[@]}" 2>/dev/null | tr '\t\n' ': '))"
            differences=$((differences + 1))
        fi
    done
done
echo "$rounds rounds, $differences differences"
((differences == 0))
