#!/usr/bin/env python3
"""Draws the bitmaps of the caller windows (telephone book, caller editor,
search bar):
- 10287, 10288, 10310 / 10195: the gender, mood and blocked marks, five
  38 x 41 cells each (0 spare, 1 unset or "not blocked", 2..4 the marks'
  values; blocked: 2 "blocked" in red) and their shared mask;
- 10227 / 10224: the arrows of a search result, six 44 x 33 cells (0 normal,
  1 pushed, 2 disabled, 3 and 4 spare, 5 blinking) and their mask;
- 10219: the cancel face of the editor's mark menu, five equal 38 x 41 cells;
- 10220, 10222: the backgrounds of the telephone book and the caller editor
  (drawn stretched).
The symbols themselves are captions drawn over the faces. Masks are black
where the face is and white in the corners. Run it from anywhere; it
rewrites the PNG files beside itself."""
from draw_dial_bitmaps import background
from draw_tile_bitmaps import mix, rounded as inside, write

GROUND = (255, 0, 255)


def faces(image_name, mask_name, width, height, colours, radius):
    """One rounded cell per (top, bottom, border) colour triple."""
    image_rows, mask_rows = [], []
    for y in range(height):
        image_row, mask_row = [], []
        for top, bottom, border in colours:
            for x in range(width):
                if not inside(x, y, width, height, radius):
                    image_row.extend(GROUND)
                    mask_row.append(255)
                    continue
                mask_row.append(0)
                edge = any(not (0 <= nx < width and 0 <= ny < height) or not inside(nx, ny, width, height, radius)
                           for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
                image_row.extend(border if edge else mix(top, bottom, y / (height - 1)))
        image_rows.append(image_row)
        mask_rows.append(mask_row)
    write(image_name, width * len(colours), height, image_rows, 2)
    if mask_name:
        write(mask_name, width * len(colours), height, mask_rows, 0)


GREY = ((112, 116, 124), (64, 68, 76), (30, 32, 36))
BLUE = ((92, 140, 214), (40, 80, 150), (20, 36, 70))
ROSE = ((214, 110, 160), (150, 50, 100), (70, 20, 46))
GREEN = ((96, 180, 96), (40, 110, 40), (20, 56, 20))
RED = ((230, 90, 80), (170, 30, 24), (90, 12, 10))
DARK = ((84, 88, 96), (44, 46, 52), (24, 26, 30))
PUSHED = ((60, 64, 72), (110, 116, 126), (24, 26, 30))
AMBER = ((250, 200, 90), (210, 140, 20), (110, 70, 10))
DISABLED = ((96, 98, 102), (84, 86, 90), (70, 72, 76))


def main():
    faces("10287_caller_gender_marks.png", "10195_caller_marks_mask.png", 38, 41, [GREY, GREY, BLUE, ROSE, DARK], 6)
    faces("10288_caller_mood_marks.png", None, 38, 41, [GREY, GREY, DARK, DARK, DARK], 6)
    faces("10310_caller_blocked_marks.png", None, 38, 41, [GREY, GREEN, RED, GREY, GREY], 6)
    faces("10219_caller_menu_cancel.png", None, 38, 41, [DARK] * 5, 6)
    faces("10227_search_arrows.png", "10224_search_arrows_mask.png", 44, 33,
          [GREY, PUSHED, DISABLED, GREY, GREY, AMBER], 5)
    background("10220_tel_book_background.png", 150, 163, (70, 74, 82), (34, 36, 42))
    background("10222_caller_editor_background.png", 150, 163, (70, 74, 82), (34, 36, 42))


if __name__ == "__main__":
    main()
