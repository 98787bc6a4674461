/*
 * Converts captions between CCaptionDescriber records and their TAB-separated line form, and
 * builds records from plain texts or fonts. Format writes a record and Parse reads it back, so
 * their field order and weight packing must change together. SetFromText decides whether a text
 * holds record lines or a plain caption: lines go through Parse, which resets the fonts, while a
 * plain caption replaces only texts and line count. The Create functions therefore set default
 * fonts before calling it, and the FormatWith functions use it to load a template, replace the
 * texts and write the lines again.
 */
#include "controls/buttons/caption_describer.h"

#include "platform/format.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/font_utils.h"
#include "platform/hex_digit.h"
#include "platform/utf.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr char kTab = '\t';

// TAB counts as a blank, which lets NumberScanner step over the separators between numeric fields
// without handling them itself.
bool IsScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads numbers the way the line form was always read ("%d", "%lx"): blanks
// first, an optional sign, then digits. Values that do not fit saturate.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text, std::size_t pos = 0) : m_text(text), m_pos(pos) {}

    // On failure both value and the read position stay as they were; a sign without a digit after
    // it is a failure.
    bool ReadDecimal(std::int32_t& value)
    {
        std::size_t pos = SkipSpace(m_pos);
        bool negative = false;
        if (pos < m_text.size() && (m_text[pos] == '-' || m_text[pos] == '+'))
            negative = m_text[pos++] == '-';
        const std::size_t digitsStart = pos;
        std::int64_t magnitude = 0;
        // The cap of 2^32 keeps the multiplication from overflowing however many digits follow,
        // yet lies outside the 32-bit range on both sides, so the clamp below still saturates:
        // 99999999999 gives 2147483647.
        for (; pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9'; ++pos)
            magnitude = std::min<std::int64_t>(magnitude * 10 + (m_text[pos] - '0'), std::int64_t{1} << 32);
        if (pos == digitsStart)
            return false;
        const std::int64_t signedValue = negative ? -magnitude : magnitude;
        value =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(signedValue, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
        m_pos = pos;
        return true;
    }

    // "%lx" of a 32-bit long: a negative number is negated modulo 2^32, one that
    // does not fit gives 0xFFFFFFFF.
    bool ReadHex(std::uint32_t& value)
    {
        std::size_t pos = SkipSpace(m_pos);
        bool negative = false;
        if (pos < m_text.size() && (m_text[pos] == '-' || m_text[pos] == '+'))
            negative = m_text[pos++] == '-';
        // The prefix is skipped only when a hex digit follows it. In "0x" alone, the 0 is read as
        // the number and the position stops at the x.
        if (pos + 2 < m_text.size() && m_text[pos] == '0' && (m_text[pos + 1] == 'x' || m_text[pos + 1] == 'X') &&
            HexDigitValue(m_text[pos + 2]) >= 0)
            pos += 2;
        const std::size_t digitsStart = pos;
        std::uint64_t magnitude = 0;
        bool overflow = false;
        for (int digit = 0; pos < m_text.size() && (digit = HexDigitValue(m_text[pos])) >= 0; ++pos) {
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
            if (magnitude > 0xFFFFFFFFu) {
                overflow = true;
                magnitude = 0xFFFFFFFFu;
            }
        }
        if (pos == digitsStart)
            return false;
        const auto narrow = static_cast<std::uint32_t>(magnitude);
        // Overflow is tested before the sign, because negating the saturated 0xFFFFFFFF would give
        // 1. A plain "-1" also gives 0xFFFFFFFF.
        value = overflow ? 0xFFFFFFFFu : (negative ? 0u - narrow : narrow);
        m_pos = pos;
        return true;
    }

    // The index just past the last number read, from which Parse goes on to the symbol fields.
    std::size_t Position() const { return m_pos; }

private:
    std::size_t SkipSpace(std::size_t pos) const
    {
        while (pos < m_text.size() && IsScanSpace(m_text[pos]))
            ++pos;
        return pos;
    }

    std::string_view m_text;
    std::size_t m_pos;
};

// The leading decimal number of a text, as atoi reads it; 0 without one.
std::int32_t LeadingNumber(std::string_view text)
{
    std::int32_t value = 0;
    NumberScanner scanner(text);
    return scanner.ReadDecimal(value) ? value : 0;
}

// Takes the field that starts at pos and ends at the next TAB; pos moves past
// that TAB. False when no TAB ends it.
bool TakeField(std::string_view line, std::size_t& pos, std::string& field)
{
    if (pos > line.size())
        return false;
    const std::size_t end = line.find(kTab, pos);
    if (end == std::string_view::npos)
        return false;
    // Two TABs in a row give an empty field, which counts as success. On failure neither pos nor
    // field has changed.
    field.assign(line.substr(pos, end - pos));
    pos = end + 1;
    return true;
}

// Saturating keeps the sign: a height of 40000 becomes 32767, where a plain cast would make it
// -25536 and so change how a font height is understood.
std::int16_t ClampToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

std::uint8_t LineCountOf(std::string_view text)
{
    // An empty text counts as one line, and a line feed at the end adds one more.
    const auto lineFeeds = std::count(text.begin(), text.end(), '\n');
    return static_cast<std::uint8_t>(1 + lineFeeds);
}

// Weight 700 with flags 1 packs to 700 + 1024 = 1724. Only the low ten bits of the weight fit, so
// values from 0 to 1023 survive, and the top ten bits of the flags are shifted out.
std::int32_t PackWeight(std::int16_t weight, std::int32_t flags)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(weight) & 0x3FFu) |
                                     (static_cast<std::uint32_t>(flags) << 10));
}

void UnpackWeight(std::int32_t packed, std::int16_t& weight, std::int32_t& flags)
{
    weight = static_cast<std::int16_t>(packed & 0x3FF);
    // The signed shift restores negative flags: weight 400 with flags -1 packs to -624, which
    // unpacks to 400 and -1 again.
    flags = packed >> 10;
}

// A text as the line may hold it: a TAB or character 11 would end its field.
std::string FieldText(std::string_view text)
{
    std::string field(text);
    std::replace_if(
        field.begin(), field.end(), [](char c) { return c == '\t' || c == '\v'; }, ' ');
    return field;
}

// Lower-case hex without prefix or padding, so 0x0000FF is written as "ff". A colour of ffffffff
// is written like any other, but Parse takes it to mean that the present colour stays.
std::string ColourText(platform::gui::COLORREF colour)
{
    return platform::Format("%lx", colour);
}

} // namespace

// Charsets and line count are not written. Parse sets the charsets to 1 or finds them from the
// faces, and takes the line count from the type or the main text.
std::string CCaptionDescriber::Format(bool escapeLineFeeds) const
{
    const std::string main = FieldText(mainText);
    const std::string mainFaceField = FieldText(mainFace);
    const std::int32_t packedMain = PackWeight(mainWeight, mainFlags);
    std::string line;
    switch (type) {
    case 1:
    case 4:
        line = platform::Format("%d\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s", int{type}, main, FieldText(subText),
                                mainFaceField, FieldText(subFace), int{mainHeight}, packedMain, int{subHeight},
                                PackWeight(subWeight, subFlags), ColourText(colour));
        break;
    case 2:
    case 3:
        line = platform::Format("%d\t%s\t%s\t%d\t%d\t%s", int{type}, main, mainFaceField, int{mainHeight}, packedMain,
                                ColourText(colour));
        break;
    default:
        // Types above 4 are written as 0, so they come back as type 0 and without their sub text.
        line = platform::Format("0\t%s\t%s\t%d\t%d\t%s", main, mainFaceField, int{mainHeight}, packedMain,
                                ColourText(colour));
        break;
    }
    // The symbol fields begin with their own TAB because the colour before them ends without one;
    // Parse looks for that TAB.
    if (type == 3 || type == 4)
        line += platform::Format("\t%s\t%d\t%d", FieldText(symbolFace), int{symbolHeight},
                                 PackWeight(symbolWeight, symbolFlags));
    line += kRecordEnd;
    // A character 7 already in a text cannot be told from an escaped line feed afterwards: reading
    // with unescape turns both into line feeds.
    if (escapeLineFeeds)
        std::replace(line.begin(), line.end(), '\n', kEscapedLineFeed);
    return line;
}

// Clears the texts as well as setting the fonts, but leaves type, colour and line count alone.
// Scaling applies to the main and sub heights; the symbol height starts at -18 either way.
void CCaptionDescriber::ResetFonts(bool scale, CDpiScaler& dpi)
{
    const std::int16_t textHeight = scale ? ClampToInt16(dpi.ScaleY(-12)) : std::int16_t{-12};
    mainText.clear();
    mainFace = "Tahoma";
    mainHeight = textHeight;
    mainCharset = 1;
    mainWeight = 400;
    mainFlags = 0;
    subText.clear();
    subFace = "Tahoma";
    subHeight = textHeight;
    subWeight = 400;
    subCharset = 1;
    subFlags = 0;
    symbolFace = "WebDings";
    symbolHeight = -18;
    symbolWeight = 400;
    symbolCharset = 1;
    symbolFlags = 0;
}

bool CCaptionDescriber::Parse(std::string_view lineIn, bool unescape, bool checkSymbols, bool scale, CDpiScaler* dpi)
{
    CDpiScaler localDpi;
    CDpiScaler& scaler = dpi ? *dpi : localDpi;

    std::string line(lineIn);
    if (unescape)
        std::replace(line.begin(), line.end(), kEscapedLineFeed, '\n');
    // This comes before the line is checked, so even an empty line clears the texts and resets the
    // fonts.
    ResetFonts(scale, scaler);

    const std::size_t firstTab = line.find(kTab);
    if (line.empty() || firstTab == std::string::npos)
        return false;
    type = static_cast<std::uint8_t>(LeadingNumber(line));
    std::size_t pos = firstTab + 1;
    // By now the type has been replaced, so a line that ends right after its first TAB fails but
    // still changes the type.
    if (pos >= line.size())
        return false;

    auto height = [&](std::int32_t value) {
        // The value is limited before scaling as well as after it, so the scaler gets no height
        // outside 16 bits.
        return scale ? ClampToInt16(scaler.ScaleY(ClampToInt16(value))) : ClampToInt16(value);
    };
    auto charsetOf = [](const std::string& face) -> std::uint8_t {
        return IsSymbolFontInstalled(face) ? platform::gui::SYMBOL_CHARSET : platform::gui::DEFAULT_CHARSET;
    };
    // The colour field: ffffffff keeps the record's colour, a missing one gives 0.
    auto takeColour = [&](bool read, std::uint32_t value) {
        if (!read)
            colour = 0;
        else if (value != 0xFFFFFFFFu)
            colour = value;
    };
    // The symbol face after the colour, then "%d\t%d" into the symbol height and weight.
    auto readSymbolFields = [&](std::size_t afterColour) {
        // Anything between the colour's last digit and the next TAB is passed over. The face needs
        // a TAB after it, since the two numbers follow.
        std::size_t symbolPos = line.find(kTab, afterColour);
        if (symbolPos == std::string::npos)
            return false;
        ++symbolPos;
        if (!TakeField(line, symbolPos, symbolFace))
            return false;
        NumberScanner numbers(line, symbolPos);
        std::int32_t value = 0;
        if (!numbers.ReadDecimal(value))
            return false;
        symbolHeight = height(value);
        if (!numbers.ReadDecimal(value))
            return false;
        UnpackWeight(value, symbolWeight, symbolFlags);
        return true;
    };

    if (type == 1 || type == 4) {
        // Set before the fields are read, so it holds even when the line fails, and it does not
        // depend on line feeds in the texts.
        lineCount = 2;
        if (!TakeField(line, pos, mainText) || !TakeField(line, pos, subText) || !TakeField(line, pos, mainFace) ||
            !TakeField(line, pos, subFace))
            return false;
        if (checkSymbols) {
            mainCharset = charsetOf(mainFace);
            subCharset = charsetOf(subFace);
        }
        NumberScanner numbers(line, pos);
        std::int32_t value = 0;
        std::uint32_t colourValue = 0;
        int read = 0;
        // Each number is read only if the one before it was, so read tells how far the line got.
        // For "-12\t1724\t-10\t400\tff" the main font gets height -12, weight 700 and flags 1, the
        // sub font height -10 and weight 400, the colour is 0xFF and read ends at 5.
        if (numbers.ReadDecimal(value)) {
            mainHeight = height(value);
            ++read;
            if (numbers.ReadDecimal(value)) {
                UnpackWeight(value, mainWeight, mainFlags);
                ++read;
                if (numbers.ReadDecimal(value)) {
                    subHeight = height(value);
                    ++read;
                    if (numbers.ReadDecimal(value)) {
                        UnpackWeight(value, subWeight, subFlags);
                        ++read;
                        if (numbers.ReadHex(colourValue))
                            ++read;
                    }
                }
            }
        }
        // Called before the failure check, so a line cut short before its colour sets the colour
        // to 0 even though Parse returns false.
        takeColour(read == 5, colourValue);
        if (read != 5)
            return false;
        return type == 1 || readSymbolFields(numbers.Position());
    }

    if (!TakeField(line, pos, mainText))
        return false;
    // Counted after any unescaping, so escaped line feeds are included.
    lineCount = LineCountOf(mainText);
    if (!TakeField(line, pos, mainFace))
        return false;
    if (checkSymbols)
        mainCharset = charsetOf(mainFace);
    NumberScanner numbers(line, pos);
    std::int32_t value = 0;
    std::uint32_t colourValue = 0;
    int read = 0;
    if (numbers.ReadDecimal(value)) {
        mainHeight = height(value);
        ++read;
        if (numbers.ReadDecimal(value)) {
            UnpackWeight(value, mainWeight, mainFlags);
            ++read;
            if (numbers.ReadHex(colourValue))
                ++read;
        }
    }
    takeColour(read == 3, colourValue);
    if (read != 3)
        return false;
    // A type 3 line without its symbol fields fails here, although the main font and colour have
    // already been taken from it.
    return type != 3 || readSymbolFields(numbers.Position());
}

bool CCaptionDescriber::SetFromText(std::span<CCaptionDescriber> records, std::string_view text, bool checkSymbols,
                                    bool pair, bool scale, CDpiScaler* dpi)
{
    if (text.empty() || records.empty())
        return true;
    // With room for one record only, a request for a pair is treated as a single caption, which
    // keeps records[1] from being touched.
    pair = pair && records.size() >= 2;

    const std::size_t firstEnd = text.find(kRecordEnd);
    // A record end marks the text as record lines, unless it is the very first character; then the
    // text is handled as a plain caption.
    if (firstEnd != std::string_view::npos && firstEnd >= 1) {
        bool result = records[0].Parse(text.substr(0, firstEnd), false, checkSymbols, scale, dpi);
        if (!pair)
            return result;
        const std::string_view rest = text.substr(firstEnd + 1);
        const std::size_t secondEnd = rest.find(kRecordEnd);
        if (secondEnd != std::string_view::npos) {
            // Both lines are parsed before the results are combined, so a failure in the first
            // does not leave the second record unread.
            const bool second = records[1].Parse(rest.substr(0, secondEnd), false, checkSymbols, scale, dpi);
            return result && second;
        }
        // The pushed face: two pixels smaller and 200 lighter. Neither may leave
        // the range the line form keeps, or the copy would read back as a
        // different font.
        CCaptionDescriber& pushed = records[1];
        pushed = records[0];
        pushed.mainHeight = ClampToInt16(pushed.mainHeight + 2);
        // Weight 600 becomes 400 and 250 stops at 100, while a weight already below 100, such as
        // 80, stays as it is.
        pushed.mainWeight =
            static_cast<std::int16_t>(std::max(pushed.mainWeight - 200, std::min<int>(pushed.mainWeight, 100)));
        return result;
    }

    // Type, fonts and colour of the records stay, so a plain caption appears in whatever style
    // they had before.
    for (CCaptionDescriber& record : records.first(pair ? 2 : 1))
        record.SetPlainText(text);
    return true;
}

void CCaptionDescriber::SetPlainText(std::string_view text)
{
    // Only the first line feed splits: "OK\nGo\nNow" gives main text "OK" and sub text "Go\nNow".
    // One at the very start does not split, and the text stays whole as a single line.
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed != std::string_view::npos && lineFeed >= 1) {
        mainText.assign(text.substr(0, lineFeed));
        subText.assign(text.substr(lineFeed + 1));
        lineCount = 2;
    } else {
        mainText.assign(text);
        subText.clear();
        lineCount = 1;
    }
}

std::vector<CCaptionDescriber> CCaptionDescriber::CreateFromText(std::string_view text, bool pair, bool scale,
                                                                 CDpiScaler* dpi)
{
    CDpiScaler localDpi;
    CDpiScaler& scaler = dpi ? *dpi : localDpi;
    std::vector<CCaptionDescriber> records(pair ? 2 : 1);
    // These fonts last only for a plain or empty text; record lines replace them through Parse.
    // The records are still type 0 here, so SetFont changes just the main font.
    records[0].SetFont("Tahoma", scale ? scaler.ScaleY(-12) : -12, 600, 1);
    if (pair)
        records[1].SetFont("Tahoma", scale ? scaler.ScaleY(-10) : -10, 400, 1);
    // The result is not passed on, so a malformed line still yields records, holding what could be
    // read.
    SetFromText(records, text, false, pair, scale, &scaler);
    return records;
}

std::vector<CCaptionDescriber> CCaptionDescriber::CreateFromFonts(const platform::gui::LogFont* font0,
                                                                  const platform::gui::LogFont* font1)
{
    // font1 alone decides the number of records. A null font0 leaves record 0 with the default
    // font set below.
    std::vector<CCaptionDescriber> records(font1 ? 2 : 1);
    records[0].SetFont("Tahoma", -12, 600, 1);
    if (font1)
        records[1].SetFont("Tahoma", -10, 400, 1);
    const platform::gui::LogFont* fonts[] = {font0, font1};
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (const auto* font = fonts[i])
            records[i].SetFont(font->lfFaceName, font->lfHeight, font->lfWeight, font->lfCharSet);
    }
    return records;
}

void CCaptionDescriber::SetFont(std::string_view face, int height, int weight, std::uint8_t charset)
{
    mainFace.assign(face);
    mainHeight = ClampToInt16(height);
    mainWeight = ClampToInt16(weight);
    mainCharset = charset;
    // The sub font follows the main one in everything except the flags, which SetFont leaves
    // unchanged for both.
    if (type != 0) {
        subFace = mainFace;
        subHeight = mainHeight;
        subWeight = mainWeight;
        subCharset = charset;
    }
}

namespace {

std::string FormatRecords(std::span<CCaptionDescriber> records)
{
    std::string out;
    // Each line already ends with its record end, so joining them gives the form that SetFromText
    // splits again.
    for (const CCaptionDescriber& record : records)
        out += record.Format();
    return out;
}

} // namespace

std::string CCaptionDescriber::FormatWithTexts(std::string_view templateText, std::string_view text,
                                               std::string_view subText, bool checkSymbols, bool pair, bool scale,
                                               CDpiScaler* dpi)
{
    std::vector<CCaptionDescriber> records(pair ? 2 : 1);
    // An empty template leaves newly made records as they are: type 0, Tahoma, height -12, weight
    // 400. With pair, a template holding one line also yields the lighter pushed face derived from
    // it.
    SetFromText(records, templateText, checkSymbols, pair, scale, dpi);
    for (CCaptionDescriber& record : records) {
        record.mainText.assign(text);
        // Stored whatever the type, but Format writes the sub text for types 1 and 4 only.
        record.subText.assign(subText);
    }
    return FormatRecords(records);
}

std::string CCaptionDescriber::FormatWithTextFormats(std::string_view templateText, std::string_view textFormat,
                                                     std::string_view subTextFormat, bool checkSymbols, bool pair,
                                                     bool scale, CDpiScaler* dpi)
{
    std::vector<CCaptionDescriber> records(pair ? 2 : 1);
    SetFromText(records, templateText, checkSymbols, pair, scale, dpi);
    for (CCaptionDescriber& record : records) {
        // The template's own text is the argument: format "Set %s" with main text "Volume" gives
        // "Set Volume".
        if (auto formatted = platform::FormatChecked(textFormat, record.mainText))
            record.mainText = std::move(*formatted);
        if (subTextFormat.empty())
            record.subText.clear();
        else if (auto formatted = platform::FormatChecked(subTextFormat, record.subText))
            record.subText = std::move(*formatted);
    }
    return FormatRecords(records);
}

namespace {

bool IsFontInstalled(std::string_view face)
{
    platform::gui::LogFont font;
    // Only the outcome of the lookup matters; the font it fills in is dropped.
    return FindFontCached(font, face);
}

} // namespace

bool CCaptionDescriber::GetDisplayText(std::string& out, std::size_t bufferSize, bool markLineFeeds) const
{
    out.clear();
    // The size is tested before 1 is taken from it below, since 0 - 1 would wrap to a huge
    // unsigned value. The font lookup comes last and is skipped when an earlier test decides.
    if (type == 1 || bufferSize == 0 || !IsFontInstalled(mainFace))
        return false;
    // One unit is reserved for the terminator, so a buffer of 5 shows "Volu" of "Volume". The
    // result is used as a length in bytes of the UTF-8 text.
    const std::size_t keep = platform::Utf8PrefixForUtf16Units(mainText, bufferSize - 1);
    const std::string_view text = std::string_view(mainText).substr(0, keep);
    if (!markLineFeeds) {
        out.assign(text);
        return true;
    }
    // U+21E9, one UTF-16 unit like the line feed it stands for.
    for (char c : text) {
        // Testing single bytes is enough, because a line feed byte cannot occur inside a
        // multi-byte UTF-8 character. The text is already cut by UTF-16 units, so the three bytes
        // of the mark do not upset the limit.
        if (c == '\n')
            out += "\xE2\x87\xA9";
        else
            out += c;
    }
    return true;
}
