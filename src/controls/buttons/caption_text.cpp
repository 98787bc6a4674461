#include "controls/buttons/caption_text.h"

#include "platform/gui/gdi_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace captions {
namespace {

// Fonts of the captions are made as the system makes them for button faces.
constexpr std::uint8_t kOutStringPrecision = 3;
constexpr std::uint8_t kClipStrokePrecision = 2;

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int CellOf(const QFont& font, int* ascent)
{
    const platform::gui::GdiTextMetrics metrics = platform::gui::TextMetricsOf(font);
    if (metrics.tmHeight > 0) {
        if (ascent)
            *ascent = metrics.tmAscent;
        return metrics.tmHeight;
    }
    const QFontMetrics qt(font);
    if (ascent)
        *ascent = qt.ascent();
    return qt.height();
}

QString WithoutPrefixes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size())
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Greedy wrapping at blanks; a word wider than the line keeps a line of its own.
QStringList WrapLine(const QString& line, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString current;
    qsizetype pos = 0;
    while (pos < line.size()) {
        qsizetype end = pos;
        while (end < line.size() && line[end] != u' ')
            ++end;
        while (end < line.size() && line[end] == u' ')
            ++end;
        const QString word = line.mid(pos, end - pos);
        const QString candidate = current + word;
        if (!current.isEmpty() && metrics.horizontalAdvance(candidate.trimmed()) > width) {
            lines << current.trimmed();
            current = word;
        } else {
            current = candidate;
        }
        pos = end;
    }
    lines << current.trimmed();
    return lines;
}

QString WithEndEllipsis(const QString& line, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    const QString dots = QStringLiteral("...");
    QString kept = line;
    while (!kept.isEmpty() && metrics.horizontalAdvance(kept + dots) > width) {
        kept.chop(1);
        if (!kept.isEmpty() && kept.back().isHighSurrogate())
            kept.chop(1);
    }
    return kept + dots;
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
    return CellOf(font, nullptr);
}

int TextWidth(const QFont& font, std::u16string_view text)
{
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

QSize MeasureTextExtent(const QFont& font, std::string_view text)
{
    const QFontMetrics metrics(font);
    const QStringList lines = ToQString(text).split(u'\n');
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, LineHeight(font) * static_cast<int>(lines.size()));
}

int DrawText(QPainter& painter, const QFont& font, std::string_view text, const QRect& rect, unsigned format)
{
    QString string = ToQString(text);
    string.remove(u'\r');
    if (!(format & kDtNoPrefix))
        string = WithoutPrefixes(string);

    const QFontMetrics metrics(font);
    const int width = rect.width();
    QStringList lines;
    if (format & kDtSingleLine) {
        string.replace(u'\n', u' ');
        lines << string;
    } else {
        for (const QString& line : string.split(u'\n')) {
            if (format & kDtWordBreak)
                lines << WrapLine(line, metrics, width);
            else
                lines << line;
        }
    }
    if (format & kDtEndEllipsis) {
        for (QString& line : lines)
            line = WithEndEllipsis(line, metrics, width);
    }

    int ascent = 0;
    const int cell = CellOf(font, &ascent);
    const int height = cell * static_cast<int>(lines.size());
    int y = rect.top();
    if (format & kDtSingleLine) {
        if (format & kDtVCenter)
            y = rect.top() + ((rect.height() - cell) >> 1);
        else if (format & kDtBottom)
            y = rect.top() + rect.height() - cell;
    }

    // Clipped to an empty rectangle nothing shows.
    if (!(format & kDtNoClip) && (rect.width() <= 0 || rect.height() <= 0))
        return height;
    painter.save();
    painter.setFont(font);
    if (!(format & kDtNoClip))
        painter.setClipRect(rect, Qt::IntersectClip);
    for (const QString& line : lines) {
        const int lineWidth = metrics.horizontalAdvance(line);
        int x = rect.left();
        if (format & kDtCenter)
            x = rect.left() + ((width - lineWidth) >> 1);
        else if (format & kDtRight)
            x = rect.left() + width - lineWidth;
        if (!line.isEmpty())
            painter.drawText(QPoint(x, y + ascent), line);
        y += cell;
    }
    painter.restore();
    return height;
}

int DrawEmbossedText(QPainter& painter, const QFont& font, std::string_view text, const QRect& rect,
                     unsigned format, platform::gui::COLORREF colour)
{
    const int characterHeight = font.pixelSize() > 0 ? font.pixelSize() : LineHeight(font);
    const int d = std::abs(characterHeight) / 32 + 1;
    const QRect narrowed = rect.adjusted(2 * d, 0, -2 * d, 0);
    painter.save();
    painter.setPen(Qt::white);
    const int height = DrawText(painter, font, text, narrowed, format);
    painter.setPen(platform::gui::ColorFromColorRef(colour));
    DrawText(painter, font, text, narrowed.translated(-d, -d), format);
    painter.restore();
    return height;
}

void DrawDisabledText(QPainter& painter, const QFont& font, std::string_view text, QPoint topLeft)
{
    int ascent = 0;
    CellOf(font, &ascent);
    const QString string = ToQString(text);
    painter.save();
    painter.setFont(font);
    painter.setPen(platform::gui::ColorFromColorRef(platform::gui::GetSysColor(platform::gui::COLOR_BTNHIGHLIGHT)));
    painter.drawText(QPoint(topLeft.x() + 1, topLeft.y() + 1 + ascent), string);
    painter.setPen(platform::gui::ColorFromColorRef(platform::gui::GetSysColor(platform::gui::COLOR_BTNSHADOW)));
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + ascent), string);
    painter.restore();
}

} // namespace captions
