#!/usr/bin/env bash
# Installs the Debian packages Stowbin needs, if any is missing. Uses sudo
# only when not running as root.
#   setup.sh run   what building and running the programs needs
#   setup.sh test  that, and every tool the tests and the scripts of share/
#                  use, the Windows cross build and Wine included
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    libcli11-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation2
    xvfb xauth
)
test_packages=(
    libgtest-dev googletest
    util-linux coreutils
    clang clang-tidy libclang-rt-14-dev cppcheck valgrind xfsprogs
    desktop-file-utils libglib2.0-bin appstream lintian dpkg-dev man-db
    # The icon and screenshot scripts of share/: rsvg-convert, ImageMagick,
    # the dark GTK look, and the window manager and X tools of the Windows
    # screenshots.
    librsvg2-bin imagemagick qt6-gtk-platformtheme xdotool openbox x11-utils
    # What a screen reader reads from the Qt window, through AT-SPI.
    at-spi2-core python3-pyatspi dbus-bin
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 nsis
)

case "${1:-test}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: setup.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
