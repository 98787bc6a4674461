#!/usr/bin/env python3
"""Draws the pictures of the tab control, the LED picture control and the
custom-drawn buttons, in the console's dark look:
- 9720/9721: four 16 x 16 tab images (unit online green, synchronising amber,
  alarm red, offline grey lamps) and their mask;
- 10127/10126: the overview's three page health images for its tabs, 16 x 16
  (0 all units online green, 1 a unit offline or in alarm red, 2 a unit with
  an audio or clock alarm amber) and their mask;
- 9722..9725: LED pictures 28 x 28, one per state (off, on, was on, alarm),
  white around the lamp so that the mask shows the background there;
- 9726: the LED mask, black on the lamp and white elsewhere;
- 9730/9731: six 120 x 44 faces of a custom button, left to right 0 normal,
  1 pushed, 2 blinking (amber lamp), 3 checked (green lamp), 4 disabled,
  5 hover, and their mask (white = transparent, grey on the rounded edge);
- 9732: the same six faces with a red "on air" lamp (a second image set; it
  uses the mask 9731).
Run it from anywhere; it rewrites the PNG files beside itself. The output
depends only on this script, so re-running it changes nothing."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SUB = 4  # sub-samples per pixel side for smooth edges


def png(path, width, height, rows, colour_type):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(os.path.join(HERE, path), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def clamp(value):
    return max(0, min(255, int(round(value))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def coverage(inside, x, y):
    """The share of the pixel (x, y) for which inside(px, py) holds."""
    hits = 0
    for sy in range(SUB):
        for sx in range(SUB):
            if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                hits += 1
    return hits / (SUB * SUB)


def in_rounded(px, py, left, top, right, bottom, radius):
    if px < left or px > right or py < top or py > bottom:
        return False
    cx = min(max(px, left + radius), right - radius)
    cy = min(max(py, top + radius), bottom - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2


def lamp(colour, lit, dx, dy, radius):
    """A round lamp seen from the front: a dark rim, a glass lit from within
    (or dull when off) and a small highlight at its upper left."""
    d = math.hypot(dx, dy) / radius
    if d > 1:
        return None
    if d > 0.82:
        return (24, 26, 28)
    glass = colour if lit else mix(colour, (20, 22, 24), 0.7)
    centre = mix(glass, (255, 255, 255), 0.55 if lit else 0.12)
    shade = mix(centre, glass, min(1.0, d / 0.8))
    spot = math.hypot(dx + radius * 0.3, dy + radius * 0.3) / radius
    if spot < 0.25:
        shade = mix(shade, (255, 255, 255), (0.25 - spot) / 0.25 * (0.8 if lit else 0.35))
    return shade


# ---- tab images ----

TAB = 16
TAB_LAMPS = [((60, 220, 90), True), ((255, 176, 32), True), ((235, 50, 40), True), ((120, 124, 130), False)]


PAGE_HEALTH_LAMPS = [((60, 220, 90), True), ((235, 50, 40), True), ((255, 176, 32), True)]


def tab_images(lamps=TAB_LAMPS, names=("9720_tab_images.png", "9721_tab_images_mask.png")):
    width = TAB * len(lamps)
    image, mask = [], []
    for y in range(TAB):
        row, mrow = [], []
        for x in range(width):
            cell, cx = divmod(x, TAB)
            colour, lit = lamps[cell]
            dx, dy = cx + 0.5 - TAB / 2, y + 0.5 - TAB / 2
            shade = lamp(colour, lit, dx, dy, 7)
            cover = coverage(lambda px, py: math.hypot(px - TAB / 2 - cell * TAB, py - TAB / 2) <= 7, x, y)
            shade = shade or (24, 26, 28)
            row.extend(clamp(c) for c in shade)
            mrow.append(clamp(255 * (1 - cover)))
        image.append(row)
        mask.append(mrow)
    png(names[0], width, TAB, image, 2)
    png(names[1], width, TAB, mask, 0)


# ---- LED pictures ----

LED = 28
LED_STATES = [("off", (60, 220, 90), False), ("on", (60, 230, 90), True),
              ("was_on", (255, 176, 32), True), ("alarm", (240, 50, 40), True)]


def led_inside(x, y):
    return math.hypot(x + 0.5 - LED / 2, y + 0.5 - LED / 2) <= LED / 2 - 1


def led_pictures():
    for number, (name, colour, lit) in enumerate(LED_STATES):
        rows = []
        for y in range(LED):
            row = []
            for x in range(LED):
                if not led_inside(x, y):
                    row.extend((255, 255, 255))  # shows the background through the mask
                    continue
                dx, dy = x + 0.5 - LED / 2, y + 0.5 - LED / 2
                d = math.hypot(dx, dy)
                if d > LED / 2 - 3:
                    # A chrome bezel, light at the top and dark at the bottom.
                    t = (dy / (LED / 2) + 1) / 2
                    row.extend(clamp(c) for c in mix((200, 204, 210), (40, 42, 46), t))
                    continue
                row.extend(clamp(c) for c in lamp(colour, lit, dx, dy, LED / 2 - 3))
            rows.append(row)
        png("%d_led_%s.png" % (9722 + number, name), LED, LED, rows, 2)
    mask = [[0 if led_inside(x, y) else 255 for x in range(LED)] for y in range(LED)]
    png("9726_led_mask.png", LED, LED, mask, 0)


# ---- custom button faces ----

FACE_W, FACE_H = 120, 44
RADIUS = 6
# (top, bottom, lamp colour, lamp lit, border) per cell.
FACES = [
    ((78, 84, 94), (40, 43, 49), (60, 220, 90), False, (12, 13, 15)),     # 0 normal
    ((34, 37, 42), (62, 67, 76), (60, 220, 90), False, (6, 6, 8)),        # 1 pushed
    ((78, 84, 94), (40, 43, 49), (255, 176, 32), True, (12, 13, 15)),     # 2 blinking
    ((70, 78, 88), (36, 40, 46), (60, 230, 90), True, (12, 13, 15)),      # 3 checked
    ((58, 60, 63), (50, 52, 55), (90, 92, 96), False, (40, 41, 43)),      # 4 disabled
    ((96, 104, 116), (50, 54, 61), (60, 220, 90), False, (12, 13, 15)),   # 5 hover
]


def face_pixel(face, x, y, lamp_colour=None):
    top, bottom, colour, lit, border = face
    if lamp_colour is not None:
        colour = lamp_colour
    inner = in_rounded(x + 0.5, y + 0.5, 1.5, 1.5, FACE_W - 1.5, FACE_H - 1.5, RADIUS - 1)
    if not inner:
        return border
    t = y / (FACE_H - 1)
    shade = mix(top, bottom, t)
    if y == 2:
        shade = mix(shade, (255, 255, 255), 0.18 if face is not FACES[1] else 0.0)
    # The lamp strip along the top edge, with a soft glow below it when lit.
    if 5 <= y <= 8 and 14 <= x < FACE_W - 14:
        glass = colour if lit else mix(colour, (18, 20, 22), 0.78)
        return mix(glass, (255, 255, 255), 0.35 if (lit and y == 6) else 0.0)
    if lit and 9 <= y <= 14 and 10 <= x < FACE_W - 10:
        return mix(shade, colour, 0.22 * (15 - y) / 6)
    return shade


def button_faces(path, lamp_colours):
    width = FACE_W * len(FACES)
    rows = []
    for y in range(FACE_H):
        row = []
        for x in range(width):
            cell, cx = divmod(x, FACE_W)
            row.extend(clamp(c) for c in face_pixel(FACES[cell], cx, y, lamp_colours[cell]))
        rows.append(row)
    png(path, width, FACE_H, rows, 2)


def button_mask():
    width = FACE_W * len(FACES)
    rows = []
    for y in range(FACE_H):
        row = []
        for x in range(width):
            cell, cx = divmod(x, FACE_W)
            cover = coverage(lambda px, py: in_rounded(px - cell * FACE_W, py, 0.5, 0.5, FACE_W - 0.5,
                                                       FACE_H - 0.5, RADIUS), x, y)
            row.append(clamp(255 * (1 - cover)))
        rows.append(row)
    png("9731_custom_button_mask.png", width, FACE_H, rows, 0)


def main():
    tab_images()
    tab_images(PAGE_HEALTH_LAMPS, ("10127_page_health_tab_images.png", "10126_page_health_tab_images_mask.png"))
    led_pictures()
    button_faces("9730_custom_button_faces.png", [None] * len(FACES))
    red = (240, 50, 40)
    button_faces("9732_custom_button_on_air.png", [red, red, (255, 176, 32), red, (90, 92, 96), red])
    button_mask()


if __name__ == "__main__":
    main()
