# Shared by the install tests: counting checks, skipping, and the facts
# every installed copy of Stowbin must hold. Sourced, never run.
#
# The tests get their paths from the environment CTest sets:
#   STOWBIN_SOURCE_DIR, STOWBIN_BUILD_DIR   the trees
#   STOWBIN_WINDOW                          1 when the window is built
#   STOWBIN_PACKAGE_BUILD_DIR               the Release tree the package is made of
#   STOWBIN_VERSION                         the project's version
#   STOWBIN_BINDIR, STOWBIN_DATADIR, STOWBIN_MANDIR, STOWBIN_DATAROOTDIR
#                                           GNUInstallDirs' relative folders

set -u
passed=0
failed=0
app_id=org.stowbin.Stowbin
icon_sizes=(16 24 32 48 64 128 256)

pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1"; }

# check DESCRIPTION COMMAND...: one check, passed when COMMAND succeeds.
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
    exit $?
}

# Exit status 77 tells CTest the test was skipped.
skip() {
    echo "skipped: $1"
    exit 77
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/stowbin-install-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# expected_files: the files an install, or the package, must hold, relative
# to its prefix, sorted.
expected_files() {
    {
        echo "$STOWBIN_BINDIR/stowbin-cli"
        echo "$STOWBIN_MANDIR/man1/stowbin-cli.1.gz"
        echo "$STOWBIN_DATAROOTDIR/doc/stowbin/copyright"
        echo "$STOWBIN_DATAROOTDIR/doc/stowbin/changelog.gz"
        if [ "$STOWBIN_WINDOW" = 1 ]; then
            echo "$STOWBIN_BINDIR/stowbin"
            echo "$STOWBIN_MANDIR/man1/stowbin.1.gz"
            echo "$STOWBIN_DATADIR/applications/$app_id.desktop"
            echo "$STOWBIN_DATADIR/metainfo/$app_id.metainfo.xml"
            echo "$STOWBIN_DATADIR/icons/hicolor/scalable/apps/$app_id.svg"
            for size in "${icon_sizes[@]}"; do
                echo "$STOWBIN_DATADIR/icons/hicolor/${size}x${size}/apps/$app_id.png"
            done
        fi
    } | LC_ALL=C sort
}

# same_files ROOT: ROOT holds exactly the expected files, as
# regular files (the differences are printed).
same_files() {
    local root=$1
    (cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$scratch/found"
    expected_files >"$scratch/expected"
    diff "$scratch/expected" "$scratch/found"
}

# png_size FILE: prints "WIDTHxHEIGHT" from the PNG header.
png_size() {
    local magic
    magic=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$magic" = 89504e470d0a1a0a ] || { echo "not a PNG"; return; }
    local w h
    w=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
    h=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
    echo "${w}x${h}"
}

# icons_sized ROOT: every PNG icon under ROOT is as large as its folder says.
icons_sized() {
    local root=$1 size ok=0 got
    for size in "${icon_sizes[@]}"; do
        got=$(png_size "$root/icons/hicolor/${size}x${size}/apps/$app_id.png")
        if [ "$got" != "${size}x${size}" ]; then
            echo "the ${size}x${size} icon is $got"
            ok=1
        fi
    done
    return $ok
}

# archives_abracadabra CLI: CLI packs the 12-byte file "abracadabra\n" into
# the 4-byte archive 5E D4 5E C0 and exits with status 0.
archives_abracadabra() {
    local cli=$1 work
    work=$(mktemp -d "$scratch/run.XXXXXX")
    printf 'abracadabra\n' >"$work/input.txt"
    if ! HOME="$work" "$cli" --quiet --dest "$work" --name out.bup "$work/input.txt" \
        >"$work/log" 2>"$work/err"; then
        echo "$cli failed:"
        cat "$work/err"
        return 1
    fi
    local got
    got=$(od -An -tx1 "$work/out.bup" | tr -d ' \n')
    [ "$got" = 5ed45ec0 ] || { echo "archive holds '$got', not 5ed45ec0"; return 1; }
    # The staging file is gone and the log names the file it read.
    [ ! -e "$work/out.bup_tmp" ] || { echo "the staging file was left behind"; return 1; }
    grep -q "input.txt'... done" "$work/log" || { echo "the log misses the file"; cat "$work/log"; return 1; }
}

# no_run_path FILE: the installed program carries no RPATH or RUNPATH.
no_run_path() {
    command -v readelf >/dev/null || return 0
    ! readelf -d "$1" | grep -Eq '\((RPATH|RUNPATH)\)'
}

# libraries_found FILE: the dynamic loader finds every library FILE needs.
libraries_found() {
    command -v ldd >/dev/null || return 0
    local out
    out=$(ldd "$1") || return 1
    ! grep -q 'not found' <<<"$out" || { echo "$out"; return 1; }
}

# hardened FILE: FILE was linked with -z relro and -z now and calls the
# stack protector (what dpkg-buildflags' hardening gives; fortification
# shows only where a call has a size to check, so lintian judges it).
hardened() {
    command -v readelf >/dev/null || return 0
    local file=$1 ok=0
    readelf -lW "$file" | grep -q GNU_RELRO || { echo "$file has no read-only relocations"; ok=1; }
    readelf -dW "$file" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW' ||
        { echo "$file binds lazily"; ok=1; }
    readelf -sW --dyn-syms "$file" | grep -q __stack_chk_fail || { echo "$file has no stack protector"; ok=1; }
    return $ok
}

# build_deb OUT: builds the Debian package of the package build tree into OUT
# and prints its path.
build_deb() {
    local out=$1
    need cpack dpkg-deb dpkg-shlibdeps
    mkdir -p "$out"
    if ! cpack --config "$STOWBIN_PACKAGE_BUILD_DIR/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
        cat "$out/cpack.log" >&2
        return 1
    fi
    local debs=("$out"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made ${#debs[@]} packages" >&2; return 1; }
    echo "${debs[0]}"
}
