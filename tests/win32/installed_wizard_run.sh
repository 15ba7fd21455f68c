#!/usr/bin/env bash
# One whole run of an installed wizard, driven from outside from the welcome
# page to the closing box: its archive and its log pane must equal those of
# the installed stowbin-cli.exe for the same files.
#
#     installed_wizard_run.sh WINE-RUN WIZARD_REMOTE_RUN.exe 'C:\Program Files\Stowbin'
set -uo pipefail
wine_run=$1 driver=$2 installed=$3
source "$(dirname "$0")/lib.sh"
prefix=$("$wine_run" --prefix)
work=$prefix/drive_c/stowbin-wizard-run
rm -rf "$work"
mkdir -p "$work/src" "$work/window" "$work/sent" "$work/cli"
trap '[ "$failed" = 0 ] && rm -rf "$work"' EXIT
for _ in $(seq 60); do printf 'Dear Ann,\r\nthe backup is done.\n'; done >"$work/src/letter.txt"
head -c 100000 /dev/urandom >"$work/src/noise.bin"
printf 'x' >"$work/src/café €.txt"
: >"$work/src/empty"

timeout 120 "$wine_run" "$(windows "$driver")" "$installed\\stowbin.exe" 'C:\stowbin-wizard-run\src' \
    'C:\stowbin-wizard-run\window' 'C:\stowbin-wizard-run\pane.txt'
expect "the wizard runs from its first page to a completed archive" [ $? = 0 ]

# In the order of the wizard's list, which every locale sorts these names in.
sources=()
for name in "$work"/src/*; do sources+=("C:\\stowbin-wizard-run\\src\\$(basename "$name")"); done
timeout 120 "$wine_run" "$installed\\stowbin-cli.exe" --raw-log --quiet --dest 'C:\stowbin-wizard-run\cli' \
    "${sources[@]}" >"$work/cli.log" 2>/dev/null
expect "the console program archives the same files" [ $? = 0 ]
expect "the archives are the same" cmp "$work/window/backup.bup" "$work/cli/backup.bup"
# The pane shows every line end as one; so it is compared line by line.
lines() { sed -z 's/\r\n/\n/g; s/\r/\n/g' "$1"; }
expect "the pane shows the console program's log" \
    cmp <(lines "$work/pane.txt") <(lines "$work/cli.log")

# The same files given on the wizard's command line, as Send To gives them.
timeout 120 "$wine_run" "$(windows "$driver")" "$installed\\stowbin.exe" 'C:\stowbin-wizard-run\src' \
    'C:\stowbin-wizard-run\sent' 'C:\stowbin-wizard-run\sent-pane.txt' "${sources[@]}"
expect "the wizard lists the files of its command line and archives them" [ $? = 0 ]
expect "that archive is the same too" cmp "$work/sent/backup.bup" "$work/cli/backup.bup"
expect "and so is its pane" cmp <(lines "$work/sent-pane.txt") <(lines "$work/cli.log")
exit $failed
