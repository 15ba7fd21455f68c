#!/usr/bin/env bash
# Renders the PNG application icons from the scalable one, and the Windows
# program's icon from the PNGs. Run it after changing
# hicolor/scalable/apps/org.stowbin.Stowbin.svg and check the results in, so
# that a build needs no SVG renderer. Needs rsvg-convert (librsvg2-bin) or,
# failing that, ImageMagick's convert, and convert for the Windows icon.
set -euo pipefail
cd "$(dirname "$0")"

svg=hicolor/scalable/apps/org.stowbin.Stowbin.svg
for size in 16 24 32 48 64 128 256; do
    out=hicolor/${size}x${size}/apps/org.stowbin.Stowbin.png
    mkdir -p "$(dirname "$out")"
    if command -v rsvg-convert >/dev/null; then
        rsvg-convert --width "$size" --height "$size" --output "$out" "$svg"
    else
        convert -background none -density 384 "$svg" -resize "${size}x${size}" "$out"
    fi
    echo "$out"
done

# The Windows icon holds every size Explorer and the title bar ask for.
ico=../../window/win32/stowbin.ico
convert hicolor/{16x16,24x24,32x32,48x48,64x64,256x256}/apps/org.stowbin.Stowbin.png "$ico"
echo "$ico"
