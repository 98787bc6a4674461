#!/usr/bin/env python3
"""Draws the two upright level meters of a line panel (-48..0 dB, 14 x 85):
- 10199 / 10201: the unlit and the lit picture of the TX meter;
- 10202 / 10200: the unlit and the lit picture of the RX meter.
28 segments of 12/7 dB, bottom up, each 2 px lit and a 1 px gap, inside a 1 px
dark frame; green up to -10 dB, amber to -4 dB,
red to 0 dB. The TX meter's low zone is a cooler green so the two read apart.
Run it from anywhere; it rewrites the PNG files beside itself."""
from draw_level_bitmaps import AMBER, FRAME, GAP, GREEN, RED, lit, mix, write

TX_GREEN = (24, 214, 150)


def unlit(colour, glow):
    """Dark glass of the segment's colour, light enough to read on a narrow meter."""
    dark = mix(colour, (0, 0, 0), 0.7)
    return mix(dark, mix(colour, (0, 0, 0), 0.55), glow)


def upright_meter(lit_picture, low):
    width, height, pitch, count = 14, 85, 3, 28
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            from_bottom = height - 2 - y
            if x in (0, width - 1) or y == 0 or from_bottom < 0 or from_bottom >= pitch * count:
                row.append(FRAME)
                continue
            segment, offset = divmod(from_bottom, pitch)
            if offset == pitch - 1:
                row.append(GAP)
                continue
            db = segment * 48.0 / count - 48
            colour = low if db < -10 else AMBER if db < -4 else RED
            glow = 1.0 - abs(x - (width - 1) / 2.0) / ((width - 2) / 2.0)
            row.append(lit(colour, glow) if lit_picture else unlit(colour, glow))
        rows.append(row)
    return rows


def main():
    write("10199_line_meter_tx_unlit.png", upright_meter(False, TX_GREEN))
    write("10201_line_meter_tx_lit.png", upright_meter(True, TX_GREEN))
    write("10202_line_meter_rx_unlit.png", upright_meter(False, GREEN))
    write("10200_line_meter_rx_lit.png", upright_meter(True, GREEN))


if __name__ == "__main__":
    main()
