#!/usr/bin/env bash
# stowbin-cli.exe under Wine where the system gets in the way: a source its
# owner holds shut, a second run in a folder, a drive with no medium, what
# stands at the staging name, names Windows reads as other files, paths
# relative to a drive's current folder, and Ctrl+C while the run waits on
# its log. Each must end as on Linux where Linux has the case: the same
# words, the same status, nothing left behind.
set -uo pipefail
wine_run=$1 windows_cli=$2 platform_tests=$3 linux_cli=$4
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/stowbin-errors-XXXXXX)
holder=""
on_c=""
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    exec 7<&- 2>/dev/null
    rm -rf "$work"
    [ -n "$on_c" ] && rm -rf "$on_c"
}
trap cleanup EXIT
# Starts one of the platform tests' holders and waits until it holds.
hold() {  # holder test, its variable, the path it holds, the file it makes once it holds
    env "$2=$(windows "$3")" "$wine_run" "$platform_tests" --gtest_also_run_disabled_tests \
        --gtest_filter="$1" >/dev/null 2>&1 &
    holder=$!
    for _ in $(seq 600); do [ -e "$4" ] && return 0; sleep 0.1; done
    echo "the holder never held $3"; return 1
}
release() { kill "$holder"; wait "$holder" 2>/dev/null; holder=""; }

echo "some text" > "$work/a.txt"
echo "held shut" > "$work/held.txt"
mkdir "$work/out" "$work/alone"

# A source its owner holds shut is skipped as one that cannot be opened.
hold FileHolder.DISABLED_HoldsTheFileShut STOWBIN_HOLD_FILE "$work/held.txt" "$work/held.txt.held"
"$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/out")" \
    "$(windows "$work/a.txt")" "$(windows "$work/held.txt")" >"$work/held.log" 2>/dev/null
status=$?
release
"$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/alone")" "$(windows "$work/a.txt")" \
    >/dev/null 2>&1
expect "a source held shut: status 0" [ "$status" = 0 ]
expect "a source held shut: logged as not opened" \
    grep -qF "Couldn't open '$(windows "$work/held.txt" | sed 's/^Z/z/')'" "$work/held.log"
expect "a source held shut: the archive codes the other file" \
    cmp -s "$work/out/backup.bup" "$work/alone/backup.bup"

# A second run in a folder ends at once, in the Linux program's words.
rm -f "$work/out/backup.bup"
hold LockHolder.DISABLED_HoldsTheFolderLock STOWBIN_LOCK_FOLDER "$work/out" "$work/out/held"
"$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/out")" "$(windows "$work/a.txt")" \
    >"$work/second.log" 2>"$work/second.err"
status=$?
release
rm -f "$work/out/held"
mkdir "$work/linux"
flock "$work/linux" "$linux_cli" --raw-log --dest "$work/linux" "$work/a.txt" \
    >"$work/linux.log" 2>"$work/linux.err"
sed -i "s|linux|out|g" "$work/linux.log" "$work/linux.err"
expect "a second run: status 1" [ "$status" = 1 ]
expect "a second run: the Linux program's words" \
    cmp -s "$work/second.log" "$work/linux.log"
expect "a second run: the Linux program's message" cmp -s "$work/second.err" "$work/linux.err"
expect "a second run: nothing written" [ -z "$(ls -A "$work/out")" ]

# A drive whose medium is missing.
"$wine_run" "$windows_cli" --dest 'Q:\' "$(windows "$work/a.txt")" >"$work/q.log" 2>"$work/q.err"
status=$?
expect "a drive with no medium: status 1" [ "$status" = 1 ]
expect "a drive with no medium: logged as the engine says it" \
    grep -qxF "Error: couldn't create 'q:\\backup.bup_tmp': No such file or directory" "$work/q.log"
expect "a drive with no medium: the message names the folder as typed" \
    grep -qxF "stowbin-cli: couldn't write to the destination folder 'Q:\\': No such file or directory" "$work/q.err"

# What stands at the staging name, put there from the Linux side. Wine shows
# a Unix symlink as its target, and deleting through it deletes the target:
# anything that may lead to another file stays as it is, with that file and
# the old archive, and the run ends at set-up naming it. A plain leftover
# goes, and the run completes.
mkdir "$work/left" "$work/folder"
staging="$(windows "$work/left" | sed 's/^Z/z/')\\backup.bup_tmp"
may_lead="couldn't delete '$staging': it may lead to another file (a link, or a file with other names), so it is left as it is"
staging_name_cases=(  # what, how it is made, the status, the error
    "a link to a file elsewhere|ln -s $work/precious.txt backup.bup_tmp|1|$may_lead"
    "a link to the old archive|ln -s backup.bup backup.bup_tmp|1|$may_lead"
    "a link to nothing|ln -s $work/missing backup.bup_tmp|1|$may_lead"
    "a second name of a file elsewhere|ln $work/precious.txt backup.bup_tmp|1|$may_lead"
    "a link to a folder|ln -s $work/folder backup.bup_tmp|1|couldn't create '$staging': it is a folder, and only a file is replaced"
    "a file left by a killed run|echo half >backup.bup_tmp|0|"
)
for entry in "${staging_name_cases[@]}"; do
    IFS='|' read -r what make expected error <<<"$entry"
    rm -rf "$work/left"/* "$work/left"/.[!.]*
    echo "someone else's" >"$work/precious.txt"
    echo "in a folder" >"$work/folder/inside.txt"
    echo "the old archive" >"$work/left/backup.bup"
    (cd "$work/left" && eval "$make")
    before=$(ls -l "$work/left/backup.bup_tmp" | awk '{print $1, $2, $NF}')
    "$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/left")" \
        "$(windows "$work/a.txt")" >"$work/left.log" 2>"$work/left.err"
    status=$?
    expect "$what at the staging name: status $expected" [ "$status" = "$expected" ]
    expect "$what at the staging name: what it leads to stays" \
        bash -c '[ "$(cat "$0")" = "someone else'"'"'s" ] && [ "$(cat "$1")" = "in a folder" ]' \
        "$work/precious.txt" "$work/folder/inside.txt"
    if [ "$expected" = 1 ]; then
        expect "$what at the staging name: it stays as it was" \
            [ "$(ls -l "$work/left/backup.bup_tmp" | awk '{print $1, $2, $NF}')" = "$before" ]
        expect "$what at the staging name: the old archive stays" \
            [ "$(cat "$work/left/backup.bup")" = "the old archive" ]
        expect "$what at the staging name: the error names it" \
            grep -qxF "Error: $error" "$work/left.log"
        expect "$what at the staging name: nothing else made" \
            [ "$(ls -A "$work/left" | tr '\n' ' ')" = "backup.bup backup.bup_tmp " ]
    else
        expect "$what at the staging name: the archive is written" \
            cmp -s "$work/left/backup.bup" "$work/alone/backup.bup"
        expect "$what at the staging name: it is gone" [ "$(ls -A "$work/left")" = "backup.bup" ]
    fi
done

# An archive name that Windows would change or read as a device is refused
# at set-up, naming the path and why, before anything is touched; a name
# that only looks like one is written as it stands.
mkdir "$work/names"
names=$(windows "$work/names" | sed 's/^Z/z/')
refused_names=(  # the name, the reason
    "x.bup.|Windows drops the dots and spaces a file name ends in, so other programs would open another file"
    "x.bup |Windows drops the dots and spaces a file name ends in, so other programs would open another file"
    "nul|Windows reads 'nul' as a device, with or without an extension"
    "con|Windows reads 'con' as a device, with or without an extension"
    "aux|Windows reads 'aux' as a device, with or without an extension"
    "com1|Windows reads 'com1' as a device, with or without an extension"
    "LPT9|Windows reads 'LPT9' as a device, with or without an extension"
    "NUL.txt|Windows reads 'NUL' as a device, with or without an extension"
    "a:b|Windows allows no ':' in a file name"
    "a*b|Windows allows no '*' in a file name"
    "a?b|Windows allows no '?' in a file name"
    'a"b|Windows allows no '"'\"'"' in a file name'
    "a<b|Windows allows no '<' in a file name"
    "a>b|Windows allows no '>' in a file name"
)
for entry in "${refused_names[@]}"; do
    IFS='|' read -r name reason <<<"$entry"
    "$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/names")" --name "$name" \
        "$(windows "$work/a.txt")" >"$work/name.log" 2>"$work/name.err"
    status=$?
    expect "the name '$name': status 1" [ "$status" = 1 ]
    expect "the name '$name': refused, naming the path and why" \
        grep -qxF "Error: couldn't create '$names\\$name': $reason" "$work/name.log"
    expect "the name '$name': nothing touched" [ -z "$(ls -A "$work/names")" ]
done
"$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/names")" --name "a|b" \
    "$(windows "$work/a.txt")" >"$work/name.log" 2>&1
expect "the name 'a|b': refused" grep -qxF "Error: couldn't create '$names\\a|b': Windows allows no '|' in a file name" "$work/name.log"
for name in nul_tmp connor.bup com10 x..y .bup; do
    "$wine_run" "$windows_cli" --dest "$(windows "$work/names")" --name "$name" \
        "$(windows "$work/a.txt")" >/dev/null 2>&1
    status=$?
    expect "the name '$name': written as it stands" \
        bash -c '[ "$0" = 0 ] && cmp -s "$1" "$2"' "$status" "$work/names/$name" "$work/alone/backup.bup"
done

# "c:" is the current folder of drive C, and "c:sub" a folder in it, for
# the destination, the files and the archive to verify alike; each drive
# keeps its current folder while another one is current. Run from cmd.exe
# in C:\...\t, as a user would; the drive's root must stay untouched.
drive_c=$("$wine_run" winepath -u 'C:\' 2>/dev/null)
on_c=$(mktemp -d "$drive_c/stowbin-drive-XXXXXX")
c_folder="C:\\$(basename "$on_c")\\t"
mkdir -p "$on_c/t/sub" "$work/relative"
cp "$work/a.txt" "$on_c/t/a.txt"
echo "in a subfolder" >"$on_c/t/sub/b.txt"
cp "$on_c/t/sub/b.txt" "$work/b.txt"
for pair in "ab|$(windows "$work/a.txt") $(windows "$work/b.txt")" "b|$(windows "$work/b.txt")"; do
    IFS='|' read -r which files <<<"$pair"
    mkdir "$work/relative/$which"
    # shellcheck disable=SC2086  # two paths without spaces
    "$wine_run" "$windows_cli" --dest "$(windows "$work/relative/$which")" $files >/dev/null 2>&1
done
root_before=$(ls -A "$drive_c")
cli_exe=$(windows "$windows_cli")
drive_relative_cases=(  # what, the commands run in the folder, the archive made, its reference
    "--dest c:|$cli_exe --dest c: c:a.txt c:sub\\b.txt|t/backup.bup|ab"
    "--dest c:sub|$cli_exe --dest c:sub --name s.bup c:a.txt c:sub\\b.txt|t/sub/s.bup|ab"
    "--dest c: from drive Z|cd /d $(windows "$work") & $cli_exe --dest c: --name z.bup c:sub\\b.txt|t/z.bup|b"
    "--verify c:backup.bup|$cli_exe --verify c:backup.bup c:a.txt c:sub\\b.txt|t/backup.bup|ab"
)
for entry in "${drive_relative_cases[@]}"; do
    IFS='|' read -r what commands made reference <<<"$entry"
    printf '@echo off\r\ncd /d %s\r\n%s\r\nexit /b %%ERRORLEVEL%%\r\n' "$c_folder" \
        "$commands" >"$work/relative.bat"
    "$wine_run" cmd.exe /c "$(windows "$work/relative.bat")" >"$work/relative.log" 2>&1
    status=$?
    expect "$what: status 0" [ "$status" = 0 ]
    expect "$what: the archive in the drive's current folder" \
        cmp -s "$on_c/$made" "$work/relative/$reference/backup.bup"
    expect "$what: nothing at the drive's root" [ "$(ls -A "$drive_c")" = "$root_before" ]
done
for name in backup.bup s.bup z.bup; do  # what a failed case put there
    grep -qxF "$name" <<<"$root_before" || rm -f "$drive_c/$name"
done

# A list saved with CR LF line ends, as Notepad saves it, names the same
# files as one with LF line ends, whether or not its last line has an end;
# in a NUL-separated list a CR is a byte of the name.
a_win=$(windows "$work/a.txt") b_win=$(windows "$work/b.txt")
list_cases=(  # what, the list's format around the two files, its option, the reference, a line the log must hold
    'CR LF line ends|%s\r\n%s\r\n||ab|'
    'CR LF and no end on the last line|%s\r\n%s||ab|'
    'CR LF and empty lines|\r\n\r\n%s\r\n\r\n%s\r\n||ab|'
    "a CR in a NUL-separated list|%s\\r\\0%s\\0|--null|b|Couldn't open '${a_win/Z/z}"$'\r'"'"
)
for entry in "${list_cases[@]}"; do
    IFS='|' read -r what format option reference line <<<"$entry"
    # shellcheck disable=SC2059  # the format is the case's
    printf "$format" "$a_win" "$b_win" >"$work/crlf.list"
    rm -rf "$work/lists" && mkdir "$work/lists"
    # shellcheck disable=SC2086  # no option, or one
    "$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/lists")" $option \
        --files-from "$(windows "$work/crlf.list")" >"$work/list.log" 2>&1
    status=$?
    expect "$what: status 0" [ "$status" = 0 ]
    expect "$what: the archive of the files listed" \
        cmp -s "$work/lists/backup.bup" "$work/relative/$reference/backup.bup"
    if [ -n "$line" ]; then
        expect "$what: the log says so" grep -qxF "$line" "$work/list.log"
    else
        expect "$what: every file opened" bash -c '! grep -q "Couldn.t open" "$0"' "$work/list.log"
    fi
done

# A run stopped by a signal while it waits on a log nobody reads yet; the
# log is read once the signal is sent. Sets `status` to the run's. The
# signal goes to the run's own process: wine-run and Wine's loader exec
# into the program, so the shell's PID for it is the program's.
for i in $(seq 6000); do echo "file $i"; done | split -l 1 - "$work/many."
ls "$work"/many.* | while read -r f; do windows "$f"; done >"$work/list"
mkfifo "$work/log"
stop_mid_run() {  # signal
    exec 7<>"$work/log"
    "$wine_run" "$windows_cli" --raw-log --dest "$(windows "$work/out")" \
        --files-from "$(windows "$work/list")" >"$work/log" 2>"$work/stop.err" &
    local run=$!
    for _ in $(seq 600); do [ -e "$work/out/backup.bup_tmp" ] && break; sleep 0.1; done
    sleep 1
    kill "-$1" "$run"
    cat "$work/log" >"$work/stop.log" 7<&- &
    local reader=$!
    wait "$run" 2>/dev/null
    status=$?
    exec 7<&-
    # Once the run has gone, all it wrote is in the pipe. A Wine server the
    # run had to start itself may keep the writing end open for as long as
    # it lives, so the reader gets a moment to drain the pipe, not an end.
    for _ in $(seq 50); do kill -0 "$reader" 2>/dev/null || break; sleep 0.1; done
    kill "$reader" 2>/dev/null
    wait "$reader" 2>/dev/null
}

# Ctrl+C: once the log is read, the run has stopped, deleted its files and
# left the old archive.
echo "the old archive" >"$work/out/backup.bup"
stop_mid_run INT
expect "Ctrl+C: status 130" [ "$status" = 130 ]
# The log falls silent once the run is asked to stop, as on Linux.
expect "Ctrl+C: no success claimed" \
    bash -c '! grep -q "Archiving complete" "$0" "$1"' "$work/stop.log" "$work/stop.err"
expect "Ctrl+C: the old archive stays" [ "$(cat "$work/out/backup.bup")" = "the old archive" ]
expect "Ctrl+C: nothing else left" [ "$(ls -A "$work/out")" = "backup.bup" ]

# Killed outright, the run can clean up nothing: it leaves at most its
# staging file, which the next run removes, and the old archive.
stop_mid_run KILL
expect "killed: it was killed" [ "$status" = 137 ]
expect "killed: the old archive stays" [ "$(cat "$work/out/backup.bup")" = "the old archive" ]
expect "killed: at most the staging file left" \
    bash -c '[ -z "$(ls -A "$0" | grep -vx -e backup.bup -e backup.bup_tmp)" ]' "$work/out"
"$wine_run" "$windows_cli" --dest "$(windows "$work/out")" "$(windows "$work/a.txt")" \
    >/dev/null 2>&1
expect "killed: the next run completes" cmp -s "$work/out/backup.bup" "$work/alone/backup.bup"
expect "killed: the next run leaves only its archive" [ "$(ls -A "$work/out")" = "backup.bup" ]
exit $failed
