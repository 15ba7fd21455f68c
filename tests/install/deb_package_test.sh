#!/usr/bin/env bash
# CPack builds a Debian package, from the Release build with the
# distribution's flags, with the libraries it needs as dependencies; unpacked
# with dpkg -x, it holds every file in its place, hardened, and its
# stowbin-cli works.
. "$(dirname "$0")/lib.sh"
need dpkg dpkg-deb

deb=$(build_deb "$scratch/deb") || { fail "cpack builds the package"; finish; }
pass "cpack builds $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
check "the package is named stowbin" test "$(field Package)" = stowbin
check "its version is $STOWBIN_VERSION" test "$(field Version)" = "$STOWBIN_VERSION"
check "its section is utils" test "$(field Section)" = utils
check "it has a maintainer with an address" grep -Eq '^.+ <[^@ ]+@[^@ ]+>$' <<<"$(field Maintainer)"
check "its description says nothing can be restored" grep -q 'nothing can ever be restored' <<<"$(field Description)"
depends=$(field Depends)
check "it depends on libc6 (found by dpkg-shlibdeps)" grep -q 'libc6 (>=' <<<"$depends"
check "it depends on libstdc++6" grep -q 'libstdc++6' <<<"$depends"
if [ "$STOWBIN_WINDOW" = 1 ]; then
    check "it depends on Qt 6 Widgets" grep -q 'libqt6widgets6' <<<"$depends"
fi

root=$scratch/root
check "dpkg -x unpacks it" dpkg -x "$deb" "$root"
check "it holds exactly the expected files under /usr" same_files "$root/usr"
check "nothing lies outside /usr" test "$(ls -A "$root")" = usr
check "the unpacked stowbin-cli archives abracadabra to 5E D4 5E C0" \
    archives_abracadabra "$root/usr/bin/stowbin-cli"
check "the loader finds every library of stowbin-cli" libraries_found "$root/usr/bin/stowbin-cli"
check "stowbin-cli is hardened as dpkg-buildflags asks" hardened "$root/usr/bin/stowbin-cli"
if [ "$STOWBIN_WINDOW" = 1 ]; then
    check "the loader finds every library of stowbin" libraries_found "$root/usr/bin/stowbin"
    check "stowbin is hardened as dpkg-buildflags asks" hardened "$root/usr/bin/stowbin"
fi
check "the changelog's version is the package's" \
    test "$(zcat "$root/usr/share/doc/stowbin/changelog.gz" | sed -n '1s/^stowbin (\([^)]*\)).*/\1/p')" = "$STOWBIN_VERSION"
finish
