#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate and starts the window from
# the menu under our icon, without a terminal; installed, the MIME database
# offers it for any file and for folders.
. "$(dirname "$0")/lib.sh"
need desktop-file-validate

entry=$STOWBIN_SOURCE_DIR/share/applications/$app_id.desktop
check "desktop-file-validate accepts $app_id.desktop" desktop-file-validate "$entry"

# key NAME: the value of NAME in the [Desktop Entry] group.
key() { sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$entry"; }

check "Type is Application" test "$(key Type)" = Application
check "Exec starts stowbin with the files opened with it" test "$(key Exec)" = "stowbin %F"
check "TryExec is stowbin" test "$(key TryExec)" = stowbin
check "Icon is the application id" test "$(key Icon)" = "$app_id"
check "Terminal is false" test "$(key Terminal)" = false
check "Categories hold Qt;Utility;Archiving;" grep -q '^Categories=Qt;Utility;Archiving;$' "$entry"
check "Comment says nothing can be restored" grep -qi '^Comment=.*nothing can ever be restored' "$entry"
check "the icon it names exists as SVG" \
    test -f "$STOWBIN_SOURCE_DIR/share/icons/hicolor/scalable/apps/$(key Icon).svg"
check "MimeType names application/octet-stream, text/plain and inode/directory" \
    grep -Eq '^MimeType=(.*;)?application/octet-stream;(.*;)?text/plain;(.*;)?inode/directory;' "$entry"

if [ "$STOWBIN_WINDOW" = 1 ] && command -v update-desktop-database >/dev/null && command -v cmake >/dev/null; then
    prefix=$scratch/prefix
    check "cmake --install succeeds" cmake --install "$STOWBIN_BUILD_DIR" --prefix "$prefix" >"$scratch/install.log"
    apps=$prefix/$STOWBIN_DATADIR/applications
    check "the installed entry is valid" desktop-file-validate "$apps/$app_id.desktop"
    check "update-desktop-database reads it" update-desktop-database "$apps"
    for type in application/octet-stream text/plain inode/directory; do
        check "mimeinfo.cache offers it for $type" \
            grep -Eq "^$type=(.*;)?$app_id\.desktop;" "$apps/mimeinfo.cache"
    done
    if command -v gio >/dev/null; then
        # GIO as a file manager asks it, over nothing but the install and the
        # system's MIME types; TryExec must find the installed window.
        offered() {
            env -i PATH="$prefix/$STOWBIN_BINDIR:/usr/bin:/bin" HOME="$scratch" \
                XDG_DATA_HOME="$scratch/none" XDG_CONFIG_HOME="$scratch/none" XDG_CONFIG_DIRS="$scratch/none" \
                XDG_DATA_DIRS="$prefix/$STOWBIN_DATADIR:/usr/share" gio mime "$1" >"$scratch/gio" 2>&1
            sed -n '/^Registered applications:/,/^[^\t]/p' "$scratch/gio" | grep -q "^\s$app_id\.desktop$" ||
                { cat "$scratch/gio"; return 1; }
        }
        for type in application/octet-stream inode/directory text/x-csrc; do
            check "gio mime offers it for $type" offered "$type"
        done
    fi
fi
finish
