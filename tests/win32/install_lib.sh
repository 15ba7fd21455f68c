# Shared by the installer's tests, after lib.sh: a prefix of the test's own,
# where no other test's Stowbin runs and holds the mark the installer looks
# for, and what an install leaves in it. Sourced, never run; wine_run must
# be set.
scratch=$(mktemp -d /tmp/stowbin-install-XXXXXX)
export STOWBIN_WINE_PREFIX=$scratch/prefix
# Wine copies every new Start-menu shortcut into the desktop's menus under
# XDG_DATA_HOME and XDG_CONFIG_HOME; here they go to the scratch folder, not
# to the home of whoever runs the tests.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
cleanup_prefix() {
    "$wine_run" --stop-server
    rm -rf "$scratch"
}
trap cleanup_prefix EXIT
"$wine_run" --start-server || { echo "FAIL no Wine prefix of the test's own"; exit 1; }
prefix=$("$wine_run" --prefix)

installed="$prefix/drive_c/Program Files/Stowbin"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Stowbin.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Stowbin'
send_to() { find "$prefix/drive_c/users" -path '*/SendTo/Stowbin.lnk' 2>/dev/null | grep -q .; }
registered() { "$wine_run" reg query "$key" /v DisplayName >/dev/null 2>&1; }
# A value of the registry entry, as reg prints it: "REG_SZ text".
registry_value() {
    "$wine_run" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *\(REG_[A-Z]*\) *\(.*\)$/\1 \2/p"
}

# All an install leaves: each file under its folder with its contents, the
# shortcuts, and the registry entry.
install_state() {
    (cd "$installed" 2>/dev/null && find . -exec sh -c \
        'if [ -f "$1" ]; then sha256sum "$1"; else echo "folder $1"; fi' sh {} \; | sort -k2)
    find "$prefix/drive_c/ProgramData" "$prefix/drive_c/users" -name Stowbin.lnk \
        -exec sha256sum {} + 2>/dev/null | sort -k2
    "$wine_run" reg query "$key" 2>/dev/null | tr -d '\r'
}

# The uninstaller runs from a copy of itself in the temporary folder and
# returns at once; this waits for that copy to end.
wait_for_uninstaller_copy() {
    local pid found
    for _ in $(seq 300); do
        found=0
        for pid in $(pgrep -f '\\~nsu[^\\]*\.tmp\\Un\.exe'); do
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && found=1
        done
        [ "$found" = 0 ] && return 0
        sleep 0.1
    done
    return 1
}

# Runs the uninstaller as its own copy does, so that its exit status is
# seen: from outside the folder, told the folder with _?=, which must come
# last and unquoted, as cmd passes it.
uninstall_seen() {
    mkdir -p "$prefix/drive_c/uninstaller-copy"
    cp "$installed/uninstall.exe" "$prefix/drive_c/uninstaller-copy/uninstall.exe"
    timeout 120 "$wine_run" cmd /c 'C:\uninstaller-copy\uninstall.exe /S _?=C:\Program Files\Stowbin'
    local status=$?
    rm -rf "$prefix/drive_c/uninstaller-copy"
    return $status
}
