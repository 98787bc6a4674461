/*
 * Writes a font record and its colour as one comma-separated line and reads it back strictly. The
 * reader takes thirteen numbers from the front and the colour from the back, and what remains
 * between is the face, which therefore needs no escaping. Both directions depend on the same field
 * order, so a change to one must be made in the other.
 */
#include "controls/drawing/auto_font_text.h"

#include "controls/drawing/face_name.h"
#include "platform/trim.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace {

// The reader cuts exactly this many fields before the face, so it must equal the wide and byte
// fields together: 5 + 8 = 13.
constexpr std::size_t kNumberFields = 13; // five 32-bit fields, then eight byte fields

// A whole field of decimal digits with an optional sign, within [lowest, highest].
std::optional<std::int64_t> ParseNumber(std::string_view field, std::int64_t lowest, std::int64_t highest)
{
    field = TrimWhiteSpace(field);
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    // A digit must follow the optional sign, so an empty field, "-" and "+-5" are refused.
    if (field.empty() || field.front() < '0' || field.front() > '9')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), magnitude);
    // Parsing must use up the field: "12px" stops at the p and is refused, as is a number too long
    // for 64 bits.
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    // Everything allowed lies within 33 bits, so larger magnitudes are simply out of range.
    if (magnitude > (std::uint64_t{1} << 33))
        return std::nullopt;
    // The range is checked after the sign is applied, so "-2147483648" passes as the lowest int
    // although its magnitude is above the highest, and "-1" fails for a byte field.
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

std::string FormatAutoFontText(const platform::gui::LogFont& logFont, platform::gui::COLORREF colour)
{
    std::string text;
    for (const int number :
         {logFont.lfHeight, logFont.lfWidth, logFont.lfEscapement, logFont.lfOrientation, logFont.lfWeight}) {
        text += std::to_string(number);
        text += ',';
    }
    for (const std::uint8_t byte :
         {logFont.lfItalic, logFont.lfUnderline, logFont.lfStrikeOut, logFont.lfCharSet, logFont.lfOutPrecision,
          logFont.lfClipPrecision, logFont.lfQuality, logFont.lfPitchAndFamily}) {
        text += std::to_string(static_cast<unsigned>(byte));
        text += ',';
    }
    // Written as it is, commas included; ParseAutoFontText finds its end by the last comma of the
    // line.
    text += logFont.lfFaceName;
    text += ',';
    text += std::to_string(colour);
    return text;
}

std::optional<AutoFontText> ParseAutoFontText(std::string_view text)
{
    // These views point into the caller's text, and nothing is copied until the face is stored at
    // the end.
    std::array<std::string_view, kNumberFields> numbers;
    for (std::string_view& field : numbers) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        field = text.substr(0, comma);
        text.remove_prefix(comma + 1);
    }
    // The colour holds no comma, so the last one ends the face: a remainder of "A,B,255" gives
    // face "A,B" and colour "255".
    const std::size_t lastComma = text.rfind(',');
    if (lastComma == std::string_view::npos)
        return std::nullopt;
    const std::string_view face = text.substr(0, lastComma);
    const std::string_view colourField = text.substr(lastComma + 1);

    AutoFontText result;
    // Fields are filled directly in result. A later failure returns nothing and discards it, so
    // the caller never sees a half-read record.
    platform::gui::LogFont& font = result.logFont;
    int* const wideFields[] = {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight};
    std::uint8_t* const byteFields[] = {&font.lfItalic,  &font.lfUnderline,     &font.lfStrikeOut,
                                        &font.lfCharSet, &font.lfOutPrecision,  &font.lfClipPrecision,
                                        &font.lfQuality, &font.lfPitchAndFamily};
    // Runs on through both loops: 0 to 4 are the wide fields, 5 to 12 the bytes.
    std::size_t index = 0;
    for (int* field : wideFields) {
        const auto value =
            ParseNumber(numbers[index++], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!value)
            return std::nullopt;
        *field = static_cast<int>(*value);
    }
    for (std::uint8_t* field : byteFields) {
        const auto value = ParseNumber(numbers[index++], 0, 255);
        if (!value)
            return std::nullopt;
        *field = static_cast<std::uint8_t>(*value);
    }
    const auto colour = ParseNumber(colourField, 0, std::numeric_limits<platform::gui::COLORREF>::max());
    if (!colour)
        return std::nullopt;
    result.colour = static_cast<platform::gui::COLORREF>(*colour);

    // The face is compared, not corrected, so a text is either read exactly or refused. A face of
    // 40 letters, beyond the 31-unit limit, fails here instead of being shortened.
    if (NormaliseFaceName(face) != face)
        return std::nullopt;
    font.lfFaceName = std::string(face);
    return result;
}
