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
    magenta = (255, 0, 255)
    write("9401_meter_fader_thumb.png", strip([knob_frame(12, 20, False, False, magenta),
                                              knob_frame(12, 20, True, False, magenta)]))


if __name__ == "__main__":
    main()
