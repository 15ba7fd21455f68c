#!/usr/bin/env bash
# Installs stowbin-setup.exe silently under Wine, runs the installed programs,
# and uninstalls it: nothing of it may stay behind, files, shortcut or
# registry.
set -uo pipefail
wine_run=$1 installer=$2
source "$(dirname "$0")/lib.sh"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$wine_run")
installed="$prefix/drive_c/Program Files/Stowbin"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Stowbin.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stowbin'
registered() { "$wine_run" reg query "$key" /v DisplayName >/dev/null 2>&1; }

# Wine copies every new Start-menu shortcut into the desktop's menus under
# XDG_DATA_HOME and XDG_CONFIG_HOME; here they go to a scratch folder, not
# to the home of whoever runs the tests.
scratch=$(mktemp -d)
wizard=
trap '[ -z "$wizard" ] || kill -- -"$wizard" 2>/dev/null; rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"

rm -rf "$installed" "$shortcut"
timeout 120 "$wine_run" "$installer" /S
status=$?
expect "the installer succeeds" [ "$status" = 0 ]
expect "the programs are under Program Files" \
    test -f "$installed/stowbin.exe" -a -f "$installed/stowbin-cli.exe" -a -f "$installed/uninstall.exe"
expect "the wizard is in the Start menu" test -f "$shortcut"
version=$(timeout 60 "$wine_run" 'C:\Program Files\Stowbin\stowbin-cli.exe' --version 2>&1 | tr -d '\r')
expect "the installed console program runs" [ "${version%% *}" = "stowbin-cli" ]
expect "it is listed in Add or remove programs" registered

# The wizard, started from its shortcut as from the Start menu, on a desktop
# of its own drawn by Wine's null driver: it needs no X display, whether the
# prefix has one or not, and shows nothing on the screen of whoever runs the
# tests. The desktop's explorer and the programs started on it are a
# session of their own, ended at the latest by the timeout.
desktop=/desktop=stowbin-installer-test,1024x768,null
setsid timeout 120 "$wine_run" explorer "$desktop" start \
    'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Stowbin.lnk' >/dev/null 2>&1 &
wizard=$!
# winedbg lists the desktop's windows by class and the first characters of
# their titles; the wizard's is "Varnek & Dorsk's Stowbin".
wizard_window() {
    timeout 30 "$wine_run" explorer "$desktop" winedbg --command "info wnd" 2>/dev/null |
        tr -d '\r' | awk '$1 ~ /^[0-9a-f]+$/ && $2 == "StowbinWizard" && /Varnek & Dorsk/ { print $5; exit }'
}
thread=
for _ in $(seq 60); do
    thread=$(wizard_window)
    [ -n "$thread" ] && break
    sleep 0.5
done
expect "the installed wizard opens its window" [ -n "$thread" ]
sleep 3
expect "the wizard stays open" [ -n "$(wizard_window)" ]
# The process that owns the window, by the window's thread: only it is
# ended, not any other wizard running in the prefix.
owner=$(timeout 30 "$wine_run" winedbg --command "info thread" 2>/dev/null | tr -d '\r' |
    awk -v thread="$thread" '/^[0-9a-f]+ / { process = $1 } $1 == thread { print process; exit }')
if [ -n "$owner" ]; then
    timeout 30 "$wine_run" taskkill /pid $((16#$owner)) /f >/dev/null 2>&1
fi
for _ in $(seq 50); do [ -z "$(wizard_window)" ] && break; sleep 0.2; done
expect "the wizard ends" [ -z "$(wizard_window)" ]
kill -- -"$wizard" 2>/dev/null
wait "$wizard" 2>/dev/null
wizard=

# The uninstaller runs from a copy of itself and returns at once.
timeout 120 "$wine_run" 'C:\Program Files\Stowbin\uninstall.exe' /S
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
expect "the uninstaller leaves no folder" [ ! -e "$installed" ]
expect "the uninstaller leaves no shortcut" [ ! -e "$shortcut" ]
if registered; then
    echo "FAIL the uninstaller leaves its registry entry"; failed=1
else
    echo "ok   the uninstaller leaves no registry entry"
fi
exit $failed
