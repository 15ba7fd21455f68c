#!/usr/bin/env bash
# Installs the Debian packages Stowbin needs to build, test and run, if any
# is missing. Uses sudo only when not running as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libcli11-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation2
    xvfb xauth
    util-linux coreutils
    clang clang-tidy libclang-rt-14-dev cppcheck valgrind
    desktop-file-utils appstream lintian dpkg-dev man-db
)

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
