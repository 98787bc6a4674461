#!/usr/bin/env python3
"""Draws the bitmaps of the dialling windows (dial dialog, keypads, DTMF pad,
dial panel):
- 10204 / 10203: the keypad keys, eleven 54 x 59 cells and their mask;
- 10215 / 10216: SELECT and HD CALL, eleven 171 x 49 cells and their mask;
- 10225 / 10226: the small dialog buttons (CLOSE, CLEAR, recent numbers),
  eleven 54 x 49 cells and their mask;
- 10110 / 10111: the dial panel's DIAL button, three 108 x 33 cells, and the
  mask it shares with 10122, the panel's recent-numbers button, whose faces
  are the same (a mark on one face reads as a focus or a caret);
- 10274: the recent-numbers symbol, 39 x 25 on white (the key colour);
- 10197, 10198, 10221: the backgrounds of the keypads, the dial dialog and the
  number bar (drawn stretched).
Cells of the strips, left to right: 0 normal, 1 pushed, 2 PRE TALK,
3 HOLD, 4 ON AIR, 5 blinking, 6..8 the pushed faces of 2..4, 9 spare,
10 disabled. Masks are black where the face is and white in the corners.
Run it from anywhere; it rewrites the PNG files beside itself. The output
depends only on this script."""
from draw_tile_bitmaps import mix, rounded as inside, write
GROUND = (255, 0, 255)

# (top colour, bottom colour, border colour) per cell.
FACES = [
    ((236, 238, 242), (176, 181, 190), (60, 64, 72)),      # 0 normal
    ((150, 156, 166), (214, 218, 224), (40, 44, 52)),      # 1 pushed
    ((255, 236, 170), (236, 170, 40), (120, 84, 16)),      # 2 PRE TALK (amber)
    ((170, 206, 255), (60, 120, 210), (24, 50, 100)),      # 3 HOLD (blue)
    ((255, 120, 110), (200, 20, 20), (110, 10, 10)),       # 4 ON AIR (red)
    ((255, 240, 190), (244, 190, 60), (140, 100, 20)),     # 5 blinking
    ((214, 150, 30), (255, 226, 150), (120, 84, 16)),      # 6 PRE TALK, pushed
    ((50, 110, 200), (160, 200, 250), (20, 44, 90)),       # 7 HOLD, pushed
    ((190, 20, 20), (250, 110, 100), (100, 8, 8)),         # 8 ON AIR, pushed
    ((226, 248, 226), (150, 206, 150), (50, 110, 50)),     # 9 spare (green)
    ((120, 122, 126), (104, 106, 110), (80, 82, 86)),      # 10 disabled
]


def strip(image_name, mask_name, width, height, cells, radius):
    def on_border(x, y):
        return any(not (0 <= nx < width and 0 <= ny < height) or not inside(nx, ny, width, height, radius)
                   for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))

    image_rows, mask_rows = [], []
    for y in range(height):
        image_row, mask_row = [], []
        for cell in range(cells):
            top, bottom, border = FACES[cell]
            for x in range(width):
                if not inside(x, y, width, height, radius):
                    image_row.extend(GROUND)
                    mask_row.append(255)
                    continue
                mask_row.append(0)
                if on_border(x, y):
                    image_row.extend(border)
                    continue
                colour = mix(top, bottom, y / (height - 1))
                if cell not in (1, 6, 7, 8, 10) and y in (1, 2):
                    colour = mix(colour, (255, 255, 255), 0.5)
                image_row.extend(colour)
        image_rows.append(image_row)
        mask_rows.append(mask_row)
    write(image_name, width * cells, height, image_rows, 2)
    if mask_name:
        write(mask_name, width * cells, height, mask_rows, 0)


def background(name, width, height, top, bottom):
    rows = []
    for y in range(height):
        colour = mix(top, bottom, y / (height - 1))
        rows.append(list(colour) * width)
    write(name, width, height, rows, 2)


def recent_symbol(name):
    """Three list lines with a small clock-hand arrow, white on the key colour."""
    w, h = 39, 25
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            colour = (255, 255, 255)
            if y in (5, 6, 11, 12, 17, 18) and 12 <= x <= 34:
                colour = (40, 40, 44)
            if y in (5, 6, 11, 12, 17, 18) and 4 <= x <= 7:
                colour = (40, 40, 44)
            row.extend(colour)
        rows.append(row)
    write(name, w, h, rows, 2)


def main():
    strip("10204_keypad_keys.png", "10203_keypad_keys_mask.png", 54, 59, 11, 8)
    strip("10215_select_buttons.png", "10216_select_buttons_mask.png", 171, 49, 11, 8)
    strip("10225_small_buttons.png", "10226_small_buttons_mask.png", 54, 49, 11, 8)
    strip("10110_dial_panel_button.png", "10111_dial_panel_button_mask.png", 108, 33, 3, 7)
    strip("10122_dial_panel_recent_button.png", None, 108, 33, 3, 7)
    recent_symbol("10274_recent_numbers_symbol.png")
    background("10197_keypad_background.png", 64, 256, (74, 76, 80), (40, 41, 44))
    background("10198_dial_dialog_background.png", 64, 256, (74, 76, 80), (40, 41, 44))
    background("10221_number_bar_background.png", 64, 128, (66, 68, 72), (46, 47, 50))


if __name__ == "__main__":
    main()
