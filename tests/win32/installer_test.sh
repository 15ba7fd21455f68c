#!/usr/bin/env bash
# Installs stowbin-setup.exe silently under Wine, runs the installed
# programs, installs the next version over it, first while one of its files
# cannot be replaced and then as usual, and uninstalls it: nothing of it may
# stay behind, files, shortcut or registry.
#
#     installer_test.sh WINE-RUN SETUP.exe NEXT-SETUP.exe NEXT-VERSION stowbin.exe \
#         stowbin-cli.exe HOMEPAGE wizard_remote_run.exe win32_resources_tests.exe \
#         win32_platform_tests.exe
set -uo pipefail
wine_run=$1 installer=$2 next_installer=$3 next_version=$4 wizard=$5 cli=$6 homepage=$7
driver=$8 resources_tests=$9 platform_tests=${10}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/install_lib.sh"

installed_are_the_builds() {
    cmp -s "$installed/stowbin.exe" "$wizard" && cmp -s "$installed/stowbin-cli.exe" "$cli"
}
# Only what an install puts there: no file of its own on the way.
only_the_programs() {
    [ "$(cd "$installed" && ls -A | tr '\n' ' ')" = "stowbin-cli.exe stowbin.exe uninstall.exe " ]
}

timeout 120 "$wine_run" "$installer" /S
status=$?
expect "the installer succeeds" [ "$status" = 0 ]
expect "the programs are under Program Files, and nothing else" only_the_programs
expect "they are the build's" installed_are_the_builds
expect "the wizard is in the Start menu" test -f "$shortcut"
expect "the wizard is in the user's Send To menu" send_to
version=$(timeout 60 "$wine_run" 'C:\Program Files\Stowbin\stowbin-cli.exe' --version 2>&1 | tr -d '\r')
expect "the installed console program runs" [ "${version%% *}" = "stowbin-cli" ]
expect "it is listed in Add or remove programs" registered
expect "the entry shows the wizard's icon" \
    [ "$(registry_value DisplayIcon)" = 'REG_SZ "C:\Program Files\Stowbin\stowbin.exe",0' ]
expect "the entry links to the project's page" [ "$(registry_value URLInfoAbout)" = "REG_SZ $homepage" ]
# In KiB, as Add or remove programs reads it.
kib=$(($(cat "$installed"/* | wc -c) / 1024))
size=$(registry_value EstimatedSize)
expect "the entry gives the installed size, $kib KiB" \
    [ "${size%% *}" = REG_DWORD -a "$((${size#* }))" -ge $((kib - 1)) -a "$((${size#* }))" -le $((kib + 1)) ]
STOWBIN_UNINSTALLER='C:\Program Files\Stowbin\uninstall.exe' timeout 60 "$wine_run" "$resources_tests" \
    --gtest_also_run_disabled_tests --gtest_filter='InstalledUninstaller.*' >"$scratch/icon.log" 2>&1
status=$?
expect "the uninstaller shows the wizard's icon" [ "$status" = 0 ]
[ "$status" = 0 ] || cat "$scratch/icon.log"

# A whole run of the installed wizard, driven from outside, against the
# installed console program.
bash "$(dirname "$0")/installed_wizard_run.sh" "$wine_run" "$driver" 'C:\Program Files\Stowbin' ||
    failed=1

# An install that cannot put one file in puts in none. The uninstaller,
# which no check before the install looks at, is held shut by another
# program, which says so in a file beside it.
STOWBIN_HOLD_FILE='C:\Program Files\Stowbin\uninstall.exe' "$wine_run" "$platform_tests" \
    --gtest_also_run_disabled_tests --gtest_filter=FileHolder.DISABLED_HoldsTheFileShut \
    >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do [ -e "$installed/uninstall.exe.held" ] && break; sleep 0.1; done
before=$(install_state)
timeout 120 "$wine_run" "$next_installer" /S
status=$?
expect "with its uninstaller held shut, the next version's installer ends with status 2" \
    [ "$status" = 2 ]
expect "and changes nothing" [ "$(install_state)" = "$before" ]
kill "$holder"
wait "$holder" 2>/dev/null
rm -f "$installed/uninstall.exe.held"

# The next version over it replaces every file: each installed one is
# marked first as no build's file is.
for file in "$installed"/*; do printf 'an earlier version' >>"$file"; done
timeout 120 "$wine_run" "$next_installer" /S
status=$?
expect "the next version's installer succeeds" [ "$status" = 0 ]
expect "it leaves the programs, and nothing else" only_the_programs
expect "they are the build's again" installed_are_the_builds
expect "its uninstaller replaced the earlier one" \
    eval '[ "$(tail -c 18 "$installed/uninstall.exe")" != "an earlier version" ]'
expect "the entry gives the next version" [ "$(registry_value DisplayVersion)" = "REG_SZ $next_version" ]

timeout 120 "$wine_run" 'C:\Program Files\Stowbin\uninstall.exe' /S
wait_for_uninstaller_copy
expect "the uninstaller leaves no folder" [ ! -e "$installed" ]
expect "the uninstaller leaves no shortcut" [ ! -e "$shortcut" ]
expect "the uninstaller leaves no Send To entry" eval '! send_to'
if registered; then
    echo "FAIL the uninstaller leaves its registry entry"; failed=1
else
    echo "ok   the uninstaller leaves no registry entry"
fi
exit $failed
