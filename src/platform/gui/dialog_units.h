#pragma once
// Dialog units and the font they are measured with. A template gives positions in
// dialog units: a quarter of the font's average character width across, an
// eighth of its height down. The template font is made at a design resolution
// (96 DPI: 8 points become 11 pixels).
#include "platform/gui/dialog_template.h"
#include "platform/gui/gdi_font.h"

#include <QFont>
#include <QRect>
#include <QSize>

namespace platform::gui {

inline constexpr int kDesignDpi = 96;

struct DialogBaseUnits {
    int x = 0; // average character width: (width of "a..zA..Z" / 26 + 1) / 2
    int y = 0; // character cell height of the font (TextMetricsOf(font).tmHeight)

    // (int)(dlu * base / 4 + 0.5) across and (int)(dlu * base / 8 + 0.5) down, as
    // the dialog base's re-layout computes them.
    int ToPixelsX(int dlu) const;
    int ToPixelsY(int dlu) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;
    QSize ToPixels(int cx, int cy) const { return {ToPixelsX(cx), ToPixelsY(cy)}; }

    bool operator==(const DialogBaseUnits&) const = default;
};

// The base units of a font. Needs a running QGuiApplication (fonts are measured).
DialogBaseUnits BaseUnitsOf(const QFont& font);

// The font record a template's font is made with at `dpi`: height
// -(int)(points * dpi / 72 + 0.5), the template's weight and italic flag,
// DEFAULT_CHARSET, CLEARTYPE_NATURAL_QUALITY, the face.
LogFont TemplateFontRecord(const DialogFont& font, int dpi = kDesignDpi);
QFont TemplateFont(const DialogFont& font, int dpi = kDesignDpi);

} // namespace platform::gui
