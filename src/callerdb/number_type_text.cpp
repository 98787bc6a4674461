/*
 * Converts a number type between its fields and one text with bars between them. Parsing is
 * lenient about the numbers, which fall back to 0, and rebuilds part of the flags from the extra
 * value instead of taking it from the text.
 */
#include "callerdb/number_type_text.h"

#include "platform/format.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::int32_t kExtraFlagsShift = 20;
constexpr std::int32_t kExtraFlagsMask = 0x3F << kExtraFlagsShift;

std::int32_t DecimalOrZero(std::string_view text)
{
    std::int32_t value = 0;
    // The whole part must be a number: "12x", a leading blank or a value beyond 32 bits gives 0,
    // while "-5" is read.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::vector<std::string_view> SplitAtBars(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t bar = text.find('|');
        // Even an empty text yields one part, so the parser can read parts[0] unchecked.
        parts.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos)
            return parts;
        text.remove_prefix(bar + 1);
    }
}

} // namespace

std::string FormatNumberTypeText(std::string_view name, int kind, std::int32_t flags, std::int32_t extra)
{
    return platform::Format("%s|%d|%d|%d", std::string(name), kind & 0xFF, flags, extra);
}

bool ParseNumberTypeText(std::string_view text, NumberTypeInfo& out)
{
    const std::vector<std::string_view> parts = SplitAtBars(text);
    const auto part = [&parts](std::size_t i) {
        return i < parts.size() ? DecimalOrZero(parts[i]) : 0;
    };
    out.name = std::string(parts[0]);
    out.kind = part(1) & 0xFF;
    out.flags = part(2);
    out.extra = part(3);
    // The bits are cleared first, so stale ones in the text never mix with the derived ones: for
    // kind 3, extra 80 gives 10, stored as 0x00A00000.
    out.flags &= ~kExtraFlagsMask;
    if (out.kind == 3 || out.kind == 6)
        out.flags |= ((out.extra / 8) & 0x3F) << kExtraFlagsShift;
    return !out.name.empty();
}
