#!/usr/bin/env python3
"""Draws the bitmaps of the small common dialogs:
- 148: the about box background, a light blue-grey field that brightens towards
  the middle, with a dark blue band along the top and soft diagonal streaks;
  the dialog stretches it, so it is drawn small and smooth;
- 9301/9302: a button-menu image strip of four 96 x 36 cells (an item button
  raised and pushed, a closing button raised and pushed) with rounded corners,
  and its mask (black on the buttons, white in the cut-off corners).
Run it from anywhere; it rewrites the PNG files beside itself. The output depends
only on this script, so re-running it changes nothing."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, rows, colour_type):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write(name, width, height, rows, colour_type):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png(width, height, rows, colour_type))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def about_background():
    width, height = 160, 120
    edge, centre = (196, 208, 224), (250, 251, 253)
    band_top, band_bottom = (24, 48, 96), (52, 86, 150)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if y < 6:
                colour = mix(band_top, band_bottom, y / 5)
            elif y == 6:
                colour = (230, 170, 40)
            else:
                dx = (x - width / 2) / (width / 2)
                dy = (y - height * 0.45) / (height / 2)
                colour = mix(centre, edge, math.sqrt(dx * dx + dy * dy) * 0.8)
                streak = 0.5 + 0.5 * math.sin((x + y * 0.6) / 7.0)
                colour = mix(colour, (255, 255, 255), 0.12 * streak)
            row.extend(colour)
        rows.append(row)
    write("148_about_background.png", width, height, rows, 2)


CELL_W, CELL_H, RADIUS = 96, 36, 7


def in_rounded(x, y):
    cx = min(max(x, RADIUS), CELL_W - 1 - RADIUS)
    cy = min(max(y, RADIUS), CELL_H - 1 - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def button_cell(x, y, light, dark, pushed):
    if not in_rounded(x, y):
        return (255, 0, 255)
    border = not (in_rounded(x - 1, y) and in_rounded(x + 1, y) and in_rounded(x, y - 1) and in_rounded(x, y + 1))
    if border:
        return mix(dark, (0, 0, 0), 0.45)
    t = y / (CELL_H - 1)
    top, bottom = (light, dark) if not pushed else (dark, light)
    colour = mix(top, bottom, t)
    if not pushed and y <= 3:
        colour = mix(colour, (255, 255, 255), 0.35)
    return colour


def menu_strip():
    looks = [
        ((120, 160, 210), (40, 70, 130), False),
        ((120, 160, 210), (40, 70, 130), True),
        ((235, 120, 110), (150, 30, 30), False),
        ((235, 120, 110), (150, 30, 30), True),
    ]
    width = CELL_W * len(looks)
    image_rows, mask_rows = [], []
    for y in range(CELL_H):
        image_row, mask_row = [], []
        for x in range(width):
            cell, cx = divmod(x, CELL_W)
            light, dark, pushed = looks[cell]
            image_row.extend(button_cell(cx, y, light, dark, pushed))
            mask_row.append(0 if in_rounded(cx, y) else 255)
        image_rows.append(image_row)
        mask_rows.append(mask_row)
    write("9301_menu_button_strip.png", width, CELL_H, image_rows, 2)
    write("9302_menu_button_strip_mask.png", width, CELL_H, mask_rows, 0)


if __name__ == "__main__":
    about_background()
    menu_strip()
