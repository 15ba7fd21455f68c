#!/usr/bin/env bash
# Installs stowbin-setup.exe silently under Wine, runs the installed programs,
# and uninstalls it: nothing of it may stay behind, files, shortcut or
# registry.
set -uo pipefail
wine_run=$1 installer=$2 driver=$3
source "$(dirname "$0")/lib.sh"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$wine_run")
installed="$prefix/drive_c/Program Files/Stowbin"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Stowbin.lnk"
send_to() { find "$prefix/drive_c/users" -path '*/SendTo/Stowbin.lnk' 2>/dev/null | grep -q .; }
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stowbin'
registered() { "$wine_run" reg query "$key" /v DisplayName >/dev/null 2>&1; }

# Wine copies every new Start-menu shortcut into the desktop's menus under
# XDG_DATA_HOME and XDG_CONFIG_HOME; here they go to a scratch folder, not
# to the home of whoever runs the tests.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"

rm -rf "$installed" "$shortcut"
timeout 120 "$wine_run" "$installer" /S
status=$?
expect "the installer succeeds" [ "$status" = 0 ]
expect "the programs are under Program Files" \
    test -f "$installed/stowbin.exe" -a -f "$installed/stowbin-cli.exe" -a -f "$installed/uninstall.exe"
expect "the wizard is in the Start menu" test -f "$shortcut"
expect "the wizard is in the user's Send To menu" send_to
version=$(timeout 60 "$wine_run" 'C:\Program Files\Stowbin\stowbin-cli.exe' --version 2>&1 | tr -d '\r')
expect "the installed console program runs" [ "${version%% *}" = "stowbin-cli" ]
expect "it is listed in Add or remove programs" registered

# A whole run of the installed wizard, driven from outside, against the
# installed console program.
bash "$(dirname "$0")/installed_wizard_run.sh" "$wine_run" "$driver" 'C:\Program Files\Stowbin' ||
    failed=1

# The uninstaller runs from a copy of itself and returns at once.
timeout 120 "$wine_run" 'C:\Program Files\Stowbin\uninstall.exe' /S
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
expect "the uninstaller leaves no folder" [ ! -e "$installed" ]
expect "the uninstaller leaves no shortcut" [ ! -e "$shortcut" ]
expect "the uninstaller leaves no Send To entry" eval '! send_to'
if registered; then
    echo "FAIL the uninstaller leaves its registry entry"; failed=1
else
    echo "ok   the uninstaller leaves no registry entry"
fi
exit $failed
