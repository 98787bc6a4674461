#include "util/placeholders.h"

#include "platform/utf.h"

#include <charconv>
#include <climits>
#include <utility>

namespace {

// The number after the colon of a field, read as the unit texts are read: optional
// blanks, an optional sign, digits; 0 when there is none. Far too large values
// stand for "all of it".
long ReadCutWidth(std::string_view spec)
{
    while (!spec.empty() && (spec.front() == ' ' || spec.front() == '\t'))
        spec.remove_prefix(1);
    bool negative = false;
    if (!spec.empty() && (spec.front() == '+' || spec.front() == '-')) {
        negative = spec.front() == '-';
        spec.remove_prefix(1);
    }
    long magnitude = 0;
    const auto [end, error] = std::from_chars(spec.data(), spec.data() + spec.size(), magnitude);
    (void)end;
    if (error == std::errc::result_out_of_range)
        magnitude = LONG_MAX;
    else if (error != std::errc{})
        return 0;
    return negative ? -magnitude : magnitude;
}

// The value cut to its last (width > 0) or first (width < 0) |width| characters,
// counted in UTF-16 units; a character is never split.
std::string CutValue(std::string_view value, long width)
{
    if (width == 0)
        return std::string(value);
    std::u16string units = platform::Utf8ToUtf16(value);
    const std::size_t keep = width > 0 ? static_cast<std::size_t>(width) : static_cast<std::size_t>(-(width + 1)) + 1;
    if (units.size() <= keep)
        return platform::Utf16ToUtf8(units);
    auto isLowSurrogate = [](char16_t c) {
        return c >= 0xDC00 && c <= 0xDFFF;
    };
    if (width > 0) {
        std::size_t from = units.size() - keep;
        if (isLowSurrogate(units[from]))
            ++from; // drop the half character
        return platform::Utf16ToUtf8(std::u16string_view(units).substr(from));
    }
    std::size_t count = keep;
    if (isLowSurrogate(units[count]))
        --count; // the pair would be split
    return platform::Utf16ToUtf8(std::u16string_view(units).substr(0, count));
}

} // namespace

bool ReplacePlaceholder(std::string& text, std::string_view name, std::string_view value)
{
    if (!name.empty() && name.back() == '}')
        name.remove_suffix(1);
    if (name.empty())
        return false;

    // The first place of the name and the first "}" after it make the field.
    const std::size_t at = text.find(name);
    if (at == std::string::npos)
        return false;
    const std::size_t brace = text.find('}', at + name.size());
    if (brace == std::string::npos)
        return false;
    const std::string field = text.substr(at, brace + 1 - at);

    long width = 0;
    const std::size_t colon = field.find(':');
    if (colon != std::string::npos)
        width = ReadCutWidth(std::string_view(field).substr(colon + 1, field.size() - colon - 2));
    const std::string cut = CutValue(value, width);

    // Every occurrence of exactly this field's text; the value is not searched again.
    std::string result;
    std::size_t copiedUpTo = 0;
    for (std::size_t from = at; (from = text.find(field, from)) != std::string::npos; from += field.size()) {
        result.append(text, copiedUpTo, from - copiedUpTo);
        result += cut;
        copiedUpTo = from + field.size();
    }
    result.append(text, copiedUpTo, std::string::npos);
    text = std::move(result);
    return true;
}
