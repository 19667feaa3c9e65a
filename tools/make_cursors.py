#!/usr/bin/env python3
"""Draws the program's standard cursors (resources 1001-1018) as 32 x 32 monochrome cursor files.

Each picture is a black shape with a one-pixel white outline on a transparent ground. Run it to rewrite
resources/builtin/cursor/<number>.cur; the files are kept in the repository.
"""
import math
import os
import struct
import sys

SIZE = 32


class Picture:
    def __init__(self):
        self.ink = [[False] * SIZE for _ in range(SIZE)]

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink[y][x] = True

    def line(self, x0, y0, x1, y1, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx - width // 2, y + dy - width // 2)

    def rect(self, left, top, right, bottom):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.dot(x, y)

    def circle(self, cx, cy, r, filled=False):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x - cx, y - cy)
                if (d <= r) if filled else (r - 0.8 <= d <= r + 0.4):
                    self.dot(x, y)

    def polygon(self, points):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.dot(x, y)

    def outline(self):
        """White where a pixel touches ink but holds none."""
        white = [[False] * SIZE for _ in range(SIZE)]
        for y in range(SIZE):
            for x in range(SIZE):
                if self.ink[y][x]:
                    continue
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        nx, ny = x + dx, y + dy
                        if 0 <= nx < SIZE and 0 <= ny < SIZE and self.ink[ny][nx]:
                            white[y][x] = True
        return white


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def arrow_heads(p, horizontal, at, length):
    """Two-headed arrow across the centre."""
    c = 15
    if horizontal:
        p.line(c - length, at, c + length, at, 2)
        p.polygon([(c - length - 4, at), (c - length + 2, at - 6), (c - length + 2, at + 6)])
        p.polygon([(c + length + 5, at), (c + length - 1, at - 6), (c + length - 1, at + 6)])
    else:
        p.line(at, c - length, at, c + length, 2)
        p.polygon([(at, c - length - 4), (at - 6, c - length + 2), (at + 6, c - length + 2)])
        p.polygon([(at, c + length + 5), (at - 6, c + length - 1), (at + 6, c + length - 1)])


def thin_cross(p):
    p.line(15, 2, 15, 28)
    p.line(2, 15, 28, 15)
    return 15, 15


def beam(p):
    p.line(15, 5, 15, 25)
    p.line(12, 4, 14, 4)
    p.line(16, 4, 18, 4)
    p.line(12, 26, 14, 26)
    p.line(16, 26, 18, 26)
    return 15, 15


def cross(p):
    p.rect(14, 2, 16, 28)
    p.rect(2, 14, 28, 16)
    return 15, 15


def hand(p, pointing):
    p.rect(10, 14, 22, 26)
    if pointing:
        p.rect(10, 2, 12, 14)
        for x in (14, 17, 20):
            p.rect(x, 11, x + 1, 14)
        return 11, 2
    for x in (10, 13, 16, 19):
        p.rect(x, 5, x + 1, 14)
    p.polygon([(6, 15), (10, 15), (10, 21), (8, 21)])
    return 15, 15


def size_horizontal(p):
    p.rect(14, 6, 16, 24)
    arrow_heads(p, True, 15, 8)
    return 15, 15


def size_vertical(p):
    p.rect(6, 14, 24, 16)
    arrow_heads(p, False, 15, 8)
    return 15, 15


def split_horizontal(p):
    p.rect(13, 4, 13, 26)
    p.rect(17, 4, 17, 26)
    arrow_heads(p, True, 15, 9)
    return 15, 15


def split_vertical(p):
    p.rect(4, 13, 26, 13)
    p.rect(4, 17, 26, 17)
    arrow_heads(p, False, 15, 9)
    return 15, 15


def wait(p):
    p.rect(7, 2, 23, 3)
    p.rect(7, 27, 23, 28)
    p.line(8, 4, 15, 14, 2)
    p.line(22, 4, 15, 14, 2)
    p.line(8, 26, 15, 16, 2)
    p.line(22, 26, 15, 16, 2)
    p.polygon([(10, 26), (15, 20), (20, 26)])
    return 15, 15


def pencil(p):
    p.polygon([(1, 30), (3, 23), (23, 3), (28, 8), (8, 28)])
    return 1, 30


def erasor(p):
    p.polygon([(2, 22), (16, 8), (26, 18), (12, 30)])
    return 4, 24


def scissor(p):
    p.circle(8, 24, 4)
    p.circle(22, 24, 4)
    p.line(10, 20, 21, 2, 2)
    p.line(20, 20, 9, 2, 2)
    return 15, 2


def brush(p):
    p.line(28, 2, 14, 16, 2)
    p.polygon([(3, 29), (5, 20), (12, 15), (17, 20), (12, 27)])
    return 3, 29


def magnifier(p):
    p.circle(12, 12, 9)
    p.circle(12, 12, 8)
    p.line(19, 19, 28, 28, 3)
    return 12, 12


def paint(p):
    p.polygon([(4, 16), (14, 6), (24, 16), (14, 26)])
    p.line(14, 6, 14, 1)
    p.polygon([(24, 16), (28, 22), (28, 28), (25, 28), (25, 22)])
    return 27, 28


def speaker_shape(p):
    p.rect(3, 11, 8, 19)
    p.polygon([(8, 11), (16, 4), (16, 26), (8, 19)])


def mute(p):
    speaker_shape(p)
    p.line(20, 10, 28, 20, 2)
    p.line(28, 10, 20, 20, 2)
    return 10, 15


def speaker(p):
    speaker_shape(p)
    p.line(20, 10, 22, 15)
    p.line(22, 15, 20, 20)
    p.line(24, 6, 27, 15)
    p.line(27, 15, 24, 24)
    return 10, 15


CURSORS = {
    1001: thin_cross,
    1002: beam,
    1003: cross,
    1004: lambda p: hand(p, True),
    1005: lambda p: hand(p, False),
    1006: size_horizontal,
    1007: size_vertical,
    1008: split_horizontal,
    1009: split_vertical,
    1010: wait,
    1011: pencil,
    1012: erasor,
    1013: scissor,
    1014: brush,
    1015: magnifier,
    1016: paint,
    1017: mute,
    1018: speaker,
}


def rows_bottom_up(bits):
    data = bytearray()
    for y in range(SIZE - 1, -1, -1):
        row = 0
        for x in range(SIZE):
            if bits[y][x]:
                row |= 1 << (31 - x)
        data += struct.pack(">I", row)
    return bytes(data)


def cursor_file(picture, hotspot):
    white = picture.outline()
    colour = [[white[y][x] for x in range(SIZE)] for y in range(SIZE)]
    transparent = [[not (picture.ink[y][x] or white[y][x]) for x in range(SIZE)] for y in range(SIZE)]
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 256, 0, 0, 2, 2)
    table = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + table + rows_bottom_up(colour) + rows_bottom_up(transparent)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources",
                                                                  "builtin", "cursor")
    for number, draw in CURSORS.items():
        picture = Picture()
        hotspot = draw(picture)
        with open(os.path.join(folder, f"{number}.cur"), "wb") as out:
            out.write(cursor_file(picture, hotspot))


if __name__ == "__main__":
    main()
