#!/usr/bin/env python3
# Draws the texture pictures that ship with the program (src/app/data/texture/*.png):
# small seamless patterns computed pixel by pixel, written as PNG with zlib only.
import math
import os
import struct
import zlib

SIZE = 64
OUT = os.path.join(os.path.dirname(__file__), "..", "src", "app", "data", "texture")


def png(path, pixel):
    rows = b""
    for y in range(SIZE):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def bricks(x, y):
    row = y // 16
    mortar = y % 16 == 0 or (x + (8 if row % 2 else 0) + 24) % 32 == 0
    if mortar:
        return (200, 195, 185)
    shade = ((x * 7 + y * 13) % 11) * 3
    return (150 + shade, 60 + shade // 2, 45)


def wood(x, y):
    r = math.hypot(x - 20, (y - 90) * 0.35)
    ring = 0.5 + 0.5 * math.sin(r * 0.9 + math.sin(y * 0.2) * 1.5)
    return (int(130 + 60 * ring), int(85 + 40 * ring), int(40 + 20 * ring))


def checker(x, y):
    on = ((x // 8) + (y // 8)) % 2 == 0
    return (235, 235, 235) if on else (60, 70, 90)


def waves(x, y):
    v = 0.5 + 0.5 * math.sin((y + 4 * math.sin(x * 2 * math.pi / SIZE)) * 2 * math.pi / 16)
    return (int(30 + 40 * v), int(110 + 70 * v), int(170 + 80 * v))


def tiles(x, y):
    if x % 32 in (0, 31) or y % 32 in (0, 31):
        return (90, 90, 95)
    d = abs((x % 32) - 16) + abs((y % 32) - 16)
    return (220, 200, 120) if d < 9 else (60, 120, 80)


def stone(x, y):
    n = (math.sin(x * 0.7) + math.sin(y * 0.9) + math.sin((x + y) * 0.45) + math.sin((x - y) * 0.31)) / 4
    g = int(140 + 50 * n)
    return (g, g, g + 8)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, f in [("bricks", bricks), ("wood", wood), ("checker", checker), ("waves", waves), ("tiles", tiles),
                    ("stone", stone)]:
        png(os.path.join(OUT, name + ".png"), f)
