#!/usr/bin/env python3
"""Draws the pictures of the level meters, the LED bar and the faders:
- 10136 / 10135: the unlit and the lit picture of the horizontal line and studio
  level meter (-48..0 dB, 194 x 10): 48 segments of one dB, 3 px lit and a 1 px
  black gap, inside a 1 px dark frame; green up to -10 dB, amber to -4 dB, red
  to 0 dB. Lit segments glow with a bright centre line, unlit ones are the dark
  glass of the same colour;
- 10130 / 10129: the unlit and the lit LED column of the level pop-up's bar,
  18 x 226: 113 segments of a 2 px pitch (one lit row, one gap), bottom up
  segments 0..84 green, 85..98 amber, 99..112 red, each rounded off at its ends;
- 10223: the LED fader's knob strip, four 40 x 22 frames on white (the mask
  colour): normal, pressed, normal and pressed while the line's AGC holds it
  (greyed, with an amber line);
- 9401: the meter fader's thumb strip, two 12 x 20 frames on magenta (the mask
  colour): normal and pressed.
- 10285: the meters' symbol strip, five 11 x 10 symbols on black (the mask
  colour): 0 none, 1 a green dot, 2 an amber "A" (the line's level control is
  on), 3 a red dot, 4 a grey arrow pointing into the meter (the line's input);
- 10286: the level panel's scale labels, ten 24 x 9 cells on black (the mask
  colour): "-48", "-36", "-24", "-12", "0" in light grey for dark panels, then
  the same in dark grey for light panels.
- 10268 / 10267 / 10194: the level pop-up's buttons (level control and close),
  three 38 x 41 cells each (raised, pushed, disabled) with rounded corners, the
  level control's with an amber lamp line at the top, and their shared mask
  (black on the buttons, white in the cut-off corners).
Run it from anywhere; it rewrites the PNG files beside itself. The output
depends only on this script (no time stamps), so re-running it changes nothing."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

GREEN, AMBER, RED = (24, 230, 64), (255, 190, 0), (255, 32, 24)
GAP = (8, 9, 10)
FRAME = (46, 50, 54)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write(name, rows):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png(len(rows[0]), len(rows), rows))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def lit(colour, glow):
    """A lit segment's colour: glow 0 at its edge, 1 on its centre line."""
    return mix(mix(colour, (0, 0, 0), 0.3), mix(colour, (255, 255, 255), 0.22), glow)


def unlit(colour, glow):
    dark = mix(colour, (0, 0, 0), 0.8)
    return mix(dark, mix(colour, (0, 0, 0), 0.68), glow)


def meter(lit_picture):
    width, height, step = 194, 10, 4
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                row.append(FRAME)
                continue
            segment, offset = divmod(x - 1, step)
            if offset == step - 1:
                row.append(GAP)
                continue
            db = segment - 48
            colour = GREEN if db < -10 else AMBER if db < -4 else RED
            glow = 1.0 - abs(y - (height - 1) / 2.0) / ((height - 2) / 2.0)
            row.append(lit(colour, glow) if lit_picture else unlit(colour, glow))
        rows.append(row)
    return rows


def led_column(lit_picture):
    width, count, pitch = 18, 113, 2
    height = count * pitch
    rows = []
    for y in range(height):
        segment = (height - 1 - y) // pitch
        gap = (height - 1 - y) % pitch == 1
        colour = GREEN if segment < 85 else AMBER if segment < 99 else RED
        row = []
        for x in range(width):
            if gap or x < 2 or x > width - 3:
                row.append(GAP)
                continue
            # Brightest in the middle of the segment, rounded off towards its ends.
            glow = max(0.0, 1.0 - abs(x - (width - 1) / 2.0) / ((width - 4) / 2.0)) ** 0.6
            row.append(lit(colour, glow) if lit_picture else unlit(colour, glow))
        rows.append(row)
    return rows


def knob_frame(width, height, pressed, held, ground):
    """A fader cap seen from above: rounded body, ridges, a centre line."""
    body_top = (150, 156, 164) if not held else (126, 128, 132)
    body_bottom = (54, 58, 64) if not held else (70, 72, 76)
    if pressed:
        body_top = mix(body_top, (240, 240, 240), 0.35)
        body_bottom = mix(body_bottom, (240, 240, 240), 0.2)
    line = (240, 240, 236) if not held else (250, 176, 40)
    if pressed and not held:
        line = (255, 150, 30)
    rows = []
    radius = 3
    for y in range(height):
        row = []
        for x in range(width):
            cx = min(x, width - 1 - x)
            cy = min(y, height - 1 - y)
            if cx < radius and cy < radius and (radius - cx) ** 2 + (radius - cy) ** 2 > radius * radius + 1:
                row.append(ground)
                continue
            if cx == 0 or cy == 0:
                row.append((20, 22, 24))
                continue
            colour = mix(body_top, body_bottom, y / (height - 1))
            if abs(y - (height - 1) / 2.0) < 1.0:
                colour = line
            elif y % 3 == 0 and 3 <= cx:
                colour = mix(colour, (0, 0, 0), 0.35)
            elif cy == 1:
                colour = mix(colour, (255, 255, 255), 0.3 if y < height / 2 else 0.0)
            row.append(colour)
        rows.append(row)
    return rows


def strip(frames):
    return [sum((frame[y] for frame in frames), []) for y in range(len(frames[0]))]


# A 3 x 5 pixel font of the characters the scale needs.
GLYPHS = {
    "0": ["111", "101", "101", "101", "111"],
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "6": ["111", "100", "111", "101", "111"],
    "8": ["111", "101", "111", "101", "111"],
    "-": ["000", "000", "111", "000", "000"],
    "A": ["010", "101", "111", "101", "101"],
}


def text_cell(text, width, height, colour, scale=1):
    """The text centred in a black cell, each font pixel scale x scale."""
    rows = [[(0, 0, 0)] * width for _ in range(height)]
    text_width = (len(text) * 4 - 1) * scale
    left = (width - text_width) // 2
    top = (height - 5 * scale) // 2
    for n, character in enumerate(text):
        glyph = GLYPHS[character]
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit != "1":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        x = left + (n * 4 + gx) * scale + sx
                        y = top + gy * scale + sy
                        if 0 <= x < width and 0 <= y < height:
                            rows[y][x] = colour
    return rows


def dot_cell(width, height, colour):
    rows = [[(0, 0, 0)] * width for _ in range(height)]
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0
    for y in range(height):
        for x in range(width):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= 3.2:
                rows[y][x] = mix(colour, (255, 255, 255), 0.35) if d < 1.2 else colour
    return rows


def arrow_cell(width, height, colour):
    rows = [[(0, 0, 0)] * width for _ in range(height)]
    cy = (height - 1) // 2
    for x in range(2, 9):
        reach = (x - 2) * 4 // 6
        for y in range(cy - reach, cy + reach + 1):
            if 0 <= y < height:
                rows[y][x] = colour
    return rows


def symbols():
    width, height = 11, 10
    return strip([[[(0, 0, 0)] * width for _ in range(height)],
                  dot_cell(width, height, GREEN),
                  text_cell("A", width, height, AMBER),
                  dot_cell(width, height, RED),
                  arrow_cell(width, height, (150, 154, 160))])


def scale_labels():
    labels = ["-48", "-36", "-24", "-12", "0"]
    light, dark = (200, 204, 208), (60, 62, 66)
    return strip([text_cell(t, 24, 9, light) for t in labels] + [text_cell(t, 24, 9, dark) for t in labels])


def popup_button(pushed, disabled, lamp):
    width, height, radius = 38, 41, 5
    top, bottom = ((206, 210, 214), (142, 148, 156)) if not pushed else ((120, 126, 134), (176, 182, 188))
    if disabled:
        top, bottom = (150, 150, 150), (124, 124, 124)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            cx, cy = min(x, width - 1 - x), min(y, height - 1 - y)
            if cx < radius and cy < radius and (radius - cx) ** 2 + (radius - cy) ** 2 > radius * radius:
                row.append((255, 255, 255))
                continue
            colour = mix(top, bottom, y / (height - 1))
            if cx == 0 or cy == 0:
                colour = (40, 42, 46)
            elif lamp and 4 <= y <= 5 and 8 <= x < width - 8:
                colour = (255, 176, 0) if not disabled else (170, 150, 110)
            row.append(colour)
        rows.append(row)
    return rows


def popup_mask(cells):
    width, height, radius = 38, 41, 5
    rows = []
    for y in range(height):
        row = []
        for x in range(width * cells):
            x0 = x % width
            cx, cy = min(x0, width - 1 - x0), min(y, height - 1 - y)
            outside = cx < radius and cy < radius and (radius - cx) ** 2 + (radius - cy) ** 2 > radius * radius
            row.append((255, 255, 255) if outside else (0, 0, 0))
        rows.append(row)
    return rows


def main():
    write("10136_level_meter_unlit.png", meter(False))
    write("10135_level_meter_lit.png", meter(True))
    write("10130_led_bar_unlit.png", led_column(False))
    write("10129_led_bar_lit.png", led_column(True))
    white = (255, 255, 255)
    write("10223_led_fader_knob.png", strip([knob_frame(40, 22, False, False, white),
                                             knob_frame(40, 22, True, False, white),
                                             knob_frame(40, 22, False, True, white),
                                             knob_frame(40, 22, True, True, white)]))
    write("10285_level_meter_symbols.png", symbols())
    write("10286_level_scale_labels.png", scale_labels())
    write("10268_level_popup_agc_button.png", strip([popup_button(False, False, True),
                                                     popup_button(True, False, True),
                                                     popup_button(False, True, True)]))
    write("10267_level_popup_close_button.png", strip([popup_button(False, False, False),
                                                       popup_button(True, False, False),
                                                       popup_button(False, True, False)]))
    write("10194_level_popup_button_mask.png", popup_mask(3))
    magenta = (255, 0, 255)
    write("9401_meter_fader_thumb.png", strip([knob_frame(12, 20, False, False, magenta),
                                              knob_frame(12, 20, True, False, magenta)]))


if __name__ == "__main__":
    main()
