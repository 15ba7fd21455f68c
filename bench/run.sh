#!/usr/bin/env bash
# Times stowbin-cli against the two-copy floor (cp src staging && cp staging
# archive && rm staging) and zstd -1 -T1 on text-like, random and binary data,
# and prints the medians, the ratios and their goals. See bench/README.md.
set -euo pipefail
export LC_ALL=C

usage() {
    cat <<'EOF'
usage: bench/run.sh [--size SIZE] [--runs N] [--work DIR] [--sets LIST]
                    [--many-files] [--memory] [--huge] [--all]

  --size SIZE    size of each data set, e.g. 16M, 256M, 1G    (STOWBIN_BENCH_SIZE, 256M)
  --runs N       timed runs of each command, median reported  (STOWBIN_BENCH_RUNS, 5)
  --work DIR     data and output folder, data reused between runs
                 (STOWBIN_BENCH_DIR, ${TMPDIR:-/tmp}/stowbin-bench)
  --sets LIST    comma-separated data sets out of text,random,binary (all three)
  --many-files   10,000 and 1,000 files of 4 KiB against cat of the same files
  --memory       peak resident memory on 16 MiB and 2 GiB inputs
  --huge         a 4 GiB input (generated, deleted afterwards)
  --all          all three of the above

  STOWBIN_CLI            the stowbin-cli to time (default build/release/cli/stowbin-cli,
                         built with the release preset when missing)
  STOWBIN_WINDOW_BENCH   a program taking stowbin-cli's arguments (the window host,
                         default build/release/bench/window_bench when built;
                         offscreen); timed against stowbin-cli on the text set
EOF
}

command_line="$(printf '%q ' "$0" "$@")"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
size=${STOWBIN_BENCH_SIZE:-256M}
runs=${STOWBIN_BENCH_RUNS:-5}
work=${STOWBIN_BENCH_DIR:-${TMPDIR:-/tmp}/stowbin-bench}
sets=text,random,binary
many=0 memory=0 huge=0

while (($#)); do
    case $1 in
        --size) size=$2; shift ;;
        --runs) runs=$2; shift ;;
        --work) work=$2; shift ;;
        --sets) sets=$2; shift ;;
        --many-files) many=1 ;;
        --memory) memory=1 ;;
        --huge) huge=1 ;;
        --all) many=1 memory=1 huge=1 ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
    shift
done

die() { echo "run.sh: $*" >&2; exit 1; }
bytes=$(numfmt --from=iec "$size") || die "bad size '$size'"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "bad run count '$runs'"
mkdir -p "$work/data" "$work/bin"
out=$work/out

# --- the program under test -------------------------------------------------

cli=${STOWBIN_CLI:-$repo/build/release/cli/stowbin-cli}
if [[ ! -x $cli ]]; then
    [[ -n ${STOWBIN_CLI:-} ]] && die "STOWBIN_CLI=$cli is not executable"
    echo "building $cli with the release preset..." >&2
    (cd "$repo" && cmake --preset release >&2 &&
        { cmake --build build/release --target stowbin-cli >&2 || cmake --build build/release >&2; }) ||
        die "release build failed"
fi
window=${STOWBIN_WINDOW_BENCH:-}
[[ -z $window || -x $window ]] || die "STOWBIN_WINDOW_BENCH=$window is not executable"
# The release build's window host, when it was built.
[[ -z ${STOWBIN_WINDOW_BENCH+set} && -x $repo/build/release/bench/window_bench ]] &&
    window=$repo/build/release/bench/window_bench
command -v zstd >/dev/null || die "zstd is not installed"

# --- data sets and helpers ---------------------------------------------------

for tool in gen_text maxrss; do
    if [[ ! -x $work/bin/$tool || $here/$tool.cpp -nt $work/bin/$tool ]]; then
        g++ -O2 -std=c++20 -o "$work/bin/$tool" "$here/$tool.cpp" || die "cannot build $tool"
    fi
done

fill_binary() {  # fill_binary BYTES: executables and libraries, sorted, repeated if short
    local need=$1 have=0
    : >"$2"
    while ((have < need)); do
        find /usr/bin /usr/lib -type f -size +4k -readable -print0 2>/dev/null | sort -z |
            xargs -0 cat 2>/dev/null | head -c $((need - have)) >>"$2" || true
        ((have == $(stat -c %s "$2"))) && die "no readable files under /usr for the binary set"
        have=$(stat -c %s "$2")
    done
}

dataset() {  # dataset KIND BYTES: prints the path, making the file when missing
    local kind=$1 n=$2 f=$work/data/$1-$2.dat
    if [[ ! -f $f || $(stat -c %s "$f") != "$n" ]]; then
        echo "making $kind data set of $n bytes..." >&2
        case $kind in
            text) "$work/bin/gen_text" "$n" >"$f.part" ;;
            random) head -c "$n" /dev/urandom >"$f.part" ;;
            binary) fill_binary "$n" "$f.part" ;;
            *) die "unknown data set '$kind'" ;;
        esac
        mv "$f.part" "$f" && sync
    fi
    echo "$f"
}

# --- timing -------------------------------------------------------------------

clean_out() { rm -rf "$out" && mkdir -p "$out" && sync; }

# Peak resident memory in KiB of one run, through GNU time when installed.
# (A python3 wrapper would not do: getrusage counts the interpreter's pages
# that the child holds between fork and exec.)
rss_of() {
    clean_out
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr"
    else
        "$work/bin/maxrss" "$work/rss" "$@" >/dev/null 2>"$work/stderr"
    fi && cat "$work/rss"
}

# The programs' standard error (the completion message) goes to WORK/stderr,
# shown only when a run fails.
failed() { cat "$work/stderr" >&2; die "$1 failed (status $2)"; }
run_stowbin() { "$cli" --quiet --dest "$out" "$@" >/dev/null 2>"$work/stderr" || failed stowbin-cli $?; }
run_window() {
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$window" --quiet --dest "$out" "$@" \
        >/dev/null 2>"$work/stderr" || failed "$window" $?
}
stowbin_rss() { rss_of "$cli" --quiet --dest "$out" "$@" || failed "stowbin-cli (memory probe)" $?; }
run_floor() { cp "$1" "$out/staging" && cp "$out/staging" "$out/archive" && rm "$out/staging"; }
run_zstd() { zstd -1 -T1 -q -f -o "$out/zstd.out" "$1"; }
run_cat() { cat "$@" >"$out/cat.out"; }

elapsed=
timed() {
    local t0=$EPOCHREALTIME
    "$@"
    local t1=$EPOCHREALTIME
    elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')
}
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench "KIND..." FILE...: warms the page cache, runs each KIND once untimed,
# then ROUNDS (default: runs) interleaved timed rounds; medians land in med[KIND].
# warm=0 skips the untimed runs.
declare -A med
bench() {
    local -a kinds
    read -r -a kinds <<<"$1"
    shift
    local kind i rounds=${rounds:-$runs} warm=${warm:-1}
    local -A acc=()
    cat "$@" >/dev/null
    if ((warm)); then
        for kind in "${kinds[@]}"; do clean_out; "run_$kind" "$@"; done
    fi
    for ((i = 0; i < rounds; i++)); do
        for kind in "${kinds[@]}"; do
            clean_out
            timed "run_$kind" "$@"
            acc[$kind]+="$elapsed "
        done
    done
    for kind in "${kinds[@]}"; do med[$kind]=$(median "${acc[$kind]}"); done
    clean_out
}

# --- report -------------------------------------------------------------------

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { v = k / 1024; printf "%.1f", (v < 0.05 && v > -0.05) ? 0 : v }'; }
throughput() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.0f", n / 1048576 / s }'; }

timings=() goals=()
goal() {  # goal WORKLOAD VALUE UNIT OP LIMIT ISSUE
    local ok
    ok=$(awk -v v="$2" -v op="$4" -v l="$5" \
        'BEGIN { print ((op == "<=" && v <= l) || (op == ">=" && v >= l) || (op == "<" && v < l)) ? "ok" : "MISS" }')
    goals+=("$(printf '%-46s %9s %-5s %2s %-5s %-5s #%s' "$1" "$2" "$3" "$4" "$5" "$3" "$6") $ok")
}
timing() {  # timing LABEL BYTES KIND...
    local label=$1 n=$2 kind line
    shift 2
    line=$(printf '%-22s' "$label")
    for kind; do line+=$(printf '  %-8s %7.3f s %6s MiB/s' "$kind" "${med[$kind]}" "$(throughput "$n" "${med[$kind]}")"); done
    timings+=("$line")
}

echo "Stowbin benchmark"
echo "command:     ${command_line% }"
for v in STOWBIN_CLI STOWBIN_WINDOW_BENCH STOWBIN_BENCH_SIZE STOWBIN_BENCH_RUNS STOWBIN_BENCH_DIR; do
    [[ -n ${!v:-} ]] && echo "env:         $v=${!v}"
done
echo "machine:     $(nproc) cores ($(lscpu | sed -n 's/^Model name: *//p' | head -1)), $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "stowbin-cli: $cli (commit $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo none)$(git -C "$repo" diff --quiet HEAD -- 2>/dev/null || echo ', with local changes'))"
echo "zstd:        $(zstd -V | grep -o 'v[0-9.]*')"
echo "data:        text = generated words (Zipf vocabulary, punctuation, 72-column lines);"
echo "             random = /dev/urandom; binary = files under /usr/bin and /usr/lib, sorted, concatenated"
echo "method:      page cache warmed, one untimed run of each command, then $runs interleaved rounds; median wall time;"
echo "             peak RSS from one more run ($([[ -x /usr/bin/time ]] && echo 'GNU time %M' || echo 'bench/maxrss.cpp, wait4'))"
echo

IFS=, read -r -a set_list <<<"$sets"
text_speed=
for kind in "${set_list[@]}"; do
    f=$(dataset "$kind" "$bytes")
    kinds=(stowbin floor zstd)
    [[ $kind == text && -n $window ]] && kinds+=(window)
    bench "${kinds[*]}" "$f"
    rss=$(stowbin_rss "$f")
    label="$kind $size"
    timing "$label" "$bytes" "${kinds[@]}"
    r=$(ratio "${med[stowbin]}" "${med[floor]}")
    goal "$label: stowbin / two-copy floor" "$r" x "<=" 2.0 2
    goal "$label: stowbin / two-copy floor" "$r" x "<=" 1.3 4
    r=$(ratio "${med[zstd]}" "${med[stowbin]}")
    if [[ $kind == random ]]; then
        goals+=("$(printf '%-46s %9s %-5s (no goal)' "$label: zstd -1 / stowbin" "$r" x)")
    else
        goal "$label: zstd -1 / stowbin" "$r" x ">=" 2 4
    fi
    goal "$label: peak RSS of stowbin-cli" "$(mib "$rss")" MiB "<" 32 2
    if [[ $kind == text ]]; then
        text_speed=$(throughput "$bytes" "${med[stowbin]}")
        if [[ -n $window ]]; then
            r=$(ratio "${med[window]}" "${med[stowbin]}")
            goal "$label: window host / stowbin-cli" "$r" x "<=" 1.3 3
            goal "$label: window host / stowbin-cli" "$r" x "<=" 1.1 4
        fi
    fi
done

if ((many)); then
    dir=$work/data/many-4k
    if [[ $(find "$dir" -name 'f*' 2>/dev/null | wc -l) != 10000 ]]; then
        echo "making 10,000 files of 4 KiB..." >&2
        rm -rf "$dir" && mkdir -p "$dir"
        "$work/bin/gen_text" $((10000 * 4096)) 7 | split -b 4096 -a 5 -d - "$dir/f"
    fi
    mapfile -t all < <(find "$dir" -name 'f*' | sort)
    bench "stowbin cat" "${all[@]:0:1000}"
    t1000=${med[stowbin]}
    timing "1,000 x 4 KiB" $((1000 * 4096)) stowbin cat
    goals+=("$(printf '%-46s %9s %-5s (shown for scaling)' "1,000 x 4 KiB: stowbin / cat" "$(ratio "${med[stowbin]}" "${med[cat]}")" x)")
    bench "stowbin cat" "${all[@]}"
    timing "10,000 x 4 KiB" $((10000 * 4096)) stowbin cat
    goal "10,000 x 4 KiB: stowbin / cat" "$(ratio "${med[stowbin]}" "${med[cat]}")" x "<=" 2 4
    goal "stowbin 10,000 / 1,000 files (linear ~10x)" "$(ratio "${med[stowbin]}" "$t1000")" x "<=" 15 4
fi

if ((memory)); then
    declare -A rss_at
    for n in 16M 2G; do
        f=$(dataset text "$(numfmt --from=iec $n)")
        cat "$f" >/dev/null
        rss_at[$n]=$(stowbin_rss "$f")
        goal "text $n: peak RSS of stowbin-cli" "$(mib "${rss_at[$n]}")" MiB "<" 32 4
    done
    goal "peak RSS growth 16M -> 2G (the same)" "$(mib $((rss_at[2G] - rss_at[16M])))" MiB "<=" 2 4
fi

if ((huge)); then
    n=$((4 << 30))
    f=$(dataset text $n)
    rounds=1 warm=0 bench "stowbin floor" "$f"
    rss=$(stowbin_rss "$f")
    rm -f "$f"
    timing "text 4G" $n stowbin floor
    goal "text 4G: stowbin / two-copy floor" "$(ratio "${med[stowbin]}" "${med[floor]}")" x "<=" 1.3 4
    if [[ -n $text_speed ]]; then
        goal "text 4G: throughput / text $size throughput" "$(ratio "$(throughput $n "${med[stowbin]}")" "$text_speed")" x ">=" 0.9 4
    fi
    goal "text 4G: peak RSS of stowbin-cli" "$(mib "$rss")" MiB "<" 32 4
fi

rm -rf "$out"
echo "Median wall times"
printf '%s\n' "${timings[@]}"
echo
printf '%-46s %9s %-5s %s\n' "Goals" measured "" "goal         verdict"
printf '%s\n' "${goals[@]}"
