/*
 * Splits a link's text into address, port and adapter, with one search for ':' and one for ','.
 * ParseConnectionText starts from a result that holds the defaults and overwrites a part when the
 * text supplies it, so there is no failure result to check. ReadNumber turns the digits into an
 * int without overflowing.
 */
#include "link/connection_text.h"

#include "platform/trim.h"

#include <climits>
#include <cstdint>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A decimal number as "%ld" reads it: leading white space, an optional sign,
// digits. Values beyond the int range come out as INT_MIN or INT_MAX, which no
// port check lets through.
bool ReadNumber(std::string_view text, int& value)
{
    std::size_t i = 0;
    while (i < text.size() &&
           (IsBlank(text[i]) || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Growth stops once the value passes INT_MAX: the largest value still multiplied is
        // 2147483647, which gives at most 21474836479 and fits 64 bits. Further digits are just
        // stepped over.
        if (magnitude <= INT_MAX)
            magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
    }
    if (i == firstDigit)
        return false;
    if (negative)
        value = magnitude > INT_MAX ? INT_MIN : static_cast<int>(-magnitude);
    else
        value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
    return true;
}

} // namespace

ConnectionText ParseConnectionText(std::string_view text)
{
    ConnectionText result;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        result.address = std::string(text);
        return result;
    }
    result.address = std::string(text.substr(0, colon));
    const std::string_view rest = text.substr(colon + 1);
    int port = 0;
    if (ReadNumber(rest, port))
        result.port = port;
    // Searched from the ':' on, wherever the number ended: "a:40x,LAN 2" gives port 40 and adapter
    // "LAN 2".
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos)
        result.adapter = std::string(TrimBlanks(rest.substr(comma + 1)));
    return result;
}
