#pragma once
// Small drawing effects of the dialogs: embossed text and lighter shades of a colour.
#include "platform/gui/colour.h"

#include <QRect>

#include <string_view>

class QPainter;

// Draws the text twice: in white, then d pixels up and left in the colour, with
// d = |character height of the painter's font| / 32 + 1 and the rectangle
// narrowed by 2d on each side. Returns the height of the first drawing. The
// painter's pen and background mode are kept.
int DrawEmbossedText(QPainter& painter, std::string_view text, const QRect& rect, unsigned format,
                     platform::gui::COLORREF colour);

// The colour with its lightness (packed HLS, 0..255) moved by delta and held
// within 0..255; hue and saturation stay.
platform::gui::COLORREF AdjustColorLightness(platform::gui::COLORREF colour, int delta);
