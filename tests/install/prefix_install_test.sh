#!/usr/bin/env bash
# `cmake --install` into an empty prefix puts every file in its place and
# nothing else, and the installed console program works.
. "$(dirname "$0")/lib.sh"
need cmake

prefix=$scratch/prefix
check "cmake --install succeeds" cmake --install "$STOWBIN_BUILD_DIR" --prefix "$prefix" >"$scratch/install.log"
check "the prefix holds exactly the expected files" same_files "$prefix"
check "stowbin-cli is executable" test -x "$prefix/$STOWBIN_BINDIR/stowbin-cli"
check "the installed stowbin-cli archives abracadabra to 5E D4 5E C0" \
    archives_abracadabra "$prefix/$STOWBIN_BINDIR/stowbin-cli"
check "stowbin-cli carries no run path" no_run_path "$prefix/$STOWBIN_BINDIR/stowbin-cli"
check "the manual page is gzip data" gzip -t "$prefix/$STOWBIN_MANDIR/man1/stowbin-cli.1.gz"
if command -v man >/dev/null; then
    # man --warnings prints roff's complaints on standard error.
    manual() {
        local errors
        errors=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 >"$scratch/page")
        [ -z "$errors" ] || { echo "$errors"; return 1; }
        grep -q 'Nothing can ever be restored' "$scratch/page"
    }
    check "the manual page of stowbin-cli renders cleanly and says nothing can be restored" \
        manual "$prefix/$STOWBIN_MANDIR/man1/stowbin-cli.1.gz"
fi
if [ "$STOWBIN_WINDOW" = 1 ]; then
    check "stowbin is executable" test -x "$prefix/$STOWBIN_BINDIR/stowbin"
    check "stowbin carries no run path" no_run_path "$prefix/$STOWBIN_BINDIR/stowbin"
    check "every PNG icon has the size of its folder" icons_sized "$prefix/$STOWBIN_DATADIR"
    if command -v desktop-file-validate >/dev/null; then
        check "the installed desktop entry is valid" \
            desktop-file-validate "$prefix/$STOWBIN_DATADIR/applications/$app_id.desktop"
    fi
fi
finish
