#!/usr/bin/env python3
"""Draws the two pictures of the welcome page with ImageMagick and writes
them as uncompressed 8-bit bitmaps with a full 256-colour palette.

Run from this folder: python3 make_pictures.py
"""
import struct
import subprocess

PICTURES = {
    "varnek.bmp": (96, [
        "radial-gradient:#f6d28b-#3a6ea5",
        "-fill", "#f1c27d", "-stroke", "#6b4423", "-strokewidth", "2", "-draw", "circle 48,44 48,18",
        "-fill", "#6b4423", "-stroke", "none", "-draw", "ellipse 48,24 26,10 180,360",
        "-fill", "#222222", "-draw", "circle 38,40 38,43", "-draw", "circle 58,40 58,43",
        "-fill", "none", "-stroke", "#8b2e2e", "-strokewidth", "2", "-draw", "arc 36,46 60,62 20,160",
        "-fill", "#3a3a8a", "-stroke", "none", "-draw", "ellipse 48,100 36,26 180,360",
    ]),
    "dorsk.bmp": (100, [
        "gradient:#d9f0d3-#2d6a4f",
        "-fill", "#e0ac69", "-stroke", "#5a3e1b", "-strokewidth", "2", "-draw", "circle 50,46 50,19",
        "-fill", "#333333", "-stroke", "none", "-draw", "rectangle 24,22 76,30",
        "-draw", "rectangle 32,8 68,24",
        "-fill", "#ffffff", "-draw", "circle 40,44 40,48", "-draw", "circle 60,44 60,48",
        "-fill", "#222222", "-draw", "circle 40,45 40,47", "-draw", "circle 60,45 60,47",
        "-fill", "#ffdd55", "-stroke", "#aa8800", "-strokewidth", "1",
        "-draw", "circle 82,16 82,8", "-draw", "rectangle 79,24 85,28",
        "-fill", "none", "-stroke", "#7a2e2e", "-strokewidth", "2", "-draw", "line 40,62 60,62",
        "-fill", "#8a3a3a", "-stroke", "none", "-draw", "ellipse 50,104 38,28 180,360",
    ]),
}


def draw(size, commands):
    """RGB pixels of the drawing, reduced to at most 256 colours."""
    ppm = subprocess.run(["convert", "-size", f"{size}x{size}", *commands, "+dither",
                          "-colors", "256", "-depth", "8", "PPM:-"],
                         check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maximum value, each followed by whitespace.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    data = ppm[at + 1:]
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def write_bmp(path, size, pixels):
    palette = sorted(set(pixels))
    assert len(palette) <= 256
    # The unused entries are a grey ramp, so the palette always has 256 colours.
    for grey in range(256):
        if len(palette) == 256:
            break
        if (grey, grey, grey) not in palette:
            palette.append((grey, grey, grey))
    index = {colour: i for i, colour in enumerate(palette)}
    stride = (size + 3) & ~3
    rows = b"".join(
        bytes(index[p] for p in pixels[y * size:(y + 1) * size]) + b"\0" * (stride - size)
        for y in reversed(range(size)))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset))
        out.write(struct.pack("<IiiHHIIiiII", 40, size, size, 1, 8, 0, len(rows), 3780, 3780,
                              256, 256))
        out.write(table + rows)


for name, (size, commands) in PICTURES.items():
    write_bmp(name, size, draw(size, commands))
