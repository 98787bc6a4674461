/*
 * Paints text over a white copy of itself, and shifts a colour's lightness by way of its packed
 * HLS form. The two functions share no state.
 */
#include "platform/gui/drawing_effects.h"

#include "platform/gui/colour.h"
#include "platform/gui/colour_hls.h"
#include "platform/gui/draw_text.h"
#include "platform/gui/gdi_font.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

int DrawEmbossedText(QPainter& painter, std::string_view text, const QRect& rect, unsigned format,
                     platform::gui::COLORREF colour)
{
    const int fontHeight = std::abs(platform::gui::LogFontFromFont(painter.font()).lfHeight);
    // Integer division: heights below 32 give 1, 32 to 63 give 2. It is at least 1, so the two
    // copies do not coincide.
    const int d = fontHeight / 32 + 1;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // The margin keeps the second copy, shifted d to the left, within the width of rect.
    QRect area = rect.adjusted(2 * d, 0, -2 * d, 0);
    painter.setPen(QColor(Qt::white));
    const int height = DrawText(painter, text, area, format);
    area.translate(-d, -d);
    painter.setPen(platform::gui::ColorFromColorRef(colour));
    DrawText(painter, text, area, format);
    painter.restore();
    return height;
}

platform::gui::COLORREF AdjustColorLightness(platform::gui::COLORREF colour, int delta)
{
    const std::uint32_t hls = RgbToHls(colour);
    // Held within a byte: a darker shade must not spill into hue or saturation.
    const int lightness = std::clamp(static_cast<int>((hls >> 8) & 0xFF) + delta, 0, 255);
    // Lightness sits in bits 8 to 15: 250 moved by 20 is stored as 255, and the mask leaves the
    // other bits alone.
    return HlsToRgb((hls & ~0xFF00u) | static_cast<std::uint32_t>(lightness) << 8);
}
