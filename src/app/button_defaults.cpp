/*
 * Keeps the keypad's captions, colours and fonts. The constructor fills in a complete built-in
 * set, and the two load methods then replace only the captions and colours for which a language
 * library reports a value, so the keypad is usable without a library. A caption is one string of
 * records, each giving a label with its font and colour. The accessors check the index and fall
 * back to a fixed result when it is out of range.
 */
#include "app/button_defaults.h"

#include "platform/cp1252.h"
#include "platform/format.h"
#include "platform/module.h"
#include "platform/utf.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

constexpr std::array<std::uint32_t, CKeypadDefaults::kColourCount> kDefaultColours = {
    0x000000, 0xFFFFFF, 0x424242, 0x2D2D2D, 0x3A3A3A, 0x1E1E1E, 0xFFFFFF, 0xC0C0C0,
    0x0000C0, 0xCACACA, 0x000000, 0x424242, 0xFFFFFF, 0xC8C8C8, 0x99A8AC, 0x747474,
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0x4C4C4C;
constexpr std::uint32_t kLightGrey = 0xC0C0C0;

struct FontSpec {
    std::string_view face;
    int height;
    int weight;
};

struct CaptionRecord {
    std::string_view label;
    FontSpec font;
    std::uint32_t colour;
};

// Fields are separated by tabs and the record ends with a vertical tab, so a label may contain a
// newline, as "SEND\nCH. 1" does, but neither of those two characters, since nothing is escaped.
// The first record of "*" has the fields 0, *, Tahoma, -38, 700 and ffffff.
void AppendRecord(std::string& text, const CaptionRecord& record)
{
    text += platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v", record.label, record.font.face, record.font.height,
                             record.font.weight, record.colour);
}

std::string Caption(std::initializer_list<CaptionRecord> records)
{
    std::string text;
    for (const CaptionRecord& record : records)
        AppendRecord(text, record);
    return text;
}

} // namespace

// Plain ASCII and valid UTF-8 pass unchanged; anything else is converted as a whole from code page
// 1252. A lone byte 0xE9, for instance, is not valid UTF-8 and becomes "é" in two bytes.
std::string ButtonTextFromLibraryBuffer(const char* buffer, std::size_t capacity)
{
    const std::string_view bytes(buffer, strnlen(buffer, capacity));
    if (platform::IsValidUtf8(bytes))
        return std::string(bytes);
    return platform::Cp1252ToUtf8(bytes);
}

CKeypadDefaults::CKeypadDefaults() : m_colours(kDefaultColours)
{
    InitButtonTextDefs();
}

void CKeypadDefaults::InitButtonTextDefs()
{
    m_fonts = {{
        {"Tahoma", -24, -22, 550},
        {"Tahoma", -12, -11, 700},
        {"Wingdings", -38, -36, 700},
    }};
    m_formatEntry = nullptr;

    const ButtonFontDef& large = m_fonts[0];
    const ButtonFontDef& small = m_fonts[1];
    const ButtonFontDef& digits = m_fonts[2];
    // The digit captions take the face of the large font with the sizes of the third.
    const FontSpec L{large.face, large.firstHeight, large.weight};
    const FontSpec S{large.face, large.secondHeight, large.weight};
    const FontSpec D1{large.face, digits.firstHeight, digits.weight};
    const FontSpec D2{large.face, digits.secondHeight, digits.weight};
    const FontSpec M1{small.face, small.firstHeight, small.weight};
    const FontSpec M2{small.face, small.secondHeight, small.weight};
    const std::uint32_t W = kWhite, G = kGrey, Y = kLightGrey;

    // Two records that differ only in height, -38 and then -36, both white.
    auto digitCaption = [&](std::string_view label) {
        return Caption({{label, D1, W}, {label, D2, W}});
    };
    auto eightStates = [&](std::string_view label) {
        return Caption({{label, L, G},
                        {label, S, G},
                        {label, L, G},
                        {label, S, G},
                        {label, L, G},
                        {label, S, G},
                        {label, L, W},
                        {label, S, W}});
    };
    // Like the first seven records of eightStates in label and size, but white starts two records
    // earlier, at the fifth, and the last is light grey.
    auto sevenStates = [&](std::string_view label) {
        return Caption(
            {{label, L, G}, {label, S, G}, {label, L, G}, {label, S, G}, {label, L, W}, {label, S, W}, {label, L, Y}});
    };

    static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i)
        m_buttonTexts[i] = digitCaption(kDigits[i]);
    m_buttonTexts[10] = digitCaption("*");
    m_buttonTexts[11] = digitCaption("#");
    m_buttonTexts[12] = digitCaption("C");
    m_buttonTexts[13] = digitCaption("AC");
    m_buttonTexts[14] = Caption({{"", L, G}, {"", S, W}, {"", S, G}, {"", L, Y}});
    m_buttonTexts[15] = Caption({{"DROP", L, G}, {"DROP", S, G}, {"DROP", L, G}});
    m_buttonTexts[16] = Caption(
        {{"CALL", L, G}, {"CALL", S, G}, {"ACCEPT", L, G}, {"ACCEPT", S, G}, {"CONNECT", L, G}, {"CONNECT", S, G}});
    m_buttonTexts[17] = eightStates("SEND\nCH. 1");
    m_buttonTexts[18] = eightStates("SEND\nCH. 2");
    m_buttonTexts[19] = eightStates("AUDIO\nOUT 1");
    m_buttonTexts[20] = eightStates("AUDIO\nOUT 2");
    m_buttonTexts[21] = eightStates("AUDIO\nOUT");
    m_buttonTexts[22] = eightStates("PHONES\nOUT");
    m_buttonTexts[23] = eightStates("MONITOR");
    m_buttonTexts[24] = sevenStates("BACKUP TEST");
    m_buttonTexts[25] = sevenStates("RESET BACKUP");
    m_buttonTexts[26] = Caption({{"OFF", M1, G}, {"OFF", M1, G}, {"ON", M1, W}, {"ON", M2, G}, {"ON", M1, W}});
    m_buttonTexts[27] = Caption({{"MUTE MICRO", L, G},
                                 {"MUTE MICRO", S, G},
                                 {"MUTE MICRO", L, G},
                                 {"MUTE MICRO", S, G},
                                 {"MUTE MICRO", L, W},
                                 {"MUTE MICRO", S, W}});
}

bool CKeypadDefaults::LoadButtonTextDefs(platform::Module& library)
{
    if (!library.IsLoaded())
        return false;
    // Taken before the check for the text export, so it is set even when this method returns false
    // for lack of that export. The pointer leads into the library, which must stay loaded for as
    // long as it is used.
    m_formatEntry = library.Symbol<FormatButtonTextDefFn>(kFormatButtonTextDefExport);
    const auto getText = library.Symbol<GetButtonTextDefFn>(kGetButtonTextDefExport);
    if (!getText)
        return false;
    // Cleared once: a library that reports a text without writing one repeats the
    // previous text. The text is read only up to the buffer's end, terminated or not.
    char buffer[kButtonTextBufferSize] = {};
    for (int index = 0; index < kButtonTextCount; ++index) {
        // Zero means the library has no text for this index, and the existing caption stays. A
        // library that returns 0 throughout, as the one in resources/exports.cpp does, changes
        // nothing, yet the method still returns true.
        if (getText(index, buffer) != 0)
            m_buttonTexts[index] = ButtonTextFromLibraryBuffer(buffer, sizeof buffer);
    }
    return true;
}

bool CKeypadDefaults::LoadColorDefs(platform::Module& library)
{
    if (!library.IsLoaded())
        return false;
    const auto getColour = library.Symbol<GetColorDefFn>(kGetColorDefExport);
    if (!getColour)
        return false;
    for (int index = 0; index < kColourCount; ++index) {
        // Reset for each index, unlike the text buffer: a library that reports a colour without
        // writing one gives 0, not the previous colour.
        std::uint32_t colour = 0;
        if (getColour(index, &colour) != 0)
            m_colours[index] = colour;
    }
    return true;
}

std::uint32_t CKeypadDefaults::Colour(int index) const
{
    // An index out of range gives 0, which a caller cannot tell from a stored 0x000000.
    return index >= 0 && index < kColourCount ? m_colours[index] : 0;
}

const std::string& CKeypadDefaults::ButtonText(int index) const
{
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const std::string kEmpty;
    return index >= 0 && index < kButtonTextCount ? m_buttonTexts[index] : kEmpty;
}

const ButtonFontDef& CKeypadDefaults::Font(int index) const
{
    return index >= 0 && index < kFontCount ? m_fonts[index] : m_fonts[0];
}
