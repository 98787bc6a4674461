#include "platform/gui/dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <unordered_map>

namespace platform::gui {
namespace {

int Scale(int dlu, int base, double share)
{
    // The template's 16-bit coordinates times a font size cannot overflow a double;
    // the clamp keeps an absurd font from making an out-of-range int.
    const double pixels = std::clamp(dlu * static_cast<double>(base) * share + 0.5, -1e9, 1e9);
    return static_cast<int>(pixels);
}

} // namespace

int DialogBaseUnits::ToPixelsX(int dlu) const
{
    return Scale(dlu, x, 0.25);
}
int DialogBaseUnits::ToPixelsY(int dlu) const
{
    return Scale(dlu, y, 0.125);
}

QRect DialogBaseUnits::ToPixels(int left, int top, int cx, int cy) const
{
    return QRect(ToPixelsX(left), ToPixelsY(top), ToPixelsX(cx), ToPixelsY(cy));
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    // Every dialog made from a template measures its font, and thirty unit
    // tiles make the same few dialogs again and again: a font is measured once.
    // The key holds the face the font resolves to, so a face registered later
    // is measured anew.
    thread_local std::unordered_map<QString, DialogBaseUnits> measured;
    const QString key = font.key() + QLatin1Char('\n') + QFontInfo(font).family();
    if (const auto known = measured.find(key); known != measured.end())
        return known->second;
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    const DialogBaseUnits units{(width / 26 + 1) / 2, TextMetricsOf(font).tmHeight};
    measured.emplace(key, units);
    return units;
}

LogFont TemplateFontRecord(const DialogFont& font, int dpi)
{
    LogFont record;
    record.lfHeight = FontHeightFromPoints(font.pointSize, dpi);
    record.lfWeight = font.weight;
    record.lfItalic = font.italic ? 1 : 0;
    record.lfCharSet = DEFAULT_CHARSET;
    record.lfQuality = CLEARTYPE_NATURAL_QUALITY;
    record.lfFaceName = font.face;
    return record;
}

QFont TemplateFont(const DialogFont& font, int dpi)
{
    return FontFromLogFont(TemplateFontRecord(font, dpi));
}

} // namespace platform::gui
