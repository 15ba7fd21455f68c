#!/usr/bin/env bash
# Times stowbin-cli against one plain copy (cp src arc), the two-copy floor
# (cp src staging && cp staging archive && rm staging), the write floor,
# zstd -1 -T0 and zstd -1 -T1 on text-like, random and binary data, on all
# cores and optionally pinned to a core list, and prints median wall and CPU
# times, peak memory, the ratios and their goals. Every timed command
# deletes what it wrote inside its own timing: dirty pages left behind
# throttle the next command. See bench/README.md.
set -euo pipefail
export LC_ALL=C

usage() {
    cat <<'EOF'
usage: bench/run.sh [--size SIZE] [--runs N] [--work DIR] [--sets LIST]
                    [--cores LIST] [--two-cores] [--one-core]
                    [--many-files] [--memory] [--huge] [--all]

  --size SIZE    size of each data set, e.g. 16M, 256M, 1G    (STOWBIN_BENCH_SIZE, 256M)
  --runs N       timed runs of each command, median reported  (STOWBIN_BENCH_RUNS, 5)
  --work DIR     data and output folder, data reused between runs
                 (STOWBIN_BENCH_DIR, ${TMPDIR:-/tmp}/stowbin-bench)
  --sets LIST    comma-separated data sets out of text,random,binary (all three)
  --cores LIST   run every timed command under taskset -c LIST (e.g. 0,1 or 0-3);
                 default: all the cores the script may use, no taskset
  --two-cores    a second pass pinned to the first two of those cores
  --one-core     a further pass pinned to the first of them
  --many-files   10,000 and 1,000 files of 4 KiB against cat of the same files,
                 and 32,767 files of 40 bytes through the window host against
                 stowbin-cli
  --memory       peak resident memory on 16 MiB and 2 GiB inputs
  --huge         a 4 GiB input (generated, deleted afterwards)
  --all          all three of the above (run in the first pass only)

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
cores= two_cores=0 one_core=0
many=0 memory=0 huge=0

while (($#)); do
    case $1 in
        --size) size=$2; shift ;;
        --runs) runs=$2; shift ;;
        --work) work=$2; shift ;;
        --sets) sets=$2; shift ;;
        --cores) cores=$2; shift ;;
        --two-cores) two_cores=1 ;;
        --one-core) one_core=1 ;;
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
[[ -n $window ]] && export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
command -v zstd >/dev/null || die "zstd is not installed"

# --- cores --------------------------------------------------------------------

# cpu_list [taskset -c LIST]: the canonical list of cores a process may use.
cpu_list() { "$@" sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status; }
# cpu_count LIST: the number of cores in a list such as 0-3,8.
cpu_count() {
    local n=0 part
    local -a parts
    IFS=, read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        if [[ $part == *-* ]]; then n=$((n + ${part#*-} - ${part%-*} + 1)); else n=$((n + 1)); fi
    done
    echo "$n"
}
# first_two LIST: the first two cores of a list, as "A,B".
first_two() {
    local part a b
    local -a parts picked=()
    IFS=, read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        a=${part%-*} b=${part#*-}
        while ((a <= b && ${#picked[@]} < 2)); do picked+=("$a"); a=$((a + 1)); done
    done
    ((${#picked[@]} == 2)) || return 1
    echo "${picked[0]},${picked[1]}"
}

command -v taskset >/dev/null || [[ -z $cores && $two_cores == 0 && $one_core == 0 ]] ||
    die "taskset is not installed"
all_cores=$(cpu_list)
# Each pass is a core list and a name; an empty list means all cores, no taskset.
pass_lists=() pass_names=()
add_pass() {  # add_pass LIST ('' for all cores)
    local list=$1 name
    if [[ -n $list ]]; then
        list=$(cpu_list taskset -c "$list" 2>/dev/null) || die "bad core list '$1'"
        [[ $list == "$all_cores" ]] && list=
    fi
    local i
    for ((i = 0; i < ${#pass_lists[@]}; i++)); do [[ ${pass_lists[i]} == "$list" ]] && return 0; done
    if [[ -z $list ]]; then
        name="all cores"
    elif (($(cpu_count "$list") == 2)); then
        name="2 cores"
    elif (($(cpu_count "$list") == 1)); then
        name="1 core"
    else
        name="cores $list"
    fi
    pass_lists+=("$list") pass_names+=("$name")
}
add_pass "$cores"
if ((two_cores)); then
    two=$(first_two "$all_cores") || die "--two-cores needs at least two cores (have $all_cores)"
    add_pass "$two"
fi
((one_core)) && add_pass "${all_cores%%[,-]*}"
describe_pass() {  # describe_pass I
    local list=${pass_lists[$1]}
    if [[ -z $list ]]; then
        echo "${pass_names[$1]}: $all_cores ($(cpu_count "$all_cores")), no taskset"
    else
        echo "${pass_names[$1]}: $list ($(cpu_count "$list")), taskset -c $list"
    fi
}

# --- data sets and helpers ---------------------------------------------------

for tool in gen_text runstat; do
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

# cmd_KIND FILE...: the command line of one measured command in cmd, "--then"
# between commands run one after another, and where its standard output goes
# in sink. The floor runs as three commands without a shell, so that only cp
# and rm are counted.
declare -A title=([stowbin]=stowbin-cli [copy]="one copy" [floor]="two-copy floor" [writes]="write floor" [flushed]="archive flushed"
    [zstd0]="zstd -1 -T0" [zstd1]="zstd -1 -T1" [window]="window host" [cat]="cat" [verify]="stowbin --verify"
    [listcli]=stowbin-cli [listwindow]="window host")
cmd=() sink=/dev/null
cmd_stowbin() { cmd=("$cli" --quiet --dest "$out" "$@" --then rm -f "$out/backup.bup") sink=/dev/null; }
cmd_window() { cmd=("$window" --quiet --dest "$out" "$@" --then rm -f "$out/backup.bup") sink=/dev/null; }
cmd_copy() { cmd=(cp "$1" "$out/copy" --then rm "$out/copy") sink=/dev/null; }
cmd_floor() {
    cmd=(cp "$1" "$out/staging" --then cp "$out/staging" "$out/archive" --then rm "$out/staging"
        --then rm "$out/archive")
    sink=/dev/null
}
# The write floor is the writing no run can overlap or share between
# threads, since writes into one file take turns: a staging file as long as
# the input, then an archive as long as stowbin-cli's (archive_bytes), both
# copied from the input in 512 KiB blocks (its pages are in the cache, so
# the reading costs little), and the staging file's removal. Zeros from
# /dev/zero are no floor: on the virtual machines measured, page-cache
# writes of zero-filled blocks took up to nine times as long as of any other
# bytes. Each file is reserved first without changing its size, as the run
# reserves its own (fallocate --keep-size; dd then must not truncate what
# was reserved).
archive_bytes=0
cmd_writes() {
    local size
    size=$(stat -c %s "$1")
    cmd=(touch "$out/staging" "$out/archive"
        --then fallocate --keep-size --length "$size" "$out/staging"
        --then dd if="$1" of="$out/staging" bs=512K conv=notrunc status=none
        --then fallocate --keep-size --length "$((archive_bytes > 0 ? archive_bytes : 1))" "$out/archive"
        --then dd if="$1" of="$out/archive" bs=512K count="$archive_bytes" iflag=count_bytes
        conv=notrunc status=none --then rm "$out/staging" --then rm "$out/archive")
    sink=/dev/null
}
# What writing the archive alone takes when, as the run's, it is on the disk
# before the command ends: an archive as long as stowbin-cli's copied from
# the input and flushed (dd conv=fdatasync). Neither cp nor zstd flush.
cmd_flushed() {
    cmd=(dd if="$1" of="$out/archive" bs=512K count="$archive_bytes" iflag=count_bytes
        conv=fdatasync status=none --then rm "$out/archive")
    sink=/dev/null
}
cmd_zstd0() { cmd=(zstd -1 -T0 -q -f -o "$out/zstd.out" "$1" --then rm "$out/zstd.out") sink=/dev/null; }
cmd_zstd1() { cmd=(zstd -1 -T1 -q -f -o "$out/zstd.out" "$1" --then rm "$out/zstd.out") sink=/dev/null; }
cmd_cat() { cmd=(cat "$@" --then rm "$out/cat.out") sink=$out/cat.out; }
# --verify against the archive the set's first run made, kept outside OUT.
cmd_verify() { cmd=("$cli" --quiet --verify "$work/verify.bup" "$@") sink=/dev/null; }
# The same two hosts with their files listed in the file LIST, for more files
# than a command line holds.
cmd_listcli() { cmd=("$cli" --quiet --dest "$out" --files-from "$1" --then rm -f "$out/backup.bup") sink=/dev/null; }
cmd_listwindow() {
    cmd=("$window" --quiet --dest "$out" --files-from "$1" --then rm -f "$out/backup.bup")
    sink=/dev/null
}

# measure KIND FILE...: one run of KIND under the current pass's taskset
# through runstat; sets s_wall, s_cpu (user + sys, seconds) and s_rss (KiB).
# The programs' standard error goes to WORK/stderr, shown only when a run fails.
pin=()
failed() { cat "$work/stderr" >&2; die "$1 failed (status $2)"; }
# For the window host, s_run is the run itself, from Start to its return, as
# the host reports it: its process also starts Qt, which the goal leaves out.
s_wall= s_cpu= s_rss= s_run= s_wait=
measure() {
    local kind=$1 user sys
    shift
    "cmd_$kind" "$@"
    "${pin[@]}" "$work/bin/runstat" "$work/stat" "${cmd[@]}" >"$sink" 2>"$work/stderr" ||
        failed "${title[$kind]}" $?
    read -r s_wall user sys s_rss <"$work/stat"
    s_run=
    [[ $kind == *window ]] && s_run=$(sed -n 's/^window run: \([0-9.]*\) s.*/\1/p' "$work/stderr")
    [[ $kind == *window ]] && s_wait=$(sed -n 's/.*longest wait for events \([0-9.]*\) ms.*/\1/p' "$work/stderr")
    s_cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.4f", u + s }')
    s_wall=$(awk -v w="$s_wall" 'BEGIN { printf "%.4f", w }')
}
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench "KIND..." FILE...: warms the page cache, runs each KIND once untimed,
# then ROUNDS (default: runs) interleaved timed rounds. Results per KIND:
# med[KIND] and cpu[KIND] (median wall and CPU seconds), rss[KIND] (largest
# peak RSS over the timed runs, KiB), per_run[KIND] ("wall/cpu" of each run),
# run_med[window] (median of the window host's own run times), wait_max[window]
# (the longest the window went without letting events through, in ms).
# warm=0 skips the untimed runs.
declare -A med cpu rss per_run run_med wait_max
bench() {
    local -a kinds
    read -r -a kinds <<<"$1"
    shift
    local kind i rounds=${rounds:-$runs} warm=${warm:-1}
    local -A walls=() cpus=() runs=() waits=()
    cat "$@" >/dev/null
    if ((warm)); then
        for kind in "${kinds[@]}"; do clean_out; measure "$kind" "$@"; done
    fi
    for kind in "${kinds[@]}"; do rss[$kind]=0 per_run[$kind]=; done
    for ((i = 0; i < rounds; i++)); do
        for kind in "${kinds[@]}"; do
            clean_out
            measure "$kind" "$@"
            walls[$kind]+="$s_wall " cpus[$kind]+="$s_cpu "
            [[ -n $s_run ]] && runs[$kind]+="$s_run "
            [[ -n $s_wait ]] && waits[$kind]+="$s_wait "
            per_run[$kind]+=$(printf ' %.3f/%.3f' "$s_wall" "$s_cpu")
            ((s_rss > rss[$kind])) && rss[$kind]=$s_rss
        done
    done
    for kind in "${kinds[@]}"; do
        med[$kind]=$(median "${walls[$kind]}") cpu[$kind]=$(median "${cpus[$kind]}")
        [[ -n ${runs[$kind]:-} ]] && run_med[$kind]=$(median "${runs[$kind]}")
        [[ -n ${waits[$kind]:-} ]] && wait_max[$kind]=$(tr ' ' '\n' <<<"${waits[$kind]}" | sort -g | tail -1)
    done
    clean_out
}

# --- report -------------------------------------------------------------------

# ratio A B: A / B to two decimals, "n/a" when B is zero.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "n/a"; else printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { v = k / 1024; printf "%.1f", (v < 0.05 && v > -0.05) ? 0 : v }'; }
throughput() { awk -v n="$1" -v s="$2" 'BEGIN { if (s + 0 == 0) print "n/a"; else printf "%.0f", n / 1048576 / s }'; }

timings=() goals=()
goal() {  # goal WORKLOAD VALUE UNIT OP LIMIT
    local ok
    ok=$(awk -v v="$2" -v op="$4" -v l="$5" 'BEGIN {
        if (v !~ /^-?[0-9.]+$/) { print "MISS"; exit }
        print ((op == "<=" && v <= l) || (op == ">=" && v >= l) || (op == "<" && v < l)) ? "ok" : "MISS" }')
    goals+=("$(printf '%-52s %9s %-3s %2s %-5s %-3s' "$1" "$2" "$3" "$4" "$5" "$3") $ok")
}
no_goal() {  # no_goal WORKLOAD VALUE UNIT NOTE
    goals+=("$(printf '%-52s %9s %-3s %s' "$1" "$2" "$3" "$4")")
}
timing() {  # timing LABEL BYTES KIND...
    local label=$1 n=$2 kind
    shift 2
    for kind; do
        timings+=("$(printf '%-16s %-15s %8.3f %7s %8.3f %8s  %s' "$label" "${title[$kind]}" \
            "${med[$kind]}" "$(throughput "$n" "${med[$kind]}")" "${cpu[$kind]}" "$(mib "${rss[$kind]}")" \
            "${per_run[$kind]# }")")
        label=
    done
}
print_pass() {  # print_pass I: the tables of pass I, then empties them
    echo "== $(describe_pass "$1")"
    echo
    printf '%-16s %-15s %8s %7s %8s %8s  %s\n' "Medians" "" "wall s" "MiB/s" "CPU s" "RSS MiB" "wall/CPU s of each run"
    printf '%s\n' "${timings[@]}"
    echo
    printf '%-52s %9s %-3s %s\n' "Goals" measured "" "goal         verdict"
    printf '%s\n' "${goals[@]}"
    echo
    timings=() goals=()
}

echo "Stowbin benchmark"
echo "command:     ${command_line% }"
for v in STOWBIN_CLI STOWBIN_WINDOW_BENCH STOWBIN_BENCH_SIZE STOWBIN_BENCH_RUNS STOWBIN_BENCH_DIR; do
    [[ -n ${!v:-} ]] && echo "env:         $v=${!v}"
done
echo "machine:     $(nproc) cores ($(lscpu | sed -n 's/^Model name: *//p' | head -1)), $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((p = 0; p < ${#pass_lists[@]}; p++)); do
    printf '%-13s%s\n' "$( ((p)) || echo 'cores:')" "$(describe_pass "$p")"
done
echo "stowbin-cli: $cli (commit $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo none)$(git -C "$repo" diff --quiet HEAD -- 2>/dev/null || echo ', with local changes'))"
[[ -n $window ]] && echo "window host: $window (QT_QPA_PLATFORM=$QT_QPA_PLATFORM)"
echo "zstd:        $(zstd -V | grep -o 'v[0-9.]*')"
echo "data:        text = generated words (Zipf vocabulary, punctuation, 72-column lines);"
echo "             random = /dev/urandom; binary = files under /usr/bin and /usr/lib, sorted, concatenated"
echo "method:      page cache warmed, one untimed run of each command, then $runs interleaved rounds;"
echo "             median wall and median CPU (user+sys of the command and the children it waited for),"
echo "             largest peak RSS of the timed runs; all from wait4 in bench/runstat.cpp"
echo

IFS=, read -r -a set_list <<<"$sets"
text_speed=
for ((p = 0; p < ${#pass_lists[@]}; p++)); do
    pass=${pass_names[p]}
    if [[ -n ${pass_lists[p]} ]]; then pin=(taskset -c "${pass_lists[p]}"); else pin=(); fi
    for kind in "${set_list[@]}"; do
        f=$(dataset "$kind" "$bytes")
        clean_out
        "${pin[@]}" "$cli" --quiet --dest "$out" "$f" >/dev/null 2>"$work/stderr" || failed stowbin-cli $?
        archive_bytes=$(stat -c %s "$out/backup.bup")
        mv "$out/backup.bup" "$work/verify.bup"
        kinds=(stowbin copy flushed floor writes zstd0 zstd1 verify)
        [[ $kind == text && -n $window ]] && kinds+=(window)
        bench "${kinds[*]}" "$f"
        label="$kind $size"
        timing "$label" "$bytes" "${kinds[@]}"
        # The goals: against zstd on all cores and on one, against one plain
        # copy at 1 GiB (random data is written twice over: staged, then
        # coded into an archive as long), and --verify against a run.
        r=$(ratio "${med[stowbin]}" "${med[floor]}")
        no_goal "$label, $pass: stowbin / two-copy floor, wall" "$r" x "(shown for reference)"
        no_goal "$label, $pass: stowbin / write floor, wall" \
            "$(ratio "${med[stowbin]}" "${med[writes]}")" x "(shown for reference)"
        no_goal "$label, $pass: stowbin / archive flushed, wall" \
            "$(ratio "${med[stowbin]}" "${med[flushed]}")" x "(shown for reference)"
        no_goal "$label, $pass: CPU s stowbin : zstd -1 -T0" \
            "${cpu[stowbin]}" s ": ${cpu[zstd0]} s (shown for reference)"
        if [[ $pass == "1 core" ]]; then
            limit=0.5
            [[ $kind == random ]] && limit=0.8
            goal "$label, 1 core: stowbin / zstd -1 -T1, wall" \
                "$(ratio "${med[stowbin]}" "${med[zstd1]}")" x "<=" $limit
        else
            no_goal "$label, $pass: stowbin / zstd -1 -T1, wall" \
                "$(ratio "${med[stowbin]}" "${med[zstd1]}")" x "(the goal is for 1 core)"
        fi
        r=$(ratio "${med[stowbin]}" "${med[copy]}")
        # The first pass is the one on all the cores the script may use.
        if ((p == 0 && bytes == 1 << 30)); then
            limit=1.2
            [[ $kind == random ]] && limit=1.4
            goal "$label, $pass: stowbin / one copy, wall" "$r" x "<=" $limit
        else
            no_goal "$label, $pass: stowbin / one copy, wall" "$r" x "(the goal is for 1G, first pass)"
        fi
        if ((p == 0)); then
            goal "$label, $pass: stowbin / zstd -1 -T0, wall" \
                "$(ratio "${med[stowbin]}" "${med[zstd0]}")" x "<=" 0.7
        else
            no_goal "$label, $pass: stowbin / zstd -1 -T0, wall" \
                "$(ratio "${med[stowbin]}" "${med[zstd0]}")" x "(the goal is for the first pass)"
        fi
        if [[ $kind == text && -n $window ]]; then
            no_goal "$label, $pass: window process / stowbin-cli" \
                "$(ratio "${med[window]}" "${med[stowbin]}")" x "(Qt's start-up included)"
            goal "$label, $pass: window run / stowbin-cli" \
                "$(ratio "${run_med[window]:-0}" "${med[stowbin]}")" x "<=" 1.1
        fi
        goal "$label, $pass: peak RSS of stowbin-cli" "$(mib "${rss[stowbin]}")" MiB "<" 32
        goal "$label, $pass: stowbin --verify / stowbin-cli, wall" \
            "$(ratio "${med[verify]}" "${med[stowbin]}")" x "<=" 0.5
        goal "$label, $pass: peak RSS of stowbin --verify" "$(mib "${rss[verify]}")" MiB "<" 32
        [[ $kind == text && -z $text_speed ]] && text_speed=$(throughput "$bytes" "${med[stowbin]}")
    done

    # The extra workloads run in the first pass only.
    if ((p > 0)); then
        print_pass "$p"
        continue
    fi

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
        no_goal "1,000 x 4 KiB, $pass: stowbin / cat, wall" "$(ratio "${med[stowbin]}" "${med[cat]}")" x "(shown for scaling)"
        bench "stowbin cat" "${all[@]}"
        timing "10,000 x 4 KiB" $((10000 * 4096)) stowbin cat
        goal "10,000 x 4 KiB, $pass: stowbin / cat, wall" "$(ratio "${med[stowbin]}" "${med[cat]}")" x "<=" 1.2
        goal "stowbin 10,000 / 1,000 files (linear ~10x)" "$(ratio "${med[stowbin]}" "$t1000")" x "<=" 15

        # The most files the window's list holds, small as in a folder of notes.
        dir=$work/data/many-small
        if [[ $(find "$dir" -name 'f*' 2>/dev/null | wc -l) != 32767 ]]; then
            echo "making 32,767 files of 40 bytes..." >&2
            rm -rf "$dir" && mkdir -p "$dir"
            "$work/bin/gen_text" $((32767 * 40)) 9 | split -b 40 -a 5 -d - "$dir/f"
        fi
        find "$dir" -name 'f*' | sort >"$work/data/many-small.list"
        if [[ -n $window ]]; then
            bench "listcli listwindow" "$work/data/many-small.list"
            timing "32,767 x 40 B" $((32767 * 40)) listcli listwindow
            goal "32,767 x 40 B, $pass: window run / stowbin-cli" \
                "$(ratio "${run_med[listwindow]:-0}" "${med[listcli]}")" x "<=" 2
            goal "32,767 x 40 B, $pass: window's longest wait for events" \
                "${wait_max[listwindow]:-n/a}" ms "<=" 100
        fi
    fi

    if ((memory)); then
        declare -A rss_at
        for n in 16M 2G; do
            f=$(dataset text "$(numfmt --from=iec $n)")
            cat "$f" >/dev/null
            clean_out
            measure stowbin "$f"
            rss_at[$n]=$s_rss
            clean_out
            goal "text $n, $pass: peak RSS of stowbin-cli" "$(mib "${rss_at[$n]}")" MiB "<" 32
        done
        goal "peak RSS growth 16M -> 2G (the same)" "$(mib $((rss_at[2G] - rss_at[16M])))" MiB "<=" 2
    fi

    if ((huge)); then
        n=$((4 << 30))
        f=$(dataset text $n)
        rounds=1 warm=0 bench "stowbin floor" "$f"
        rm -f "$f"
        timing "text 4G" $n stowbin floor
        goal "text 4G, $pass: stowbin / floor, wall" "$(ratio "${med[stowbin]}" "${med[floor]}")" x "<=" 1.3
        goal "text 4G, $pass: CPU stowbin / CPU floor" "$(ratio "${cpu[stowbin]}" "${cpu[floor]}")" x "<=" 2.5
        if [[ -n $text_speed ]]; then
            goal "text 4G: throughput / text $size throughput" "$(ratio "$(throughput $n "${med[stowbin]}")" "$text_speed")" x ">=" 0.9
        fi
        goal "text 4G, $pass: peak RSS of stowbin-cli" "$(mib "${rss[stowbin]}")" MiB "<" 32
    fi
    print_pass "$p"
done
rm -rf "$out"
