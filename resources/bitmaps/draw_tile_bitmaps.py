#!/usr/bin/env python3
"""Draws the unit tiles' own bitmaps:
- 10209: the connection-state LED, thirteen 101 x 11 cells, a lit lamp bar per
  state: 0 online (green), 1 offline (red), 2 boot mode (amber), 3 and 4 the
  two blink looks of ISDN remote control (blue dim / bright), 5 and 6 online
  with alarm (green / red), 7 and 8 ISDN remote with alarm (blue / red),
  9 factory (violet), 10 no connection (dark red), 11 wrong application
  (orange), 12 synchronising (cyan); 10208 its mask (black where the bar is);
- 10217: the tile's LOCK button faces, two 108 x 33 cells (normal, pushed),
  white around the rounded face (the tile takes white as transparent);
- 10275: the audio-mode images, five 22 x 20 cells: 0 normal, 1 HD (the
  tiles and line panels use these two), 2 and 3 the same again, 4 HQ (the
  recordings list's quality marks are 1 and 4); 10276 their mask.
Run it from anywhere; it rewrites the PNG files beside itself. The output
depends only on this script."""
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
    return tuple(max(0, min(255, int(round(a[i] + (b[i] - a[i]) * t)))) for i in range(3))


def rounded(x, y, w, h, r):
    """Whether the pixel lies inside a w x h rectangle with corners of radius r."""
    cx = r if x < r else (w - 1 - r if x > w - 1 - r else x)
    cy = r if y < r else (h - 1 - r if y > h - 1 - r else y)
    return (x - cx) ** 2 + (y - cy) ** 2 <= (r + 0.3) ** 2


LED_W, LED_H = 101, 11
LED_COLOURS = [
    (40, 230, 60), (230, 40, 30), (250, 170, 20), (40, 70, 150), (60, 140, 255), (40, 230, 60),
    (230, 40, 30), (60, 140, 255), (230, 40, 30), (180, 90, 240), (120, 20, 20), (255, 120, 20),
    (40, 220, 230),
]


def led_pixel(colour, x, y):
    if not rounded(x, y, LED_W, LED_H, 5):
        return None
    if not rounded(x - 1, y - 1, LED_W - 2, LED_H - 2, 4) or x == 0 or y == 0:
        return mix(colour, (0, 0, 0), 0.55)  # dark rim
    t = y / (LED_H - 1)
    c = mix(mix(colour, (255, 255, 255), 0.55), colour, min(1.0, t * 2.2))
    if y >= LED_H - 3:
        c = mix(c, (0, 0, 0), 0.25)
    if y == 2 and 4 < x < LED_W - 5:
        c = mix(c, (255, 255, 255), 0.5)  # glint
    return c


def draw_led():
    rows, masks = [], []
    for y in range(LED_H):
        row, mask = [], []
        for colour in LED_COLOURS:
            for x in range(LED_W):
                p = led_pixel(colour, x, y)
                row.extend(p if p else (45, 45, 45))
                mask.append(0 if p else 255)
        rows.append(row)
        masks.append(mask)
    write("10209_tile_state_led.png", LED_W * len(LED_COLOURS), LED_H, rows, 2)
    write("10208_tile_state_led_mask.png", LED_W * len(LED_COLOURS), LED_H, masks, 0)


BTN_W, BTN_H = 108, 33
LOCK_FACES = [((110, 120, 140), (40, 46, 60), (16, 18, 24)), ((40, 46, 60), (100, 110, 130), (10, 12, 16))]


def draw_lock():
    rows = []
    for y in range(BTN_H):
        row = []
        for top, bottom, border in LOCK_FACES:
            for x in range(BTN_W):
                if not rounded(x, y, BTN_W, BTN_H, 7):
                    row.extend((255, 255, 255))
                elif not rounded(x - 1, y - 1, BTN_W - 2, BTN_H - 2, 6) or x == 0 or y == 0:
                    row.extend(border)
                else:
                    c = mix(top, bottom, y / (BTN_H - 1))
                    # Yellow and black hazard stripes along the bottom edge.
                    if y >= BTN_H - 6 and y < BTN_H - 2:
                        c = (230, 190, 20) if ((x + y) // 5) % 2 == 0 else (20, 20, 20)
                    row.extend(c)
        rows.append(row)
    write("10217_tile_lock_button.png", BTN_W * 2, BTN_H, rows, 2)


MODE_W, MODE_H = 22, 20
MODE_COLOURS = [(150, 156, 166), (40, 200, 255), (150, 156, 166), (40, 200, 255), (255, 190, 40)]


def draw_mode():
    rows, masks = [], []
    for y in range(MODE_H):
        row, mask = [], []
        for cell, colour in enumerate(MODE_COLOURS):
            for x in range(MODE_W):
                # A small loudspeaker with waves; the HD image has three waves.
                body = 4 <= x <= 7 and 7 <= y <= 12
                cone = 8 <= x <= 11 and abs(y - 9.5) <= (x - 8) + 2.5
                d = ((x - 9) ** 2 + (y - 9.5) ** 2) ** 0.5
                waves = x > 12 and any(abs(d - r) < 0.8 for r in ((5, 8) if cell in (0, 2) else (5, 8, 11)))
                on = body or cone or waves
                row.extend(colour if on else (0, 0, 0))
                mask.append(0 if on else 255)
        rows.append(row)
        masks.append(mask)
    write("10275_tile_mode_images.png", MODE_W * len(MODE_COLOURS), MODE_H, rows, 2)
    write("10276_tile_mode_images_mask.png", MODE_W * len(MODE_COLOURS), MODE_H, masks, 0)


if __name__ == "__main__":
    draw_led()
    draw_lock()
    draw_mode()
