#!/usr/bin/env bash
# Builds the tree the package tests pack: the `package` preset, Release with
# the distribution's flags, inside the test build so that a rerun only
# rebuilds what changed.
. "$(dirname "$0")/lib.sh"
need cmake dpkg-buildflags

cd "$STOWBIN_SOURCE_DIR" || exit 1
check "the package preset configures" \
    cmake --preset package -B "$STOWBIN_PACKAGE_BUILD_DIR" -DSTOWBIN_BUILD_WINDOW="$([ "$STOWBIN_WINDOW" = 1 ] && echo ON || echo OFF)"
# A few jobs: the other install tests run beside it.
check "the package build succeeds" cmake --build "$STOWBIN_PACKAGE_BUILD_DIR" -j 4
finish
