/*
 * Splits text into lines, then measures or paints them one character cell apart. LayOut cleans and
 * splits the text, WrapLine and WithEndEllipsis fit lines to a width, and CellOf gives the line
 * height. Widths come from Qt's font metrics, heights from the cell, so a text's height is its
 * line count times the cell. The overload with a writable rectangle stores the measured size there
 * for DT_CALCRECT and otherwise passes on to the one that paints.
 */
#include "platform/gui/draw_text.h"

#include "platform/gui/gdi_font.h"
#include "platform/gui/mnemonics.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The character cell as the system reports it; Qt's own metrics for a font it
// has no system metrics of.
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

// Greedy wrapping at blanks; a word wider than the line keeps a line of its own.
QStringList WrapLine(const QString& line, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString current;
    qsizetype pos = 0;
    while (pos < line.size()) {
        // A word takes its trailing blanks with it, so gaps inside a line survive; trimming before
        // measuring and storing keeps blanks at a break from counting towards the width.
        qsizetype end = pos;
        while (end < line.size() && line[end] != u' ')
            ++end;
        while (end < line.size() && line[end] == u' ')
            ++end;
        const QString word = line.mid(pos, end - pos);
        const QString candidate = current + word;
        // The check for an empty current line keeps a too wide first word from being preceded by
        // an empty line.
        if (!current.isEmpty() && metrics.horizontalAdvance(candidate.trimmed()) > width) {
            lines << current.trimmed();
            current = word;
        } else {
            current = candidate;
        }
        pos = end;
    }
    // Runs for an empty input line too, which gives one empty entry, so blank lines keep their
    // height.
    lines << current.trimmed();
    return lines;
}

QString WithEndEllipsis(const QString& line, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    const QString dots = QStringLiteral("...");
    QString kept = line;
    // When not even the dots fit, the loop ends with nothing kept and the dots are returned alone.
    while (!kept.isEmpty() && metrics.horizontalAdvance(kept + dots) > width) {
        kept.chop(1);
        // Removing the low half of a surrogate pair leaves the high half behind, which is no
        // character by itself, so it goes too.
        if (!kept.isEmpty() && kept.back().isHighSurrogate())
            kept.chop(1);
    }
    return kept + dots;
}

// The lines the text shows as. Wrapping needs a width; without one
// (wrapWidth < 0) lines break at line feeds only.
QStringList LayOut(std::string_view text, unsigned format, const QFontMetrics& metrics, int wrapWidth)
{
    QString string = ToQString(text);
    string.remove(u'\r');
    // The marks go before any wrapping or measuring, so they take up no width.
    if (!(format & DT_NOPREFIX))
        string = WithoutMnemonics(string);

    QStringList lines;
    // Returns before the wrapping below, so DT_WORDBREAK has no effect together with
    // DT_SINGLELINE.
    if (format & DT_SINGLELINE) {
        string.replace(u'\n', u' ');
        lines << string;
        return lines;
    }
    for (const QString& line : string.split(u'\n')) {
        if ((format & DT_WORDBREAK) && wrapWidth >= 0)
            lines << WrapLine(line, metrics, wrapWidth);
        else
            lines << line;
    }
    return lines;
}

QRect Measured(const QFont& font, std::string_view text, unsigned format, int wrapWidth)
{
    const QFontMetrics metrics(font);
    const QStringList lines = LayOut(text, format, metrics, wrapWidth);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Empty text still lays out as one empty line, so its height is one cell and its width 0.
    return QRect(0, 0, width, CellOf(font, nullptr) * static_cast<int>(lines.size()));
}

} // namespace

int DrawText(QPainter& painter, const QFont& font, std::string_view text, const QRect& rect, unsigned format)
{
    // The rectangle is const here, so only the height gets back to the caller. A width of 0 or
    // less means no wrapping limit.
    if (format & DT_CALCRECT)
        return Measured(font, text, format, rect.width() > 0 ? rect.width() : -1).height();

    const QFontMetrics metrics(font);
    const int width = rect.width();
    // A negative width is raised to 0, because LayOut would take it as a request not to wrap.
    QStringList lines = LayOut(text, format, metrics, std::max(width, 0));
    if (format & DT_END_ELLIPSIS) {
        for (QString& line : lines)
            line = WithEndEllipsis(line, metrics, width);
    }

    int ascent = 0;
    const int cell = CellOf(font, &ascent);
    // Worked out before the exit for an empty rectangle, so the caller gets the height even when
    // nothing is painted.
    const int height = cell * static_cast<int>(lines.size());
    int y = rect.top();
    if (format & DT_SINGLELINE) {
        // The shift rounds down where a division would round towards zero: a cell of 16 in a
        // height of 13 gives -3 >> 1 = -2, not -1. The horizontal centring below does the same.
        if (format & DT_VCENTER)
            y = rect.top() + ((rect.height() - cell) >> 1);
        else if (format & DT_BOTTOM)
            y = rect.top() + rect.height() - cell;
    }

    // Clipped to an empty rectangle nothing shows.
    if (!(format & DT_NOCLIP) && (rect.width() <= 0 || rect.height() <= 0))
        return height;
    painter.save();
    painter.setFont(font);
    // Intersecting keeps a clip the painter already had in force.
    if (!(format & DT_NOCLIP))
        painter.setClipRect(rect, Qt::IntersectClip);
    for (const QString& line : lines) {
        const int lineWidth = metrics.horizontalAdvance(line);
        int x = rect.left();
        if (format & DT_CENTER)
            x = rect.left() + ((width - lineWidth) >> 1);
        else if (format & DT_RIGHT)
            x = rect.left() + width - lineWidth;
        // QPainter places text by its base line, hence the ascent added to the top of the cell.
        if (!line.isEmpty())
            painter.drawText(QPoint(x, y + ascent), line);
        y += cell;
    }
    painter.restore();
    return height;
}

int DrawText(QPainter& painter, std::string_view text, QRect& rect, unsigned format)
{
    if (format & DT_CALCRECT) {
        const int wrapWidth = rect.width() > 0 ? rect.width() : -1;
        const QRect measured = Measured(painter.font(), text, format, wrapWidth);
        rect.setSize(measured.size());
        return measured.height();
    }
    return DrawText(painter, painter.font(), text, rect, format);
}

QRect MeasureText(const QFont& font, std::string_view text, unsigned format)
{
    // A wrap width of -1 turns wrapping off, so DT_WORDBREAK changes nothing here.
    return Measured(font, text, format, -1);
}

int TextCellHeight(const QFont& font, int* ascent)
{
    return CellOf(font, ascent);
}
