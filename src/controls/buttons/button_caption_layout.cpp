/*
 * Positions a caption inside a button cell whose origin is (0, 0), choosing the routine by record
 * type and, for type 0, by line count. The routines here fit a text to the cell width first and
 * then measure it, because the position depends on the font and text that remain after fitting.
 * They only read the record; the general layout, used for the remaining types, works on a copy.
 */
#include "controls/buttons/button_caption_layout.h"

#include "controls/buttons/caption_text.h"
#include "controls/buttons/image_list.h"
#include "platform/gui/draw_text.h"

#include <QString>

#include <algorithm>

using namespace captions;

namespace {

constexpr int kMargin = 6;
constexpr int kShrinkWeight = 700;
// DT_NOPREFIX in both formats keeps an ampersand in a caption as a plain character instead of
// underlining the next one.
constexpr unsigned kOneLineFormat = DT_CENTER | DT_NOPREFIX;
constexpr unsigned kLineFormat = DT_CENTER | DT_VCENTER | DT_NOPREFIX;

int Half(int value)
{
    // The shift rounds down for negative odd values too: -3 gives -2, where a division by 2 would
    // give -1.
    return value >> 1;
}

bool IsWingdings(std::string_view face)
{
    // The whole name must match apart from case, so "WINGDINGS" counts but "Wingdings 2" does not.
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()))
               .compare(QStringLiteral("Wingdings"), Qt::CaseInsensitive) == 0;
}

QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// A line fitted in its font, or the font unchanged when the line fits.
FittedLine Fit(std::string_view line, int height, int weight, std::uint8_t charset, std::string_view face,
               int shrinkWeight, int cellWidth)
{
    return FitLineByShrinking(line, height, weight, charset, face, shrinkWeight, kMargin, cellWidth);
}

void DrawOneLine(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& cell, bool disabled)
{
    const QFont font = MakeFont(record.mainHeight, record.mainWeight, record.mainCharset, record.mainFace);
    // Only the part before the first line feed is drawn; without one, find gives npos and substr
    // keeps the whole text.
    std::string text(std::string_view(record.mainText).substr(0, record.mainText.find('\n')));
    if (TextWidth(font, text) + kMargin > cell.width()) {
        // Characters go while the rest with "..." is not narrower than the cell.
        text = ShortenWithEllipsis(font, text, cell.width(), 1, false);
    }
    // A record that never had its text set counts no lines; it is placed as one.
    const int lines = std::max<int>(record.lineCount, 1);
    // Only the disabled text needs x, since it is placed by a point; the enabled text is centred
    // across the cell by DT_CENTER.
    const int x = Half(cell.width()) - Half(TextWidth(font, text));
    const int y = Half(cell.height()) - Half(lines * LineHeight(font));
    if (disabled)
        canvas.DisabledText(font, text, QPoint(x, y));
    else
        canvas.Text(font, text, Edges(0, y, cell.width(), cell.height()), kOneLineFormat, false);
}

void DrawLines(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& cell, bool disabled)
{
    const std::vector<std::string> lines = CaptionLines(record);
    const int n = static_cast<int>(lines.size());
    const int g = cell.height() / 3;
    const bool wingdings = IsWingdings(record.mainFace);
    for (int i = 0; i < n; ++i) {
        const FittedLine line = Fit(lines[static_cast<std::size_t>(i)], record.mainHeight, record.mainWeight,
                                    record.mainCharset, record.mainFace, kShrinkWeight, cell.width());
        // Measured after fitting, because a shrunk line is lower than the record's font would make
        // it.
        const int cy = LineHeight(line.font);
        int y = 0;
        if (i == 0)
            y = wingdings ? Half(cell.height() - g) - Half(cy) - 3 : Half(cell.height()) - Half(cy * n);
        else
            y = wingdings ? Half(cell.height() - g) - Half(cy) + g + 3 : cy * i - Half(cy * n) + Half(cell.height());
        if (disabled)
            canvas.DisabledText(line.font, line.text,
                                QPoint(Half(cell.width()) - Half(TextWidth(line.font, line.text)), y));
        else
            canvas.Text(line.font, line.text, Edges(0, y, cell.width(), y + cy), kLineFormat, false);
    }
}

void DrawMainAndSub(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& cell)
{
    const int g = cell.height() / 3;
    for (int i = 0; i < 2; ++i) {
        const bool main = i == 0;
        const std::string& face = main ? record.mainFace : record.subFace;
        const int weight = main ? record.mainWeight : record.subWeight;
        // Each text passes its own weight as the shrink weight, so a smaller font keeps its weight
        // here instead of turning bold as in DrawLines.
        const FittedLine line =
            Fit(main ? record.mainText : record.subText, main ? record.mainHeight : record.subHeight, weight,
                main ? record.mainCharset : record.subCharset, face, weight, cell.width());
        const int cy = LineHeight(line.font);
        int y = 0;
        // Both branches centre the texts on the thirds and differ only in rounding: a cell 62 high
        // has g = 20, which puts the main text's centre at 21 for Wingdings and at 20 otherwise.
        if (IsWingdings(face))
            y = Half(cell.height() - g) - Half(cy) + (main ? 0 : g);
        else
            y = (main ? g : 2 * g) - Half(cy);
        canvas.Text(line.font, line.text, Edges(0, y, cell.width(), y + cy), kLineFormat, false);
    }
}

} // namespace

void DrawButtonCaption(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& cell, bool disabled,
                       const controls::ImageList* overlay)
{
    switch (record.type) {
    case 0:
        if (record.lineCount <= 1)
            DrawOneLine(canvas, record, cell, disabled);
        else
            DrawLines(canvas, record, cell, disabled);
        return;
    case 1:
        DrawMainAndSub(canvas, record, cell);
        return;
    default: {
        const bool withImages = overlay && !overlay->IsEmpty();
        const QSize imageSize = withImages ? overlay->CellSize() : QSize();
        // DrawCaption may shorten the text of the record it is given, so it gets a copy and the
        // caller's record keeps the full caption.
        CCaptionDescriber copy = record;
        DrawCaption(canvas, copy, QRect(QPoint(0, 0), cell), disabled, true, withImages ? overlay : nullptr,
                    withImages ? &imageSize : nullptr);
        return;
    }
    }
}
