#!/usr/bin/env python3
"""Draws the program's built-in pictures: the program icon and the splash and about pictures (600 x 272, text is
drawn over them by the program). Run from the repository root; writes resources/builtin/."""

import math
import os
import struct
import zlib


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                  + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def waveform(x, width):
    t = x / width
    return 0.5 * math.sin(t * 37.0) * math.sin(t * 5.3 + 1.0) + 0.25 * math.sin(t * 91.0)


def picture(accent):
    width, height = 600, 272
    top, bottom = (18, 24, 38), (10, 48, 62)

    def pixel(x, y):
        colour = mix(top, bottom, y / (height - 1))
        # A band of waveform bars across the upper half, fading to the sides.
        centre = 110
        amplitude = abs(waveform(x, width)) * 70 * math.sin(math.pi * x / width)
        if x % 4 != 3 and abs(y - centre) <= amplitude:
            colour = mix(colour, accent, 0.35 + 0.45 * (1 - abs(y - centre) / (amplitude + 1)))
        # Thin rule under the band; the program writes its lines below it.
        if 196 <= y <= 197 and 40 <= x < width - 40:
            colour = mix(colour, accent, 0.6)
        return (*colour, 255)

    return width, height, pixel


def icon():
    size = 48
    face, accent = (22, 40, 58), (94, 214, 196)

    def pixel(x, y):
        # Rounded square with a short waveform.
        cx, cy = min(x, size - 1 - x), min(y, size - 1 - y)
        if cx < 6 and cy < 6 and (6 - cx) ** 2 + (6 - cy) ** 2 > 36:
            return (0, 0, 0, 0)
        colour = face
        amplitude = abs(waveform(x, size) * 1.6) * 16 + 2
        if 6 <= x < size - 6 and x % 3 != 2 and abs(y - size / 2) <= amplitude:
            colour = accent
        return (*colour, 255)

    return size, size, pixel


def main():
    root = "resources/builtin"
    write_png(f"{root}/icon/1.png", *icon())
    write_png(f"{root}/bitmap/1000.png", *picture((94, 214, 196)))
    write_png(f"{root}/bitmap/1001.png", *picture((236, 176, 84)))


if __name__ == "__main__":
    main()
