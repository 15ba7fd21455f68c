#!/usr/bin/env bash
# Installs stowbin-setup.exe silently under Wine, runs the installed program,
# and uninstalls it: nothing of it may stay behind, files or registry.
set -uo pipefail
wine_run=$1 installer=$2
source "$(dirname "$0")/lib.sh"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$wine_run")
installed="$prefix/drive_c/Program Files/Stowbin"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stowbin'
registered() { "$wine_run" reg query "$key" /v DisplayName >/dev/null 2>&1; }

rm -rf "$installed"
"$wine_run" "$installer" /S
status=$?
expect "the installer succeeds" [ "$status" = 0 ]
expect "the programs are under Program Files" \
    test -f "$installed/stowbin-cli.exe" -a -f "$installed/uninstall.exe"
version=$("$wine_run" 'C:\Program Files\Stowbin\stowbin-cli.exe' --version 2>&1 | tr -d '\r')
expect "the installed program runs" [ "${version%% *}" = "stowbin-cli" ]
expect "it is listed in Add or remove programs" registered

# The uninstaller runs from a copy of itself and returns at once.
"$wine_run" 'C:\Program Files\Stowbin\uninstall.exe' /S
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
expect "the uninstaller leaves no folder" [ ! -e "$installed" ]
if registered; then
    echo "FAIL the uninstaller leaves its registry entry"; failed=1
else
    echo "ok   the uninstaller leaves no registry entry"
fi
exit $failed
