/*
 * Lays out and paints button captions made of text lines, inline images and symbol characters. The
 * record's Draw and DrawScaled wrap the painter in a canvas, and a switch on the record's type
 * picks the routine that chooses fonts, measures the text, computes rectangles and sends them to
 * the canvas. Draw starts from the font heights stored in the record and can shrink, wrap or
 * shorten text that is too wide, while DrawScaled derives the height from a reference size and the
 * target rectangle. Measuring has to come before placing, because rows and lines are centred by
 * their measured size.
 */
#include "controls/buttons/caption_layout.h"

#include "controls/buttons/caption_markers.h"
#include "controls/buttons/caption_text.h"
#include "controls/buttons/image_list.h"
#include "controls/drawing/bitmap_resample.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/draw_text.h"
#include "platform/gui/drawing_effects.h"
#include "platform/gui/font_utils.h"
#include "platform/utf.h"

#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>

using namespace captions;

namespace {

// Width in pixels that the fit checks of the unscaled drawing keep free. In a rectangle 100 wide,
// shrinking aims at a text of at most 90.
constexpr int kFitMargin = 10;
// Taken off the rectangle before a font scale is computed, so a rectangle of 106 by 41 offers 100
// by 40 to the text.
constexpr int kScaledMarginX = 6;
constexpr int kScaledMarginY = 1;
constexpr unsigned kTypeZeroOneLine = DT_CENTER | DT_NOPREFIX;                               // 0x801
constexpr unsigned kTypeZeroLines = DT_CENTER | DT_VCENTER | DT_NOPREFIX;                    // 0x805
constexpr unsigned kTwoLineDefault = DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS; // 0x8805
constexpr unsigned kTwoLineWithSymbols = DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;         // 0x8804
// Inline segments are not centred by default: each one has to start exactly at the x that the row
// has reached.
constexpr unsigned kSegmentDefault = DT_NOPREFIX;                                            // 0x800
constexpr unsigned kWrapped = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;                        // 0x811
constexpr unsigned kWrappedWithSymbols = DT_NOPREFIX | DT_END_ELLIPSIS;                      // 0x8800

QRect Edges(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive here, whereas QRect::right() is left + width - 1. Edges(10,
    // 0, 30, 5) is 20 wide and its right() is 29, which is why callers pass rect.right() + 1 to
    // cover the full width.
    return QRect(left, top, right - left, bottom - top);
}

int Half(int value)
{
    // The shift rounds down for negative values too: Half(-3) is -2, while -3 / 2 would be -1.
    // Negative values arise when the rectangle is smaller than its margins or shares.
    return value >> 1;
}

unsigned FormatOr(std::int32_t flags, unsigned fallback)
{
    // Flags of 0 count as not set, so a record cannot ask for a format of 0 through them.
    return flags != 0 ? static_cast<unsigned>(flags) : fallback;
}

int StepTowardsZero(int height)
{
    return height < 0 ? height + 1 : (height > 0 ? height - 1 : 0);
}

// The next height to try while a text `width` wide must shrink to `target`:
// one step towards 0, not below `floor`. From a large height it jumps to one
// that still leaves the text a quarter too wide (widths grow about in step
// with the height), so a record of a huge height does not cost thousands of
// fonts; the steps after the jump find the same height one at a time would.
int NextShrinkHeight(int height, int width, int target, int floor)
{
    const int magnitude = std::abs(height);
    if (target < 0 && floor == 0)
        return 0; // nothing fits: every step would end at 0
    if (magnitude > 64 && width > 0 && target > 0) {
        // With height -400, width 1000, target 100 and floor 9 the guess is 400 * 100 * 5 / 4000 +
        // 1 = 51, so -51 is returned and the next calls go down one at a time. The product is
        // formed in long long because a huge height times the target could overflow an int.
        const long long guess =
            std::max<long long>(static_cast<long long>(magnitude) * target * 5 / (4LL * width) + 1, floor);
        // The jump is taken when it gets further than a single step. For a text less than about a
        // quarter too wide the guess would not lie below the present height, and using it would
        // stop the search from advancing.
        if (guess < magnitude - 1)
            return height < 0 ? -static_cast<int>(guess) : static_cast<int>(guess);
    }
    return StepTowardsZero(height);
}

bool IsWingdings(std::string_view face)
{
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()))
               .compare(QStringLiteral("Wingdings"), Qt::CaseInsensitive) == 0;
}

std::string_view FirstLine(std::string_view text)
{
    // Without a line break find returns npos and the whole text is taken. The result is a view
    // into the argument, so a caller that is going to change that text must copy the line first,
    // as DrawTypeZero does.
    return text.substr(0, text.find('\n'));
}

std::string Utf8(std::u16string_view text)
{
    return platform::Utf16ToUtf8(text);
}

// A symbol font's character as text (codes beyond 0xFFFF as a surrogate pair).
std::string SymbolText(int code)
{
    std::u16string units;
    const auto value = static_cast<char32_t>(code);
    if (value >= 0x10000) {
        // For code 0x1F600 the offset is 0xF600: its upper bits 0x3D give the unit 0xD83D and its
        // lower ten bits 0x200 give 0xDE00.
        units += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(value);
    }
    return Utf8(units);
}

QFont MainFont(const CCaptionDescriber& record, int height)
{
    return MakeFont(height, record.mainWeight, record.mainCharset, record.mainFace);
}

QFont SymbolFont(const CCaptionDescriber& record, int height)
{
    return MakeFont(height, record.symbolWeight, record.symbolCharset, record.symbolFace);
}

// The symbol font's height for a main font scaled from the record's main height.
int ScaledSymbolHeight(const CCaptionDescriber& record, int scaledMainHeight)
{
    // A main height of 0 gives no ratio to scale by, so the symbol keeps its own height. Otherwise
    // the two fonts keep their proportion: symbol height -20 with main height -16 scaled to -8
    // gives -10.
    if (record.mainHeight == 0)
        return record.symbolHeight;
    return MulDiv(record.symbolHeight, scaledMainHeight, record.mainHeight);
}

// The room one inline symbol takes: the size of "X" in the symbol font, wide
// enough for the line's own symbols too. A symbol font may lack "X" (its width
// then comes from another face), and a symbol wider than its room would be cut
// off and push the text after it out of its rectangle.
QSize SymbolCell(const QFont& symbolFont, const CaptionMarkers& markers)
{
    QSize cell = TextExtent(symbolFont, "X");
    for (std::size_t i = 0; i < markers.count; ++i)
        cell.setWidth(std::max(cell.width(), TextWidth(symbolFont, SymbolText(markers.markers[i].code))));
    return cell;
}

// A line of text segments and inline items (images or symbols) drawn left to
// right from x: each segment in (x, top, x + remaining, bottom), each item by
// the callback, which returns the room it took.
class InlineRow {
public:
    // The row keeps references to the canvas and the font, so both must outlive it. Its x grows by
    // the same amount as its remaining room shrinks, which keeps the right edge x + remaining
    // fixed: starting at 100 with 60 left, a segment 25 wide leads to 125 with 35 left, and the
    // edge stays at 160.
    InlineRow(CaptionCanvas& canvas, const QFont& font, unsigned format, bool embossed, int x, int remaining)
        : m_canvas(canvas), m_font(font), m_format(format), m_embossed(embossed), m_x(x), m_remaining(remaining)
    {
    }

    template <typename ItemDrawer, typename RectOf>
    void Draw(const CaptionMarkers& markers, ItemDrawer&& drawItem, RectOf&& segmentRect)
    {
        // Marker positions are applied as indices into UTF-16 units, so the text is converted
        // before it is cut. Indexing the UTF-8 bytes would cut in the wrong place after the first
        // non-ASCII character.
        const std::u16string text = platform::Utf8ToUtf16(markers.text);
        std::size_t current = 0;
        for (std::size_t i = 0; i < markers.count; ++i) {
            const CaptionMarker& marker = markers.markers[i];
            // A position past the end is treated as the end. Two markers at the same position have
            // no text between them, so their items are drawn side by side.
            const std::size_t position = std::min(marker.position, text.size());
            if (position > current) {
                Segment(std::u16string_view(text).substr(current, position - current), segmentRect);
                current = position;
            }
            const int advance = drawItem(marker, m_x, m_remaining);
            m_x += advance;
            m_remaining -= advance;
        }
        if (current < text.size())
            Segment(std::u16string_view(text).substr(current), segmentRect);
    }

private:
    template <typename RectOf>
    void Segment(std::u16string_view segment, RectOf&& segmentRect)
    {
        const std::string utf8 = Utf8(segment);
        m_canvas.Text(m_font, utf8, segmentRect(m_x, m_remaining), m_format, m_embossed);
        // The row moves on by the measured width of the segment, not by its rectangle, which
        // reaches to the end of the row.
        const int width = TextWidth(m_font, segment);
        m_x += width;
        m_remaining -= width;
    }

    CaptionCanvas& m_canvas;
    const QFont& m_font;
    unsigned m_format;
    bool m_embossed;
    int m_x;
    int m_remaining;
};

// Vertical place of line 0 or 1 of the two-line types (1 and 4).
int TwoLineTop(int line, const QRect& rect, int lineHeight, bool wingdings)
{
    const int top = rect.top();
    const int h = rect.height();
    const int g = h / 3;
    if (line == 0)
        return wingdings ? top + Half(h - g) - Half(lineHeight) : top + g - Half(lineHeight);
    return wingdings ? top + Half(h - g) - Half(lineHeight) + g : top + 2 * g - Half(lineHeight);
}

// Vertical place of line i of n lines of type 0.
int LinesTop(int line, int lines, const QRect& rect, int lineHeight, bool wingdings)
{
    // Ordinary lines form one block centred in the rectangle: three lines of 16 in a height of 60
    // start at 6, 22 and 38. A Wingdings face uses thirds of the height with 3 extra pixels of
    // spread each way, so two such lines start at 9 and 35.
    const int top = rect.top();
    const int h = rect.height();
    const int g = h / 3;
    if (line == 0)
        return wingdings ? top + Half(h - g) - Half(lineHeight) - 3 : top + Half(h) - Half(lineHeight * lines);
    return wingdings ? top + Half(h - g) - Half(lineHeight) + g + 3
                     : top + Half(h) + lineHeight * line - Half(lineHeight * lines);
}

int EffectiveLineCount(const CCaptionDescriber& record)
{
    // A record that never had its text set counts no lines; it is placed as one.
    return std::max<int>(record.lineCount, 1);
}

void DrawOneLine(CaptionCanvas& canvas, const CCaptionDescriber& record, const QFont& font, std::string_view text,
                 const QRect& rect, bool disabled)
{
    // The default format has no DT_VCENTER, so this y alone sets the vertical place of the line.
    // With height 30 and line height 16 it is 7 below the top.
    const int y = rect.top() + Half(rect.height()) - Half(EffectiveLineCount(record) * LineHeight(font));
    canvas.Text(font, text, Edges(rect.left(), y, rect.right() + 1, y + rect.height()),
                FormatOr(record.mainFlags, kTypeZeroOneLine), disabled);
}

void DrawLines(CaptionCanvas& canvas, const CCaptionDescriber& record, const std::vector<std::string>& lines,
               const std::vector<QFont>& fonts, const QRect& rect, bool disabled)
{
    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        const int cy = LineHeight(fonts[static_cast<std::size_t>(i)]);
        const bool wingdings = IsWingdings(i == 0 ? record.mainFace : record.subFace);
        const int y = LinesTop(i, n, rect, cy, wingdings);
        canvas.Text(fonts[static_cast<std::size_t>(i)], lines[static_cast<std::size_t>(i)],
                    Edges(rect.left(), y, rect.right() + 1, y + cy), FormatOr(record.mainFlags, kTypeZeroLines),
                    disabled);
    }
}

struct ImageRowGeometry {
    int x;
    int total;
    int imageTop;
    int textTop;
};

void DrawImageRow(CaptionCanvas& canvas, const CCaptionDescriber& record, const CaptionMarkers& markers,
                  const QFont& font, const QRect& rect, bool disabled, const controls::ImageList& images,
                  const QSize& imageSize)
{
    const int textHeight = LineHeight(font);
    // Markers whose index is below 0 draw nothing and take no room.
    int drawn = 0;
    for (std::size_t i = 0; i < markers.count; ++i)
        drawn += markers.markers[i].code >= 0 ? 1 : 0;
    // This sum must agree with what the image callback returns below, or the row is no longer
    // centred. With images 16 wide, a text of 40 and two markers, one of them with index -1, the
    // total is 56.
    const int total = imageSize.width() * drawn + TextWidth(font, markers.text);
    const int x = rect.left() + Half(rect.width()) - Half(total);
    // Image and text are each centred on the middle of the rectangle, so their different heights
    // do not shift one another.
    const int imageTop = rect.top() + Half(rect.height()) - Half(imageSize.height());
    const int textTop = rect.top() + Half(rect.height()) - Half(textHeight);
    InlineRow row(canvas, font, FormatOr(record.mainFlags, kSegmentDefault), disabled, x, total);
    row.Draw(
        markers,
        [&](const CaptionMarker& marker, int atX, int) {
            if (marker.code < 0)
                return 0;
            canvas.Image(images, marker.code, QPoint(atX, imageTop));
            return imageSize.width();
        },
        [&](int atX, int remaining) { return Edges(atX, textTop, atX + remaining, textTop + textHeight); });
}

void DrawSymbolRow(CaptionCanvas& canvas, const CCaptionDescriber& record, const CaptionMarkers& markers,
                   const QFont& font, const QFont& symbolFont, const QRect& rect, bool disabled)
{
    const QSize textSize = TextExtent(font, markers.text);
    const QSize cell = SymbolCell(symbolFont, markers);
    // Each marker is given the width of the cell, which is at least as wide as the widest symbol
    // of the line. The callback then advances by the symbol's own width, so a narrow symbol leaves
    // no gap before the text that follows it.
    const int total = cell.width() * static_cast<int>(markers.count) + textSize.width();
    const int x = rect.left() + Half(rect.width()) - Half(total);
    const int symbolTop = rect.top() + Half(rect.height()) - Half(cell.height());
    const int textTop = rect.top() + Half(rect.height()) - Half(textSize.height());
    const unsigned format = FormatOr(record.mainFlags, kSegmentDefault);
    InlineRow row(canvas, font, format, disabled, x, total);
    row.Draw(
        markers,
        [&](const CaptionMarker& marker, int atX, int) {
            const std::string symbol = SymbolText(marker.code);
            canvas.Text(symbolFont, symbol, Edges(atX, symbolTop, atX + cell.width(), symbolTop + cell.height()),
                        format, disabled);
            return TextWidth(symbolFont, symbol);
        },
        [&](int atX, int remaining) { return Edges(atX, textTop, atX + remaining, textTop + textSize.height()); });
}

// One line of type 4 once its font and format are settled.
void DrawSymbolLine(CaptionCanvas& canvas, const CaptionMarkers& markers, const QFont& font, const QFont& symbolFont,
                    unsigned format, int line, bool wingdings, const QRect& rect, bool disabled)
{
    const QSize textSize = MeasureText(font, markers.text, DT_NOPREFIX).size();
    const QSize cell = SymbolCell(symbolFont, markers);
    // A format that breaks words may need a second line, so the block is placed with twice the
    // height. For a text height of 10 it counts as 20 and starts 5 pixels higher than a single
    // line would.
    const int lineHeight = (format & DT_WORDBREAK) ? textSize.height() * 2 : textSize.height();
    const int y = TwoLineTop(line, rect, lineHeight, wingdings);
    // The symbol is centred on the middle of its text line, not on the rectangle, because two
    // lines share that rectangle.
    const int symbolTop = y + Half(lineHeight) - Half(cell.height());
    const int total = cell.width() * static_cast<int>(markers.count) + textSize.width();
    const int x = rect.left() + Half(rect.width()) - Half(total);
    InlineRow row(canvas, font, format, disabled, x, total);
    row.Draw(
        markers,
        [&](const CaptionMarker& marker, int atX, int remaining) {
            const std::string symbol = SymbolText(marker.code);
            canvas.Text(symbolFont, symbol,
                        ClampRectInside(Edges(atX, symbolTop, atX + remaining, symbolTop + cell.height()), rect),
                        format, disabled);
            return TextWidth(symbolFont, symbol);
        },
        [&](int atX, int remaining) { return ClampRectInside(Edges(atX, y, atX + remaining, y + lineHeight), rect); });
}

// Holds a view and a reference into the record instead of copies, so it must not outlive the
// record, and the record's texts must stay unchanged while it is in use.
struct TwoLineText {
    std::string_view text;
    const std::string& face;
    int height;
    int weight;
    std::uint8_t charset;
    std::int32_t flags;
};

TwoLineText LineOf(const CCaptionDescriber& record, int line)
{
    if (line == 0)
        return {record.mainText,   record.mainFace,    record.mainHeight,
                record.mainWeight, record.mainCharset, record.mainFlags};
    return {record.subText, record.subFace, record.subHeight, record.subWeight, record.subCharset, record.subFlags};
}

// ---- Draw, by type ----

void DrawTypeZero(CaptionCanvas& canvas, CCaptionDescriber& record, const QRect& rect, bool disabled, bool fitText)
{
    // This is the one drawing routine that changes the record, which is why Draw takes it without
    // const. A single line that is too wide is shortened with its height kept, while several lines
    // are shrunk, each on its own.
    const int w = rect.width();
    if (record.lineCount <= 1) {
        const QFont font = MainFont(record, record.mainHeight);
        std::string line(FirstLine(record.mainText));
        if (fitText && w < TextWidth(font, line) + kFitMargin) {
            // The margin is part of the cut, so the kept text fits the next time.
            line = ShortenWithEllipsis(font, line, w, kFitMargin, IsSymbolFontInstalled(record.mainFace));
            // The shortened line replaces the whole main text, so later draws start from it, even
            // in a wider rectangle.
            record.mainText = line;
        }
        DrawOneLine(canvas, record, font, line, rect, disabled);
        return;
    }
    std::vector<std::string> lines = CaptionLines(record);
    std::vector<QFont> fonts;
    for (std::string& line : lines) {
        // Each line starts again from the record's full height, so a long line does not make the
        // short ones smaller.
        QFont font = MainFont(record, record.mainHeight);
        if (fitText && TextWidth(font, line) + kFitMargin >= w) {
            // The weight 700 applies to the shrunken font; a line that fits once it is cut to its
            // last word gets the record's own weight back. The result goes into the local lines,
            // so the record's text is kept.
            FittedLine fitted = FitLineByShrinking(line, record.mainHeight, record.mainWeight, record.mainCharset,
                                                   record.mainFace, 700, kFitMargin, w);
            line = std::move(fitted.text);
            font = fitted.font;
        }
        fonts.push_back(font);
    }
    DrawLines(canvas, record, lines, fonts, rect, disabled);
}

void DrawTypeOne(CaptionCanvas& canvas, const CCaptionDescriber& record, const QRect& rect, bool fitText)
{
    const int w = rect.width();
    for (int line = 0; line < 2; ++line) {
        const TwoLineText part = LineOf(record, line);
        unsigned format = FormatOr(part.flags, kTwoLineDefault);
        int height = part.height;
        QFont font = MakeFont(height, part.weight, part.charset, part.face);
        if (fitText && TextWidth(font, part.text) + kFitMargin >= w) {
            // The height walks down to 9 at the least, whatever its sign. The test before the loop
            // also lets in a text that exactly fills the room, and such a text keeps its height
            // because the loop asks for strictly more.
            for (int width = TextWidth(font, part.text); std::abs(height) > 9 && width + kFitMargin > w;
                 width = TextWidth(font, part.text)) {
                height = NextShrinkHeight(height, width, w - kFitMargin, 9);
                font = MakeFont(height, part.weight, part.charset, part.face);
            }
            // A line whose height has come down to 9 is wrapped over two rows, even if it would
            // just fit on one at that size.
            if (std::abs(height) < 10)
                format = kWrapped;
        }
        const int lineHeight = (format & DT_WORDBREAK) ? LineHeight(font) * 2 : LineHeight(font);
        const int y = TwoLineTop(line, rect, lineHeight, IsWingdings(part.face));
        // Type 1 keeps its colours when disabled.
        canvas.Text(font, part.text, Edges(rect.left() + 1, y, rect.right(), y + lineHeight), format, false);
    }
}

void DrawTypeTwo(CaptionCanvas& canvas, const CCaptionDescriber& record, const QRect& rect, bool disabled,
                 const controls::ImageList* images, const QSize* imageSize, int height)
{
    const CaptionMarkers markers = ExtractImageMarkers(FirstLine(record.mainText));
    const QFont font = MainFont(record, height);
    // Without both the list and the image size no image can be placed, so the text is drawn alone
    // as a centred line, with its markers already taken out.
    if (!images || !imageSize) {
        DrawOneLine(canvas, record, font, markers.text, rect, disabled);
        return;
    }
    DrawImageRow(canvas, record, markers, font, rect, disabled, *images, *imageSize);
}

void DrawTypeFour(CaptionCanvas& canvas, const CCaptionDescriber& record, const QRect& rect, bool disabled,
                  bool fitText)
{
    const int w = rect.width();
    const QFont symbolFont = SymbolFont(record, record.symbolHeight);
    for (int line = 0; line < 2; ++line) {
        const TwoLineText part = LineOf(record, line);
        const CaptionMarkers markers = ExtractSymbolMarkers(part.text);
        // The symbol font keeps its height while the text shrinks, so the room for the symbols is
        // constant and is taken off the target. In a rectangle 100 wide with two symbols in cells
        // of 12, the text must come down to 66.
        const int symbols = SymbolCell(symbolFont, markers).width() * static_cast<int>(markers.count);
        unsigned format = FormatOr(part.flags, markers.count ? kTwoLineWithSymbols : kTwoLineDefault);
        int height = part.height;
        QFont font = MakeFont(height, part.weight, part.charset, part.face);
        int width = MeasureText(font, markers.text, DT_NOPREFIX).size().width();
        if (fitText && width + kFitMargin + symbols >= w) {
            while (std::abs(height) > 9 && width + symbols + kFitMargin > w) {
                height = NextShrinkHeight(height, width, w - symbols - kFitMargin, 9);
                font = MakeFont(height, part.weight, part.charset, part.face);
                width = MeasureText(font, markers.text, DT_NOPREFIX).size().width();
            }
            // Unlike type 1, the format changes here when the text is still too wide at height 9,
            // so a line that fits at that size stays as it was. With symbols in the line the
            // replacement format cuts the text off with an ellipsis instead of wrapping it, since
            // an inline row cannot break.
            if (std::abs(height) < 10 && width + symbols + kFitMargin > w)
                format = markers.count ? kWrappedWithSymbols : kWrapped;
        }
        DrawSymbolLine(canvas, markers, font, symbolFont, format, line, IsWingdings(part.face), rect, disabled);
    }
}

// ---- DrawScaled, by type ----

int SmallestReadable(int height)
{
    return height < 0 ? -9 : 9;
}

void DrawScaledTwoLines(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& reference,
                        const QRect& rect, bool disabled, bool symbols)
{
    // Both lines are drawn in the main font, with a height scaled from the main height; the second
    // line brings its own text and its own flags.
    for (int line = 0; line < 2; ++line) {
        const std::string_view text = line == 0 ? std::string_view(record.mainText) : record.subText;
        const TwoLineText part = LineOf(record, line);
        const CaptionMarkers markers = symbols ? ExtractSymbolMarkers(text) : CaptionMarkers{std::string(text)};
        unsigned format = FormatOr(part.flags, symbols && markers.count ? kTwoLineWithSymbols : kTwoLineDefault);
        int height = record.ScaledFontHeight(reference, rect.width(), rect.height(), markers.text);
        if (std::abs(height) < 10) {
            // Sizes below 10 are raised to 9 and the text may then wrap or end in an ellipsis. The
            // sign of the height is kept, and a height scaled down to 0 has none left, so it is
            // taken from the record's main height.
            height = SmallestReadable(height == 0 ? record.mainHeight : height);
            format = symbols && markers.count ? kWrappedWithSymbols : kWrapped;
        }
        const QFont font = MainFont(record, height);
        if (!symbols) {
            const int lineHeight = (format & DT_WORDBREAK) ? LineHeight(font) * 2 : LineHeight(font);
            const int y = TwoLineTop(line, rect, lineHeight, IsWingdings(record.mainFace));
            canvas.Text(font, markers.text, Edges(rect.left() + 1, y, rect.right(), y + lineHeight), format, false);
            continue;
        }
        // The symbol height follows the line's final height, after the minimum of 9 was applied,
        // so symbols and text keep their proportion.
        const QFont symbolFont = SymbolFont(record, ScaledSymbolHeight(record, height));
        DrawSymbolLine(canvas, markers, font, symbolFont, format, line, IsWingdings(record.mainFace), rect, disabled);
    }
}

} // namespace

// ---- canvas ----

void PainterCaptionCanvas::Text(const QFont& font, std::string_view text, const QRect& rect, unsigned format,
                                bool embossed)
{
    if (embossed) {
        // The embossed drawing takes its font from the painter, so the font is set between save
        // and restore and does not leak into later drawing.
        m_painter.save();
        m_painter.setFont(font);
        DrawEmbossedText(m_painter, text, rect, format, kDisabledTextColour);
        m_painter.restore();
    } else {
        DrawText(m_painter, font, text, rect, format);
    }
}

void PainterCaptionCanvas::DisabledText(const QFont& font, std::string_view text, QPoint topLeft)
{
    DrawDisabledText(m_painter, font, text, topLeft);
}

void PainterCaptionCanvas::Image(const controls::ImageList& images, int index, QPoint topLeft)
{
    images.Draw(m_painter, index, topLeft);
}

// ---- helpers ----

std::vector<std::string> CaptionLines(const CCaptionDescriber& record)
{
    // The count is held between 1 and 3: a record with 0 lines yields one, and one with 7 yields
    // three.
    const std::size_t count = std::min<std::size_t>(std::max<int>(record.lineCount, 1), 3);
    std::vector<std::string> lines(count);
    const std::string_view text = record.mainText;
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos) {
        lines[0] = text;
        // A main text without a line break takes its second line from the sub text; a third line,
        // if counted, stays empty.
        if (count > 1)
            lines[1] = record.subText;
        return lines;
    }
    lines[0] = text.substr(0, first);
    // The last counted line takes all the rest, further breaks included: "a\nb\nc" gives "a" and
    // "b\nc" for a count of 2, but three separate lines for a count of 3. With a count of 1
    // everything after the first break is dropped.
    if (count == 2) {
        lines[1] = text.substr(first + 1);
    } else if (count == 3) {
        const std::string_view rest = text.substr(first + 1);
        const std::size_t second = rest.find('\n');
        lines[1] = rest.substr(0, second);
        if (second != std::string_view::npos)
            lines[2] = rest.substr(second + 1);
    }
    return lines;
}

QRect ClampRectInside(const QRect& rect, const QRect& bounds)
{
    int left = rect.left();
    int top = rect.top();
    int right = rect.left() + rect.width();
    int bottom = rect.top() + rect.height();
    const int boundsRight = bounds.left() + bounds.width();
    const int boundsBottom = bounds.top() + bounds.height();
    // An edge that touches or passes the bounds moves to 2 pixels inside them, while one that is
    // already inside stays. With bounds from 0 to 100, a rectangle from 0 to 100 becomes 2 to 98,
    // but a left edge at 1 remains 1.
    if (left <= bounds.left())
        left = bounds.left() + 2;
    if (top <= bounds.top())
        top = bounds.top() + 2;
    if (right >= boundsRight)
        right = boundsRight - 2;
    if (bottom >= boundsBottom)
        bottom = boundsBottom - 2;
    return Edges(left, top, right, bottom);
}

std::string ShortenWithEllipsis(const QFont& font, std::string_view text, int width, int margin, bool withoutDots)
{
    static constexpr std::u16string_view kDots = u"...";
    std::u16string kept = platform::Utf8ToUtf16(text);
    auto tooWide = [&] {
        // The dots are part of the measured width even when they are not added at the end. At 10
        // pixels a character, with margin 10 and width 90, "abcdefghij" is cut to "abcde...".
        return TextWidth(font, kept + std::u16string(kDots)) + margin > width;
    };
    // Cutting stops at three units, so in a very narrow space the result can still be wider than
    // asked.
    while (kept.size() >= 4 && tooWide()) {
        kept.pop_back();
        // A high surrogate at the end has just lost its second half, so it is removed as well;
        // half a pair is not valid text.
        if (!kept.empty() && kept.back() >= 0xD800 && kept.back() <= 0xDBFF)
            kept.pop_back();
    }
    if (!withoutDots)
        kept += kDots;
    return Utf8(kept);
}

// Makes at most two passes. The first shrinks the whole line; if that ends at a size of 8 or less,
// the line is cut to its last word and the second pass starts again at full height and weight. The
// cut flag makes the second pass accept its result, however small.
FittedLine FitLineByShrinking(std::string_view line, int height, int weight, std::uint8_t charset,
                              std::string_view face, int shrinkWeight, int margin, int width)
{
    FittedLine result{std::string(line), MakeFont(height, weight, charset, face), height};
    bool cut = false;
    for (;;) {
        if (TextWidth(result.font, result.text) + margin < width)
            return result;
        int shrunk = height;
        int lineWidth = TextWidth(result.font, result.text);
        QFont font;
        // At least one step is taken, since the test above found the text too wide or exactly
        // filling the room. The floor of 0 bounds the search even if nothing fits.
        do {
            shrunk = NextShrinkHeight(shrunk, lineWidth, width - margin, 0);
            font = MakeFont(shrunk, shrinkWeight, charset, face);
            lineWidth = TextWidth(font, result.text);
        } while (shrunk != 0 && lineWidth + margin > width);
        if (std::abs(shrunk) <= 8 && !cut) {
            // Too small to read: keep only the last word and try again.
            std::string text = result.text;
            // Trailing blanks go first, otherwise the last word would come out empty: "Save all
            // files  " becomes "files". A text of blanks alone becomes empty, because npos + 1 is
            // 0.
            text.erase(text.find_last_not_of(' ') + 1);
            if (const std::size_t blank = text.rfind(' '); blank != std::string::npos)
                text.erase(0, blank + 1);
            result = {std::move(text), MakeFont(height, weight, charset, face), height};
            cut = true;
            continue;
        }
        // A search that ran down to 0 ends at size 1 with the sign of the starting height, so the
        // result keeps a real size.
        if (shrunk == 0 && height != 0) {
            shrunk = height < 0 ? -1 : 1;
            font = MakeFont(shrunk, shrinkWeight, charset, face);
        }
        result.font = font;
        result.height = shrunk;
        return result;
    }
}

// The list and the image size matter to type 2 alone and may be null. The fit flag has no effect
// on types 2 and 3, and an unknown type draws nothing.
void DrawCaption(CaptionCanvas& canvas, CCaptionDescriber& record, const QRect& rect, bool disabled, bool fitText,
                 const controls::ImageList* images, const QSize* imageSize)
{
    switch (record.type) {
    case 0:
        DrawTypeZero(canvas, record, rect, disabled, fitText);
        break;
    case 1:
        DrawTypeOne(canvas, record, rect, fitText);
        break;
    case 2:
        DrawTypeTwo(canvas, record, rect, disabled, images, imageSize, record.mainHeight);
        break;
    case 3:
        DrawSymbolRow(canvas, record, ExtractSymbolMarkers(FirstLine(record.mainText)),
                      MainFont(record, record.mainHeight), SymbolFont(record, record.symbolHeight), rect, disabled);
        break;
    case 4:
        DrawTypeFour(canvas, record, rect, disabled, fitText);
        break;
    default:
        break;
    }
}

// Here fitting is done through the font height, so the record stays const and no text is shortened
// for good.
void DrawCaptionScaled(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& reference,
                       const QRect& rect, bool disabled, const controls::ImageList* images, const QSize* imageSize)
{
    const int w = rect.width();
    const int h = rect.height();
    switch (record.type) {
    case 0: {
        if (record.lineCount <= 1) {
            const std::string_view line = FirstLine(record.mainText);
            const QFont font = MainFont(record, record.ScaledFontHeight(reference, w, h, line));
            DrawOneLine(canvas, record, font, line, rect, disabled);
            return;
        }
        const std::vector<std::string> lines = CaptionLines(record);
        // All lines share one font, sized so that the block of lines fits as a whole.
        const QFont font = MainFont(record, record.ScaledFontHeightForLines(reference, w, h, lines));
        DrawLines(canvas, record, lines, std::vector<QFont>(lines.size(), font), rect, disabled);
        return;
    }
    case 1:
        DrawScaledTwoLines(canvas, record, reference, rect, disabled, false);
        return;
    case 2: {
        const CaptionMarkers markers = ExtractImageMarkers(FirstLine(record.mainText));
        int width = w;
        int height = h;
        if (imageSize) {
            // The images take their width out of the room for the text, and the font is then
            // scaled to what is left.
            width -= imageSize->width() * static_cast<int>(markers.count);
            height = std::max(height, imageSize->height());
        }
        const int fontHeight = record.ScaledFontHeight(reference, width, height, markers.text);
        DrawTypeTwo(canvas, record, rect, disabled, images, imageSize, fontHeight);
        return;
    }
    case 3: {
        const CaptionMarkers markers = ExtractSymbolMarkers(FirstLine(record.mainText));
        const int fontHeight = record.ScaledFontHeight(reference, w, h, markers.text);
        DrawSymbolRow(canvas, record, markers, MainFont(record, fontHeight),
                      SymbolFont(record, ScaledSymbolHeight(record, fontHeight)), rect, disabled);
        return;
    }
    case 4:
        DrawScaledTwoLines(canvas, record, reference, rect, disabled, true);
        return;
    default:
        return;
    }
}

// ---- members of the record ----

void CCaptionDescriber::Draw(QPainter& painter, const QRect& rect, bool disabled, bool fitText,
                             const controls::ImageList* images, const QSize* imageSize)
{
    PainterCaptionCanvas canvas(painter);
    // The drawing routines may change the painter's state, so it is saved here and the caller gets
    // it back as it was.
    painter.save();
    DrawCaption(canvas, *this, rect, disabled, fitText, images, imageSize);
    painter.restore();
}

void CCaptionDescriber::DrawScaled(QPainter& painter, const QSize& reference, const QRect& rect, bool disabled,
                                   const controls::ImageList* images, const QSize* imageSize) const
{
    PainterCaptionCanvas canvas(painter);
    painter.save();
    DrawCaptionScaled(canvas, *this, reference, rect, disabled, images, imageSize);
    painter.restore();
}

int CCaptionDescriber::ScaledFontHeight(const QSize& reference, int width, int height, std::string_view text) const
{
    const QSize available(width - kScaledMarginX, height - kScaledMarginY);
    // The first guess scales the main height by the fit of the reference size. The cast drops the
    // fraction towards 0, so a scale of 0.5 on -33 gives -16 and not -17.
    int scaled = static_cast<int>(GetFitScale(reference, available) * static_cast<float>(mainHeight));
    const QSize size = TextExtent(MainFont(*this, scaled), text);
    // Text does not grow exactly in step with its font height and may differ from the reference,
    // so the real text is measured and the height corrected once if it is too big.
    if (size.width() > available.width() || size.height() > available.height())
        scaled = static_cast<int>(GetFitScale(size, available) * static_cast<float>(scaled));
    return scaled;
}

int CCaptionDescriber::ScaledFontHeightForLines(const QSize& reference, int width, int height,
                                                std::span<const std::string> lines) const
{
    const QSize available(width - kScaledMarginX, height - kScaledMarginY);
    int scaled = static_cast<int>(GetFitScale(reference, available) * static_cast<float>(mainHeight));
    const QFont font = MainFont(*this, scaled);
    QSize size(0, 0);
    // The block is as wide as its widest line and as high as all lines together: 40 by 16 and 60
    // by 16 make 60 by 32.
    for (const std::string& line : lines) {
        const QSize lineSize = TextExtent(font, line);
        size.setWidth(std::max(size.width(), lineSize.width()));
        size.setHeight(size.height() + lineSize.height());
    }
    if (size.width() > available.width() || size.height() > available.height())
        scaled = static_cast<int>(GetFitScale(size, available) * static_cast<float>(scaled));
    return scaled;
}

int CCaptionDescriber::FontHeightForSize(const QSize& size, std::string_view text, int lineCount) const
{
    constexpr int kMeasuringHeight = -16;
    // Measures once at a fixed height and scales that height by the fit, with no margin taken off.
    // A text of 50 by 18 with two lines counts as 50 by 36, and a scale of 1.5 then gives -24. The
    // text should be the widest line, since the line count multiplies the height alone.
    QSize measured = TextExtent(MainFont(*this, kMeasuringHeight), text);
    measured.setHeight(measured.height() * lineCount);
    return static_cast<int>(GetFitScale(measured, size) * static_cast<float>(kMeasuringHeight));
}
