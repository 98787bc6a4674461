/*
 * Walks one index over blanks, sign and digits, then converts the digit run and checks it against
 * the range of int.
 */
#include "util/scan_int.h"

#include <charconv>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

ScanIntResult ScanInt(std::string_view text, int& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    if (pos == text.size())
        return ScanIntResult::EndOfInput;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == pos)
        return ScanIntResult::NoNumber;

    // Parse the digits as unsigned so that INT_MIN itself still fits.
    unsigned long long magnitude = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + end, magnitude);
    (void)ptr;
    // The negative side reaches one further: "-2147483648" converts, "2147483648" is OutOfRange.
    const unsigned long long limit = negative ? 2147483648ULL : 2147483647ULL;
    // A run too long even for 64 bits shows only in ec; magnitude says nothing then.
    if (ec != std::errc() || magnitude > limit)
        return ScanIntResult::OutOfRange;
    // Negated in 64 bits, because 2147483648 itself does not fit an int.
    value = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
    return ScanIntResult::Converted;
}
