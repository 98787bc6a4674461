#!/usr/bin/env python3
"""Draws the sample bitmaps the tests read:
- 9002/9003: an image strip of three 16 x 16 cells (a red disc, a green square,
  a blue diamond) on a magenta ground, and its mask, black where the shapes are
  and white elsewhere;
- 9010: a 40 x 30 background picture (a diagonal blue-to-teal gradient with a
  dark frame and a yellow mark in its top-left corner), so that tiled, centred,
  stretched and top-left drawing look different.
Run it from anywhere; it rewrites the PNG files beside itself. The output depends
only on this script (no time stamps), so re-running it changes nothing."""
import os
import struct
import zlib

CELL = 16
CELLS = 3
HERE = os.path.dirname(os.path.abspath(__file__))


def inside(cell, x, y):
    cx = cy = (CELL - 1) / 2
    if cell == 0:
        return (x - cx) ** 2 + (y - cy) ** 2 <= 6.5 ** 2
    if cell == 1:
        return 2 <= x <= 13 and 2 <= y <= 13
    return abs(x - cx) + abs(y - cy) <= 7


COLOURS = [(220, 30, 30), (30, 160, 40), (30, 60, 220)]
GROUND = (255, 0, 255)


def png(width, height, rows, colour_type):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    width = CELL * CELLS
    image_rows, mask_rows = [], []
    for y in range(CELL):
        image_row, mask_row = [], []
        for x in range(width):
            cell, cx = divmod(x, CELL)
            shape = inside(cell, cx, y)
            image_row.extend(COLOURS[cell] if shape else GROUND)
            mask_row.append(0 if shape else 255)
        image_rows.append(image_row)
        mask_rows.append(mask_row)
    with open(os.path.join(HERE, "9002_sample_strip.png"), "wb") as out:
        out.write(png(width, CELL, image_rows, 2))
    with open(os.path.join(HERE, "9003_sample_strip_mask.png"), "wb") as out:
        out.write(png(width, CELL, mask_rows, 0))


def background():
    width, height = 40, 30
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                row.extend((20, 30, 60))
            elif 2 <= x <= 7 and 2 <= y <= 7:
                row.extend((250, 210, 40))
            else:
                t = (x + y) / (width + height - 2)
                row.extend((40, int(90 + 100 * t), int(200 - 40 * t)))
        rows.append(row)
    with open(os.path.join(HERE, "9010_sample_background.png"), "wb") as out:
        out.write(png(width, height, rows, 2))


if __name__ == "__main__":
    background()
    main()
