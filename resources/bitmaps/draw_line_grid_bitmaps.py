#!/usr/bin/env python3
"""Draws the state images of the line grid of the line interface page:
10228, four 19 x 19 cells with alpha: 0 empty (the backdrop of the channel
numbers), 1 an open check box, 2 a ticked check box (green), 3 a ticked box
that cannot change (grey). White pixels would count as transparent, so the
box's face is off-white.
Run it from anywhere; it rewrites the PNG file beside itself. The output depends
only on this script, so re-running it changes nothing."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 19


def png_rgba(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row.extend(pixels[y * width + x])
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def on_tick(x, y):
    """The tick: a short stroke down to (8, 13), a long one up to (14, 5)."""
    def near(ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= 1.6
    return near(4, 9, 8, 13) or near(8, 13, 14, 5)


def cell(state):
    out = []
    for y in range(SIZE):
        for x in range(SIZE):
            if state == 0:
                out.append((0, 0, 0, 0))
                continue
            border = x in (1, SIZE - 2) and 1 <= y <= SIZE - 2 or y in (1, SIZE - 2) and 1 <= x <= SIZE - 2
            inside = 2 <= x <= SIZE - 3 and 2 <= y <= SIZE - 3
            if border:
                out.append((70, 70, 70, 255))
            elif inside and state >= 2 and on_tick(x + 0.5, y + 0.5):
                out.append((250, 250, 250, 255))
            elif inside:
                face = {1: (250, 250, 250), 2: (40, 150, 60), 3: (150, 150, 150)}[state]
                out.append(face + (255,))
            else:
                out.append((0, 0, 0, 0))
    return out


def main():
    cells = [cell(s) for s in range(4)]
    pixels = []
    for y in range(SIZE):
        for c in cells:
            pixels.extend(c[y * SIZE:(y + 1) * SIZE])
    with open(os.path.join(HERE, "10228_line_grid_states.png"), "wb") as f:
        f.write(png_rgba(4 * SIZE, SIZE, pixels))


if __name__ == "__main__":
    main()
