/*
 * Both extractors walk the text as UTF-16, copying ordinary units to kept and handing markers to a
 * MarkerCollector. A marker's position is the length of kept at that moment, so it already refers
 * to the text without markers. "ab", character 7, "0041c" gives the text "abc" and a symbol 0x41
 * at position 2.
 */
#include "controls/buttons/caption_markers.h"

#include "platform/hex_digit.h"
#include "platform/utf.h"

#include <optional>
#include <utility>

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The four units as "%x" reads them: blanks, an optional sign and "0x", hex
// digits. Only a positive value that is a character (not a surrogate) counts.
std::optional<int> SymbolCode(std::u16string_view four)
{
    std::size_t pos = 0;
    while (pos < four.size() && (four[pos] == u' ' || (four[pos] >= u'\t' && four[pos] <= u'\r')))
        ++pos;
    bool negative = false;
    if (pos < four.size() && (four[pos] == u'-' || four[pos] == u'+'))
        negative = four[pos++] == u'-';
    // The prefix is skipped only when a hex digit follows: "0x41" reads as 65, while "0xZZ" stops
    // after its 0 and is refused as zero. Four units give at most 0xFFFF, so value cannot
    // overflow.
    if (pos + 2 < four.size() && four[pos] == u'0' && (four[pos + 1] == u'x' || four[pos + 1] == u'X') &&
        HexDigitValue(four[pos + 2]) >= 0)
        pos += 2;
    const std::size_t digitsStart = pos;
    int value = 0;
    for (int digit = 0; pos < four.size() && (digit = HexDigitValue(four[pos])) >= 0; ++pos)
        value = value * 16 + digit;
    if (pos == digitsStart || negative || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

class MarkerCollector {
public:
    void Add(std::size_t position, int code)
    {
        if (m_result.count == kMaxCaptionMarkers) {
            ++m_result.dropped;
            return;
        }
        m_result.markers[m_result.count++] = {position, code};
    }
    // Moves the result out, so a collector is good for one line of text.
    CaptionMarkers Finish(const std::u16string& text)
    {
        m_result.text = platform::Utf16ToUtf8(text);
        return std::move(m_result);
    }

private:
    CaptionMarkers m_result;
};

} // namespace

CaptionMarkers ExtractImageMarkers(std::string_view textIn)
{
    const std::u16string text = platform::Utf8ToUtf16(textIn);
    std::u16string kept;
    MarkerCollector markers;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kCaptionMarker) {
            kept += text[i];
            continue;
        }
        if (i + 1 == text.size())
            break;
        int code = text[i + 1];
        ++i;
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // A surrogate pair is one character, so both units are consumed and joined: D83D DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // '3' gives image 3; a character below '0' gives a negative code, which means no image.
        markers.Add(kept.size(), code - '0');
    }
    return markers.Finish(kept);
}

CaptionMarkers ExtractSymbolMarkers(std::string_view textIn)
{
    const std::u16string text = platform::Utf8ToUtf16(textIn);
    std::u16string kept;
    MarkerCollector markers;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kCaptionMarker) {
            kept += text[i];
            continue;
        }
        if (text.size() - (i + 1) < 4)
            continue; // too close to the end: only the marker goes
        if (const auto code = SymbolCode(std::u16string_view(text).substr(i + 1, 4)))
            markers.Add(kept.size(), *code);
        // With the loop's own step this passes the marker and its four units, whether or not they
        // gave a symbol.
        i += 4;
    }
    return markers.Finish(kept);
}
