# Shared by the Windows stage's scripts. Sourced, never run.
failed=0

# expect DESCRIPTION COMMAND...: one check, passed when COMMAND succeeds.
expect() {
    local what=$1; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}

# A Linux path as Windows programs under Wine reach it, through drive Z:.
windows() { echo "Z:${1//\//\\}"; }
