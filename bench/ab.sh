#!/usr/bin/env bash
# Times two stowbin-cli builds against each other: A and B run one after the
# other, ROUNDS times, on each FILE, and the medians of wall and CPU time are
# printed with B's change against A. Alternating the two keeps a machine whose
# speed drifts from minute to minute from deciding the comparison.
#
#   bench/ab.sh [--cores LIST] [--rounds N] [--lists] A_CLI B_CLI FILE...
#
# --cores runs both under taskset -c LIST (e.g. 0,1); --rounds defaults to 9;
# --lists takes each FILE as a list of files, one a line (--files-from).
# Each timed run removes its archive inside its timing. See bench/README.md.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cores= rounds=9 lists=0
while (($#)); do
    case $1 in
        --cores) cores=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --lists) lists=1; shift ;;
        *) break ;;
    esac
done
(($# >= 3)) || { sed -n '2,12s/^# \{0,1\}//p' "$0" >&2; exit 2; }
a=$1 b=$2
shift 2
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "ab.sh: bad round count '$rounds'" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++20 -o "$work/runstat" "$here/runstat.cpp"
mkdir "$work/out"
pin=()
[[ -n $cores ]] && pin=(taskset -c "$cores")

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-28s %10s %10s %10s %10s %8s %8s\n' file "A wall s" "B wall s" "A CPU s" "B CPU s" "wall" "CPU"
for file in "$@"; do
    source=("$file")
    if ((lists)); then
        source=(--files-from "$file")
        xargs -d '\n' cat <"$file" >/dev/null
    else
        cat "$file" >/dev/null
    fi
    : >"$work/A" && : >"$work/B"
    for ((i = 0; i < rounds; i++)); do
        for which in A B; do
            cli=$a
            [[ $which == B ]] && cli=$b
            rm -rf "$work/out" && mkdir "$work/out" && sync
            "${pin[@]}" "$work/runstat" "$work/stat" "$cli" --quiet --dest "$work/out" "${source[@]}" \
                --then rm -f "$work/out/backup.bup" \
                >/dev/null 2>&1 || { echo "ab.sh: $cli failed on $file" >&2; exit 1; }
            read -r wall user sys _ <"$work/stat"
            echo "$wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" >>"$work/$which"
        done
    done
    aw=$(cut -d' ' -f1 "$work/A" | median) bw=$(cut -d' ' -f1 "$work/B" | median)
    ac=$(cut -d' ' -f2 "$work/A" | median) bc=$(cut -d' ' -f2 "$work/B" | median)
    awk -v f="$(basename "$file")" -v aw="$aw" -v bw="$bw" -v ac="$ac" -v bc="$bc" 'BEGIN {
        printf "%-28s %10.3f %10.3f %10.3f %10.3f %+7.1f%% %+7.1f%%\n", f, aw, bw, ac, bc,
            (bw / aw - 1) * 100, (bc / ac - 1) * 100 }'
done
