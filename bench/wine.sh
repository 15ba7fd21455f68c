#!/usr/bin/env bash
# Times the Release stowbin-cli.exe under Wine against the Linux Release
# stowbin-cli on the same text files, one after the other, ROUNDS times each
# (default 5); every timed run removes its archive inside its timing. Also
# times each program asked only for its version: the start-up that Wine adds
# to every run. Prints the medians and the ratio of each pair, the goal
# being 1.5x.
#
#   bench/wine.sh [--rounds N] [--sizes 128M,1G] [--work DIR]
#
# STOWBIN_CLI (default build/release/cli/stowbin-cli) and STOWBIN_WINDOWS_CLI
# (default build/windows-release/cli/stowbin-cli.exe) are the programs; the
# Windows one runs through the wine-run of its build tree, in a prefix under
# WORK of the script's own. See bench/README.md.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
rounds=5 sizes=128M,1G work=${STOWBIN_BENCH_DIR:-${TMPDIR:-/tmp}/stowbin-bench}
while (($#)); do
    case $1 in
        --rounds) rounds=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        *) sed -n '2,14s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
    esac
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "wine.sh: bad round count '$rounds'" >&2; exit 2; }
linux_cli=${STOWBIN_CLI:-$root/build/release/cli/stowbin-cli}
windows_cli=${STOWBIN_WINDOWS_CLI:-$root/build/windows-release/cli/stowbin-cli.exe}
wine_run=$(dirname "$(dirname "$windows_cli")")/wine-run
for program in "$linux_cli" "$windows_cli" "$wine_run"; do
    [[ -x $program ]] || { echo "wine.sh: no $program; build the release and windows-release presets" >&2; exit 1; }
done

mkdir -p "$work/bin" "$work/data"
for tool in gen_text runstat; do
    if [[ ! -x $work/bin/$tool || $here/$tool.cpp -nt $work/bin/$tool ]]; then
        g++ -O2 -std=c++20 -o "$work/bin/$tool" "$here/$tool.cpp"
    fi
done
out=$work/out-wine
export STOWBIN_WINE_PREFIX=$work/wine-prefix
# One server for all the runs, as a session's programs share one.
"$wine_run" --start-server
trap '"$wine_run" --stop-server; rm -rf "$out"' EXIT
server=
for pid in $(pgrep -x wineserver64) $(pgrep -x wineserver); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$STOWBIN_WINE_PREFIX" &&
        server=$pid
done
[[ -n $server ]] || { echo "wine.sh: no Wine server for $STOWBIN_WINE_PREFIX" >&2; exit 1; }

bytes() {  # 128M, 1G or a byte count
    local n=${1%[KMG]}
    case $1 in *K) echo $((n << 10)) ;; *M) echo $((n << 20)) ;; *G) echo $((n << 30)) ;; *) echo "$n" ;; esac
}
windows() { echo "Z:${1//\//\\}"; }
# The Wine server's CPU seconds so far: its share of a run is not the
# program's, so runstat does not count it.
server_cpu() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$server/stat"; }
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure NAME CMD...: one timed run, its figures appended to $work/NAME.
measure() {
    local name=$1; shift
    rm -rf "$out" && mkdir -p "$out" && sync
    local before after
    before=$(server_cpu)
    "$work/bin/runstat" "$work/stat" "$@" >/dev/null 2>&1 || { echo "wine.sh: $* failed" >&2; exit 1; }
    after=$(server_cpu)
    read -r wall user sys _ <"$work/stat"
    echo "$wall $user $sys $(awk -v a="$after" -v b="$before" 'BEGIN { print a - b }')" >>"$work/$name"
}
row() {  # row LABEL NAME: the medians of NAME's runs
    printf '%-22s %9s %9s %9s %9s\n' "$1" "$(cut -d' ' -f1 "$work/$2" | median)" \
        "$(cut -d' ' -f2 "$work/$2" | median)" "$(cut -d' ' -f3 "$work/$2" | median)" \
        "$(cut -d' ' -f4 "$work/$2" | median)"
}
ratio() {  # ratio LABEL A B: B's median wall time over A's
    awk -v a="$(cut -d' ' -f1 "$work/$2" | median)" -v b="$(cut -d' ' -f1 "$work/$3" | median)" -v l="$1" \
        'BEGIN { printf "%-22s %8.2fx  goal <= 1.5x  %s\n", l, b / a, b / a <= 1.5 ? "ok" : "MISS" }'
}

echo "bench/wine.sh: $rounds rounds; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "  linux:   $linux_cli"
echo "  windows: $windows_cli under $(/usr/lib/wine/wine64 --version 2>/dev/null || echo wine)"
printf '%-22s %9s %9s %9s %9s\n' "median of $rounds" "wall s" "user s" "sys s" "server s"
rm -f "$work"/linux-* "$work"/windows-*
for ((i = 0; i < rounds; i++)); do
    measure linux-start "$linux_cli" --version
    measure windows-start "$wine_run" "$windows_cli" --version
done
row "linux --version" linux-start
row "wine --version" windows-start
for size in ${sizes//,/ }; do
    n=$(bytes "$size")
    data=$work/data/text-$n.dat
    if [[ ! -f $data || $(stat -c %s "$data") != "$n" ]]; then
        "$work/bin/gen_text" "$n" >"$data.part" && mv "$data.part" "$data" && sync
    fi
    cat "$data" >/dev/null
    # The same archive from both, once untimed.
    rm -rf "$out" && mkdir -p "$out/linux" "$out/windows"
    "$linux_cli" --quiet --dest "$out/linux" "$data" >/dev/null 2>&1
    "$wine_run" "$windows_cli" --quiet --dest "$(windows "$out/windows")" "$(windows "$data")" \
        >/dev/null 2>&1
    cmp -s "$out/linux/backup.bup" "$out/windows/backup.bup" ||
        { echo "wine.sh: the archives of $size differ" >&2; exit 1; }
    for ((i = 0; i < rounds; i++)); do
        measure "linux-$size" "$linux_cli" --quiet --dest "$out" "$data" --then rm -f "$out/backup.bup"
        measure "windows-$size" "$wine_run" "$windows_cli" --quiet --dest "$(windows "$out")" \
            "$(windows "$data")" --then rm -f "$out/backup.bup"
    done
    row "linux text $size" "linux-$size"
    row "wine text $size" "windows-$size"
    ratio "wine / linux $size" "linux-$size" "windows-$size"
done
