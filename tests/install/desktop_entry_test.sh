#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate and starts the window from
# the menu under our icon, without a terminal.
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
finish
