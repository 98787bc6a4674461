#!/usr/bin/env python3
"""Draws the image strips of the grid's console buttons and lamps:
- 9411: call button, four 72 x 30 cells with alpha: normal (graphite with a
  light top rim), pushed (darker, sunk, amber rim), blink (lit amber) and
  inactive (flat dark grey); rounded corners of radius 5;
- 9412: lamps, four 14 x 14 cells with alpha: off (dark glass), green, red and
  amber, each lit lamp with a bright centre and a soft rim.
Run it from anywhere; it rewrites the PNG files beside itself. The output depends
only on this script, so re-running it changes nothing."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # per axis, for smooth edges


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


def inside_rounded(x, y, w, h, r):
    cx = min(max(x, r), w - r)
    cy = min(max(y, r), h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def button_cell(state, w, h):
    """(r, g, b, a) rows of one button cell."""
    out = []
    r = 5.0
    for y in range(h):
        for x in range(w):
            cover = 0
            colour = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    if not inside_rounded(px, py, w, h, r):
                        continue
                    cover += 1
                    rim = not inside_rounded(px - 1.2, py - 1.2, w - 2.4, h - 2.4, r - 1.2) \
                        if px > 1.2 and py > 1.2 and px < w - 1.2 and py < h - 1.2 else True
                    t = py / h
                    if state == 0:  # normal: graphite, lighter at the top
                        c = mix((78, 84, 92), (38, 41, 46), t)
                        edge = (128, 136, 146) if py < h / 2 else (20, 22, 24)
                    elif state == 1:  # pushed: sunk, amber rim
                        c = mix((24, 26, 28), (44, 47, 52), t)
                        edge = (232, 150, 30)
                    elif state == 2:  # blink: lit amber
                        c = mix((255, 196, 70), (214, 120, 10), t)
                        edge = (255, 230, 160) if py < h / 2 else (120, 60, 0)
                    else:  # inactive
                        c = (46, 46, 48)
                        edge = (60, 60, 62)
                    c = edge if rim else c
                    for i in range(3):
                        colour[i] += c[i]
            if cover:
                rgb = tuple(int(round(v / cover)) for v in colour)
                out.append((rgb[0], rgb[1], rgb[2], int(round(255 * cover / SAMPLES ** 2))))
            else:
                out.append((0, 0, 0, 0))
    return out


def lamp_cell(state, size):
    lit = [None, (60, 230, 80), (240, 50, 40), (255, 180, 30)][state]
    out = []
    c = (size - 1) / 2
    radius = size / 2 - 0.5
    for y in range(size):
        for x in range(size):
            cover = 0
            colour = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES - 0.5
                    py = y + (sy + 0.5) / SAMPLES - 0.5
                    d = math.hypot(px - c, py - c)
                    if d > radius:
                        continue
                    cover += 1
                    if d > radius - 1.2:
                        col = (18, 18, 20)
                    elif lit is None:
                        col = mix((70, 74, 80), (34, 36, 40), min(1.0, d / radius))
                    else:
                        glow = max(0.0, 1.0 - d / radius)
                        col = mix(lit, (255, 255, 240), glow ** 2 * 0.8)
                    for i in range(3):
                        colour[i] += col[i]
            if cover:
                rgb = tuple(int(round(v / cover)) for v in colour)
                out.append((rgb[0], rgb[1], rgb[2], int(round(255 * cover / SAMPLES ** 2))))
            else:
                out.append((0, 0, 0, 0))
    return out


def strip(cells, w, h):
    pixels = []
    for y in range(h):
        for cell in cells:
            pixels.extend(cell[y * w:(y + 1) * w])
    return pixels


def main():
    w, h = 72, 30
    buttons = [button_cell(s, w, h) for s in range(4)]
    with open(os.path.join(HERE, "9411_grid_call_button.png"), "wb") as f:
        f.write(png_rgba(4 * w, h, strip(buttons, w, h)))
    size = 14
    lamps = [lamp_cell(s, size) for s in range(4)]
    with open(os.path.join(HERE, "9412_grid_lamps.png"), "wb") as f:
        f.write(png_rgba(4 * size, size, strip(lamps, size, size)))


if __name__ == "__main__":
    main()
