#!/usr/bin/env bash
# Renders the PNG application icons from the scalable one, and the Windows
# program's icon and its installer's picture from the PNGs. Run it after changing
# hicolor/scalable/apps/org.stowbin.Stowbin.svg and check the results in, so
# that a build needs no SVG renderer. Needs rsvg-convert (librsvg2-bin) and
# ImageMagick's convert for the Windows icon.
set -euo pipefail
cd "$(dirname "$0")"

# ImageMagick draws this SVG wrong (a black background, the basket's body
# missing), so nothing is rewritten without the real renderer.
for tool in rsvg-convert convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "make_icons.sh: $tool not found; install librsvg2-bin and imagemagick (scripts/setup.sh test)" >&2
        exit 1
    fi
done

svg=hicolor/scalable/apps/org.stowbin.Stowbin.svg
for size in 16 24 32 48 64 128 256; do
    out=hicolor/${size}x${size}/apps/org.stowbin.Stowbin.png
    mkdir -p "$(dirname "$out")"
    rsvg-convert --width "$size" --height "$size" --output "$out" "$svg"
    echo "$out"
done

# The Windows icon holds every size Explorer and the title bar ask for.
ico=../../window/win32/stowbin.ico
convert hicolor/{16x16,24x24,32x32,48x48,64x64,256x256}/apps/org.stowbin.Stowbin.png "$ico"
echo "$ico"

# The picture beside the installer's first and last pages, in the size and
# the uncompressed 24-bit format NSIS takes.
welcome=../../packaging/windows/welcome.bmp
convert -size 164x314 gradient:'#f4f7fb'-'#c9d7e8' hicolor/128x128/apps/org.stowbin.Stowbin.png \
    -geometry +18+48 -composite -type TrueColor "BMP3:$welcome"
echo "$welcome"
