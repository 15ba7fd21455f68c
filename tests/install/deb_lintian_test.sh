#!/usr/bin/env bash
# lintian finds no error in the Debian package and none of its hardening
# tags, not even as information (other warnings are shown, not counted).
. "$(dirname "$0")/lib.sh"
need lintian

deb=$(build_deb "$scratch/deb") || { fail "cpack builds the package"; check "lintian finds the package hardened (no hardening- tag)" \
    test "$(grep -c ' hardening-' "$scratch/lintian")" = 0
finish; }
pass "cpack builds $(basename "$deb")"

# lintian exits with 1 when it reports an error and 2 when it could not run.
lintian --display-info --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1
status=$?
cat "$scratch/lintian"
check "lintian ran" test "$status" -ne 2
check "lintian reports no error (status $status)" test "$status" -eq 0 -a "$(grep -c '^E: ' "$scratch/lintian")" = 0
check "lintian finds the package hardened (no hardening- tag)" \
    test "$(grep -c ' hardening-' "$scratch/lintian")" = 0
finish
