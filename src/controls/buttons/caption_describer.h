#pragma once
// CCaptionDescriber: what a button face shows besides its image (one or two
// lines of text with their fonts, inline images or symbols, a colour, DrawText
// format flags), and the one-line text form in which callers hand captions to
// buttons and the settings keep them.
//
// A record is one line of TAB-separated fields ended by character 11:
//   type 0 (and any type above 4): "0\t%s\t%s\t%d\t%d\t%lx\v"
//     main text, main face, main height, packed main weight, colour
//   type 1: "1\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%lx\v"
//     main text, sub text, main face, sub face, main height, packed main
//     weight, sub height, packed sub weight, colour
//   type 2: as type 0 with "2"
//   type 3: type 2's fields, then symbol face, symbol height, packed symbol weight
//   type 4: type 1's fields, then symbol face, symbol height, packed symbol weight
// Packed weight = (weight & 0x3FF) | (flags << 10). A caption for a pair of
// records (normal and pushed face) is record 0's line followed by record 1's.
//
// Texts are UTF-8. Counts of characters (display buffers) are UTF-16 units.
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDpiScaler;
class QPainter;
class QRect;
class QSize;

namespace controls {
class ImageList;
}

class CCaptionDescriber {
public:
    using COLORREF = platform::gui::COLORREF;

    // Line separator inside an escaped line, and the marker character of inline
    // images and symbols.
    static constexpr char kEscapedLineFeed = '\a';
    static constexpr char kRecordEnd = '\v';

    std::uint8_t type = 0;
    std::string mainText;
    std::string mainFace = "Tahoma";
    std::int16_t mainHeight = -12;
    std::int16_t mainWeight = 400;
    std::uint8_t mainCharset = 1;
    std::int32_t mainFlags = 0;
    std::string subText;
    std::string subFace = "Tahoma";
    std::int16_t subHeight = -12;
    std::int16_t subWeight = 400;
    std::uint8_t subCharset = 1;
    std::int32_t subFlags = 0;
    std::string symbolFace = "WebDings";
    std::int16_t symbolHeight = -18;
    std::int16_t symbolWeight = 400;
    std::uint8_t symbolCharset = 1;
    std::int32_t symbolFlags = 0;
    COLORREF colour = 0;
    std::uint8_t lineCount = 0;

    bool operator==(const CCaptionDescriber&) const = default;

    // The record as one line. With escapeLineFeeds every line feed of the line
    // becomes character 7. A TAB or character 11 inside a text or face would
    // split the line on reading; such characters are written as blanks.
    std::string Format(bool escapeLineFeeds = false) const;

    // Reads one line (with or without its ending character 11). The fonts are
    // reset first; type, colour and line count are kept unless the line gives
    // them. True when every numeric field of the line's type was read; false
    // leaves the reset fonts and whatever was read before the failure.
    // unescape: character 7 becomes a line feed before reading. checkSymbols:
    // a face that is an installed symbol font gets charset 2. scale: heights
    // are scaled to the screen DPI through dpi (a local scaler when null).
    bool Parse(std::string_view line, bool unescape = false, bool checkSymbols = false, bool scale = false,
               CDpiScaler* dpi = nullptr);

    // Sets the texts from a plain caption text: a first line feed after at
    // least one character splits it into main and sub text (two lines);
    // otherwise the whole text is the main text and the sub text goes, so that
    // an earlier caption's sub text never shows under the new one (one line).
    void SetPlainText(std::string_view text);

    // Fills records[0], or with pair records[0] and records[1] (when two are
    // given), from a caption text: record lines, or a plain text whose first
    // line feed splits main and sub text. An empty text changes nothing.
    static bool SetFromText(std::span<CCaptionDescriber> records, std::string_view text, bool checkSymbols, bool pair,
                            bool scale = false, CDpiScaler* dpi = nullptr);

    // One record (two with pair) with the caption defaults (Tahoma, -12 at 600
    // and -10 at 400, heights scaled when asked), then filled from the text.
    static std::vector<CCaptionDescriber> CreateFromText(std::string_view text, bool pair, bool scale = false,
                                                         CDpiScaler* dpi = nullptr);
    // One record from font0 (no font1) or a pair, with the caption defaults and
    // face, height, weight and charset of each given font.
    static std::vector<CCaptionDescriber> CreateFromFonts(const platform::gui::LogFont* font0,
                                                          const platform::gui::LogFont* font1);

    // The template's records with text and subText in place of their texts,
    // written as lines (record 0's, then record 1's with pair).
    static std::string FormatWithTexts(std::string_view templateText, std::string_view text, std::string_view subText,
                                       bool checkSymbols, bool pair, bool scale = false, CDpiScaler* dpi = nullptr);
    // The same, with each record's texts run through the printf formats (one
    // "%s" for the template's text). An empty sub format empties the sub texts;
    // a format that does not fit one text argument leaves that text as it was.
    static std::string FormatWithTextFormats(std::string_view templateText, std::string_view textFormat,
                                             std::string_view subTextFormat, bool checkSymbols, bool pair,
                                             bool scale = false, CDpiScaler* dpi = nullptr);

    // The main text as it fits a character buffer of bufferSize UTF-16 units
    // (its terminator included), with markLineFeeds each line feed shown as
    // U+21E9. False, out emptied, for type 1, for a main face that is not
    // installed and for a buffer of size 0, which holds no text.
    bool GetDisplayText(std::string& out, std::size_t bufferSize, bool markLineFeeds) const;

    // Sets the main font and, for types other than 0, the sub font.
    void SetFont(std::string_view face, int height, int weight, std::uint8_t charset);

    // Layout and drawing (caption_layout.h has the details and a form that draws
    // onto any canvas). The text colour is the painter's pen.
    //
    // Draws into the rectangle, fitting texts with fitText by shrinking fonts,
    // breaking and cutting lines. A one-line type 0 text that does not fit is
    // shortened to end in "..." and the record keeps the shortened text, so the
    // next paint draws it unchanged. Type 2 takes its inline images from images,
    // imageSize being their cell size.
    void Draw(QPainter& painter, const QRect& rect, bool disabled, bool fitText,
              const controls::ImageList* images = nullptr, const QSize* imageSize = nullptr);
    // Draws with the fonts scaled from a reference size (the size the record's
    // heights were chosen for) to the rectangle; the record is not changed.
    void DrawScaled(QPainter& painter, const QSize& reference, const QRect& rect, bool disabled,
                    const controls::ImageList* images = nullptr, const QSize* imageSize = nullptr) const;

    // The main font's height scaled so that the text fits width x height (less a
    // margin of 6 x 1), starting from the reference size.
    int ScaledFontHeight(const QSize& reference, int width, int height, std::string_view text) const;
    // The same for lines: the widest line and the sum of their heights.
    int ScaledFontHeightForLines(const QSize& reference, int width, int height,
                                 std::span<const std::string> lines) const;
    // The height at which a text of lineCount lines fits the size.
    int FontHeightForSize(const QSize& size, std::string_view text, int lineCount) const;

private:
    void ResetFonts(bool scale, CDpiScaler& dpi);
};
