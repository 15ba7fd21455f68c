#!/usr/bin/env bash
# While Stowbin runs, a silent install and a silent uninstall end with
# status 2 and change nothing: not a file, a shortcut or the registry entry.
# Stowbin is in turn the installed wizard, the installed console program,
# and a console program run from elsewhere, which only its running mark
# gives away.
#
#     installer_running_test.sh WINE-RUN SETUP.exe stowbin-cli.exe running_mark_probe.exe
set -uo pipefail
wine_run=$1 installer=$2 cli=$3 probe=$4
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"
running=
stop_running() {
    [ -n "$running" ] && kill -KILL "$running" 2>/dev/null && wait "$running" 2>/dev/null
    running=
}
trap 'stop_running; cleanup_prefix' EXIT

timeout 120 "$wine_run" "$installer" /S
expect "the first install succeeds" [ $? = 0 ]
# The console programs wait for their list on a pipe that stays open.
mkfifo "$scratch/list"
exec 7<>"$scratch/list"

# What runs|the program|its arguments.
cases=(
    "the installed wizard|C:\\Program Files\\Stowbin\\stowbin.exe|"
    "the installed console program|C:\\Program Files\\Stowbin\\stowbin-cli.exe|--files-from -"
    "a console program from elsewhere|$(windows "$cli")|--files-from -"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what program arguments <<<"$case"
    "$wine_run" "$program" $arguments <"$scratch/list" >/dev/null 2>&1 &
    running=$!
    if ! timeout 60 "$wine_run" "$probe" held; then
        echo "FAIL $what: its mark never appears"; failed=1
        stop_running
        continue
    fi
    before=$(install_state)

    timeout 120 "$wine_run" "$installer" /S
    status=$?
    expect "$what: the install ends with status 2" [ "$status" = 2 ]
    expect "$what: and changes nothing" [ "$(install_state)" = "$before" ]

    timeout 120 "$wine_run" 'C:\Program Files\Stowbin\uninstall.exe' /S
    wait_for_uninstaller_copy
    expect "$what: the uninstall changes nothing" [ "$(install_state)" = "$before" ]
    uninstall_seen
    status=$?
    expect "$what: the uninstall ends with status 2" [ "$status" = 2 ]
    expect "$what: and still changes nothing" [ "$(install_state)" = "$before" ]

    stop_running
    timeout 60 "$wine_run" "$probe" gone || { echo "FAIL $what: its mark stays"; failed=1; }
done

timeout 120 "$wine_run" "$installer" /S
expect "once nothing runs, the install succeeds" [ $? = 0 ]
uninstall_seen
expect "and so does the uninstall" [ $? = 0 ]
exit $failed
