/*
 * Makes fonts from a caption's font fields, and measures and draws text with them. Heights come
 * from TextCellHeight and widths from the horizontal advance of QFontMetrics. The disabled look
 * sets its baseline with the ascent of that same cell, so drawn text sits where the measured cell
 * is.
 */
#include "controls/buttons/caption_text.h"

#include "platform/gui/draw_text.h"
#include "platform/gui/gdi_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace captions {
namespace {

// Fonts of the captions are made as the system makes them for button faces.
constexpr std::uint8_t kOutStringPrecision = 3;
constexpr std::uint8_t kClipStrokePrecision = 2;

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QFont MakeFont(int height, int weight, std::uint8_t charset, std::string_view face)
{
    platform::gui::LogFont record;
    record.lfHeight = height;
    record.lfWeight = weight;
    record.lfCharSet = charset;
    record.lfOutPrecision = kOutStringPrecision;
    record.lfClipPrecision = kClipStrokePrecision;
    record.lfQuality = platform::gui::CLEARTYPE_QUALITY;
    record.lfFaceName.assign(face);
    return platform::gui::FontFromLogFont(record);
}

int LineHeight(const QFont& font)
{
    return TextCellHeight(font);
}

int TextWidth(const QFont& font, std::u16string_view text)
{
    // char16_t and QChar are both 16 bits wide, so the units are taken over without conversion.
    const QString string(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
    return QFontMetrics(font).horizontalAdvance(string);
}

int TextWidth(const QFont& font, std::string_view text)
{
    return QFontMetrics(font).horizontalAdvance(ToQString(text));
}

QSize TextExtent(const QFont& font, std::string_view text)
{
    return QSize(TextWidth(font, text), LineHeight(font));
}

void DrawDisabledText(QPainter& painter, const QFont& font, std::string_view text, QPoint topLeft)
{
    int ascent = 0;
    // drawText at a point expects the baseline, while callers give the top left of the cell; the
    // ascent bridges the two.
    TextCellHeight(font, &ascent);
    const QString string = ToQString(text);
    painter.save();
    painter.setFont(font);
    // The highlight has to come first: the shadow text, one pixel up and left, must cover it where
    // the two overlap.
    painter.setPen(platform::gui::ColorFromColorRef(platform::gui::GetSysColor(platform::gui::COLOR_BTNHIGHLIGHT)));
    painter.drawText(QPoint(topLeft.x() + 1, topLeft.y() + 1 + ascent), string);
    painter.setPen(platform::gui::ColorFromColorRef(platform::gui::GetSysColor(platform::gui::COLOR_BTNSHADOW)));
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + ascent), string);
    painter.restore();
}

} // namespace captions
