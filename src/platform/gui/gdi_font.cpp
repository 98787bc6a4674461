/*
 * Converts between LogFont records and QFont, and reports character cells from the font file's
 * Windows metrics. WindowsMetricsOf reads ascent and descent from the OS/2 table; TextMetricsOf
 * uses them to report a cell and FontFromLogFont to find the em size for a wanted cell, so the two
 * agree up to rounding. Where the table gives nothing, both fall back to Qt's metrics. Heights
 * follow one rule throughout: negative is a character height, positive a cell height.
 */
#include "platform/gui/gdi_font.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform::gui {
namespace {

// Measuring size for the proportions of a face: large enough that rounding of the
// metrics does not matter.
constexpr int kReferencePixels = 200;

QFont::StyleHint StyleHintFromFamily(std::uint8_t pitchAndFamily)
{
    // The upper four bits hold the family; the pitch sits in the lowest two and is masked off.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return QFont::Serif;
    case FF_SWISS:
        return QFont::SansSerif;
    case FF_MODERN:
        return QFont::Monospace;
    case FF_SCRIPT:
        return QFont::Cursive;
    case FF_DECORATIVE:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

std::uint8_t FamilyFromStyleHint(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::Serif:
        return FF_ROMAN;
    case QFont::SansSerif:
        return FF_SWISS;
    case QFont::Monospace:
    // Both hints share one family, so a TypeWriter font comes back from a record as Monospace.
    case QFont::TypeWriter:
        return FF_MODERN;
    case QFont::Cursive:
        return FF_SCRIPT;
    case QFont::Decorative:
        return FF_DECORATIVE;
    default:
        return FF_DONTCARE;
    }
}

int RoundToInt(double value)
{
    // Clamping first keeps the result within an int, whatever the input's size.
    return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9)));
}

// usWinAscent and usWinDescent in font units per em: nothing when the face has no
// OS/2 table that holds them.
struct WindowsMetrics {
    double ascent = 0; // of one em
    double descent = 0;
    double emPixels = 0; // the size the font is drawn at
};

std::optional<WindowsMetrics> WindowsMetricsOf(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.unitsPerEm() <= 0)
        return std::nullopt;
    const QByteArray os2 = raw.fontTable("OS/2");
    constexpr int kWinAscentOffset = 74; // then usWinDescent at 76
    // Both values must be there in full: bytes 74 to 77, so at least 78 bytes.
    if (os2.size() < kWinAscentOffset + 4)
        return std::nullopt;
    // Font tables are big-endian: bytes 07 D0 read as 2000. The casts to unsigned char keep bytes
    // from 80 up from turning negative.
    const auto word = [&](int offset) {
        return static_cast<unsigned>(static_cast<unsigned char>(os2[offset])) << 8 |
               static_cast<unsigned char>(os2[offset + 1]);
    };
    const unsigned ascent = word(kWinAscentOffset);
    const unsigned descent = word(kWinAscentOffset + 2);
    // Two zeros would make a cell of no height, so they count as no metrics.
    if (ascent + descent == 0)
        return std::nullopt;
    // unitsPerEm is a floating-point value, so the division keeps its fraction: 1024 of 2048 units
    // is 0.5.
    return WindowsMetrics{ascent / raw.unitsPerEm(), descent / raw.unitsPerEm(), raw.pixelSize()};
}

} // namespace

GdiTextMetrics TextMetricsOf(const QFont& font)
{
    GdiTextMetrics metrics;
    if (const auto windows = WindowsMetricsOf(font)) {
        metrics.tmAscent = RoundToInt(windows->ascent * windows->emPixels);
        metrics.tmDescent = RoundToInt(windows->descent * windows->emPixels);
    } else {
        const QFontMetrics qt(font);
        metrics.tmAscent = qt.ascent();
        metrics.tmDescent = qt.descent();
    }
    // The sum of the rounded parts, so the three fields always agree. With 0.96 and 0.26 of an em
    // at 10 pixels, 10 + 3 gives 13, where rounding the sum 12.2 would give 12.
    metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
    return metrics;
}

QFont FontFromLogFont(const LogFont& record)
{
    QFont font;
    // An empty name leaves the application's default family in place.
    if (!record.lfFaceName.empty())
        font.setFamily(QString::fromStdString(record.lfFaceName));
    font.setStyleHint(StyleHintFromFamily(record.lfPitchAndFamily));
    font.setFixedPitch((record.lfPitchAndFamily & 0x03) == FIXED_PITCH);
    // Zero and below mean no particular weight and become normal; QFont takes weights from 1 to
    // 1000.
    const int weight = record.lfWeight <= 0 ? FW_NORMAL : std::min(record.lfWeight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    switch (record.lfQuality) {
    case NONANTIALIASED_QUALITY:
        font.setStyleStrategy(QFont::NoAntialias);
        break;
    case ANTIALIASED_QUALITY:
    case CLEARTYPE_QUALITY:
    case CLEARTYPE_NATURAL_QUALITY:
        font.setStyleStrategy(QFont::PreferAntialias);
        break;
    default:
        break;
    }

    // A character height is the em size, so it becomes the pixel size directly. A height of 0
    // matches neither branch and leaves the default size.
    if (record.lfHeight < 0) {
        font.setPixelSize(std::max(1, std::min(-record.lfHeight, 10000)));
    } else if (record.lfHeight > 0) {
        // A cell height: the em size is the share of the cell the face gives its characters.
        QFont reference = font;
        reference.setPixelSize(kReferencePixels);
        // Cell height per em, measured on a large copy with the same face and style. At 1.2, a
        // wanted cell of 24 gives 24 / 1.2 = 20 pixels.
        double cellPerEm = QFontMetricsF(reference).height() / kReferencePixels;
        if (const auto windows = WindowsMetricsOf(reference))
            cellPerEm = windows->ascent + windows->descent;
        const double cell = std::min(record.lfHeight, 10000);
        font.setPixelSize(std::max(1, RoundToInt(cellPerEm > 0 ? cell / cellPerEm : cell)));
    }

    // Has to follow the size, since the natural width depends on it. A wanted width of 9 where the
    // face averages 6 gives a stretch of 150 percent.
    if (record.lfWidth > 0) {
        const double natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(RoundToInt(record.lfWidth * 100.0 / natural), 1, 4000));
    }
    return font;
}

LogFont LogFontFromFont(const QFont& font, int dpiY)
{
    LogFont record;
    // A font set in points reports pixelSize as -1 and is converted with dpiY: 9 points at 96 DPI
    // give -12.
    if (font.pixelSize() > 0)
        record.lfHeight = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        record.lfHeight = -RoundToInt(font.pointSizeF() * dpiY / 72.0);
    const int stretch = font.stretch();
    // 0 means no stretch was asked for and 100 is the natural width; in both cases the record
    // keeps its default width.
    if (stretch > 0 && stretch != 100) {
        QFont natural = font;
        // Measured unstretched and then scaled, the reverse of FontFromLogFont: an average of 6 at
        // 150 percent gives 9.
        natural.setStretch(100);
        record.lfWidth = RoundToInt(QFontMetricsF(natural).averageCharWidth() * stretch / 100.0);
    }
    record.lfWeight = font.weight();
    record.lfItalic = font.italic() ? 1 : 0;
    record.lfUnderline = font.underline() ? 1 : 0;
    record.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // A QFont holds no character set, so the one in a record does not survive a trip through it.
    record.lfCharSet = DEFAULT_CHARSET;
    // The ClearType qualities come back as plain antialiasing, because FontFromLogFont maps them
    // to the same strategy.
    if (font.styleStrategy() & QFont::NoAntialias)
        record.lfQuality = NONANTIALIASED_QUALITY;
    else if (font.styleStrategy() & QFont::PreferAntialias)
        record.lfQuality = ANTIALIASED_QUALITY;
    record.lfPitchAndFamily = static_cast<std::uint8_t>((font.fixedPitch() ? FIXED_PITCH : DEFAULT_PITCH) |
                                                        FamilyFromStyleHint(font.styleHint()));
    record.lfFaceName = font.family().toStdString();
    return record;
}

int FontHeightFromPoints(int points, int dpi)
{
    const double magnitude = std::abs(static_cast<double>(points)) * std::max(dpi, 0) / 72.0;
    // The magnitude is not negative, so adding 0.5 and truncating rounds to nearest. The sign of
    // points is dropped: 10 and -10 at 96 DPI both give 13.33, hence -13.
    return -static_cast<int>(std::min(magnitude, 1e9) + 0.5);
}

} // namespace platform::gui
