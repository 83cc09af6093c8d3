#!/usr/bin/env python3
"""Draws the demo home's avatar pictures: a coloured disc per login with a
mirrored 5x5 pattern on it, 64x64 RGBA PNG. Standard library only, and the
output depends on the login alone, so re-running gives identical files.

usage: make-demo-avatars.py [OUT_DIR] [LOGIN ...]
"""
import hashlib
import os
import struct
import sys
import zlib

SIZE = 64
SUPER = 4  # samples per axis for the disc's edge
DEFAULT_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", ".claude",
                           "state", "brindlet", "avatars")
DEFAULT_LOGINS = ["minji-dev", "seojun-k", "haneul", "doyun-park", "yerin-choi", "jiho-lee"]


def hsl(h, s, l):
    """HSL in 0..1 to 8-bit RGB."""
    def f(n):
        k = (n + h * 12) % 12
        a = s * min(l, 1 - l)
        return round(255 * (l - a * max(-1, min(k - 3, 9 - k, 1))))
    return f(0), f(8), f(4)


def avatar(login):
    digest = hashlib.md5(login.encode("utf-8")).digest()
    disc = hsl(digest[0] / 255, 0.55 + digest[1] / 255 * 0.2, 0.46)
    ink = (255, 255, 255)
    # 5 columns mirrored around the middle one: 15 bits decide the cells.
    bits = int.from_bytes(digest[2:4], "big")
    cells = [[False] * 5 for _ in range(5)]
    for row in range(5):
        for col in range(3):
            on = bool(bits >> (row * 3 + col) & 1)
            cells[row][col] = cells[row][4 - col] = on
    # The pattern sits in the disc's inscribed square, with a margin.
    grid0, cell = 14, 7.2
    centre, radius = SIZE / 2, SIZE / 2 - 1

    rows = []
    for y in range(SIZE):
        line = bytearray([0])  # filter type: none
        for x in range(SIZE):
            inside = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    px = x + (sx + 0.5) / SUPER - centre
                    py = y + (sy + 0.5) / SUPER - centre
                    inside += px * px + py * py <= radius * radius
            alpha = round(255 * inside / (SUPER * SUPER))
            colour = disc
            gx, gy = int((x + 0.5 - grid0) // cell), int((y + 0.5 - grid0) // cell)
            if 0 <= gx < 5 and 0 <= gy < 5 and cells[gy][gx]:
                colour = ink
            line += bytes(colour) + bytes([alpha])
        rows.append(bytes(line))
    return png(SIZE, SIZE, b"".join(rows))


def chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, raw):
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    out = argv[1] if len(argv) > 1 else DEFAULT_OUT
    logins = argv[2:] or DEFAULT_LOGINS
    os.makedirs(out, exist_ok=True)
    for login in logins:
        path = os.path.join(out, login + ".png")
        with open(path, "wb") as f:
            f.write(avatar(login))
        print(os.path.normpath(path))


if __name__ == "__main__":
    main(sys.argv)
