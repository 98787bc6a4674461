#!/usr/bin/env python3
"""Draws the message boxes' button strip and its mask:
- 10214: eleven 108 x 33 cells of a rounded button face, left to right
  0 normal, 1 pushed, 2 checked, 3 connected (green), 4 on air (red),
  5 blinking (amber), 6 tinted green, 7..9 the pushed faces of 3, 4 and 5,
  10 disabled (flat grey);
- 10213: the mask, black where the face is and white in the rounded corners.
The message boxes show cell 0 normally, 1 pressed, 5 while blinking and 10
when disabled; the unit tiles' line buttons use the coloured cells too. Run it from anywhere; it rewrites the PNG files beside itself.
The output depends only on this script, so re-running it changes nothing."""
import os
import struct
import zlib

WIDTH, HEIGHT, CELLS = 108, 33, 11
RADIUS = 7
HERE = os.path.dirname(os.path.abspath(__file__))
GROUND = (255, 0, 255)

# (top colour, bottom colour, border colour) per cell.
FACES = [
    ((250, 250, 250), (196, 200, 206), (86, 90, 98)),     # 0 normal
    ((170, 176, 186), (226, 229, 234), (52, 56, 64)),     # 1 pushed
    ((226, 236, 250), (164, 188, 222), (56, 80, 120)),    # 2 checked
    ((150, 236, 150), (40, 150, 50), (20, 80, 24)),        # 3 connected (green)
    ((255, 120, 110), (200, 20, 20), (110, 10, 10)),       # 4 on air (red)
    ((255, 240, 190), (244, 190, 60), (140, 100, 20)),    # 5 blinking
    ((226, 248, 226), (150, 206, 150), (50, 110, 50)),    # 6
    ((40, 140, 50), (120, 214, 120), (16, 70, 20)),        # 7 connected, pushed
    ((190, 20, 20), (250, 110, 100), (100, 8, 8)),         # 8 on air, pushed
    ((214, 150, 30), (255, 226, 150), (120, 84, 16)),      # 9 amber, pushed
    ((222, 222, 222), (222, 222, 222), (160, 160, 160)),  # 10 disabled
]


def inside(x, y):
    """Whether the pixel belongs to the rounded face of a cell."""
    for cx, cy in ((RADIUS, RADIUS), (WIDTH - 1 - RADIUS, RADIUS),
                   (RADIUS, HEIGHT - 1 - RADIUS), (WIDTH - 1 - RADIUS, HEIGHT - 1 - RADIUS)):
        if (x < RADIUS if cx == RADIUS else x > WIDTH - 1 - RADIUS) and \
           (y < RADIUS if cy == RADIUS else y > HEIGHT - 1 - RADIUS):
            return (x - cx) ** 2 + (y - cy) ** 2 <= (RADIUS + 0.3) ** 2
    return True


def on_border(x, y):
    if not inside(x, y):
        return False
    return any(not (0 <= nx < WIDTH and 0 <= ny < HEIGHT) or not inside(nx, ny)
               for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def face_pixel(cell, x, y):
    top, bottom, border = FACES[cell]
    if on_border(x, y):
        return border
    colour = mix(top, bottom, y / (HEIGHT - 1))
    # A light line just inside the top edge, except on the pressed face.
    if cell not in (1, 10) and y == 1:
        colour = mix(colour, (255, 255, 255), 0.6)
    return colour


def png(width, height, rows, colour_type):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    image_rows, mask_rows = [], []
    for y in range(HEIGHT):
        image_row, mask_row = [], []
        for cell in range(CELLS):
            for x in range(WIDTH):
                face = inside(x, y)
                image_row.extend(face_pixel(cell, x, y) if face else GROUND)
                mask_row.append(0 if face else 255)
        image_rows.append(image_row)
        mask_rows.append(mask_row)
    with open(os.path.join(HERE, "10214_message_box_buttons.png"), "wb") as out:
        out.write(png(WIDTH * CELLS, HEIGHT, image_rows, 2))
    with open(os.path.join(HERE, "10213_message_box_buttons_mask.png"), "wb") as out:
        out.write(png(WIDTH * CELLS, HEIGHT, mask_rows, 0))


if __name__ == "__main__":
    main()
