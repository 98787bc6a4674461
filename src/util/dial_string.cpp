/*
 * Checks a dial text character by character against a basic set, which the extended mode widens.
 * The first character outside it ends the check. Letters are compared by ASCII range, so the
 * locale has no influence.
 */
#include "util/dial_string.h"

namespace {

constexpr std::string_view kAlwaysAllowed = " #()*+,-/\\0123456789";
constexpr std::string_view kExtendedAllowed = "!$%&'.;=?@_~";

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAllowed(char c, bool extended)
{
    if (kAlwaysAllowed.find(c) != std::string_view::npos)
        return true;
    return extended && (IsAsciiLetter(c) || kExtendedAllowed.find(c) != std::string_view::npos);
}

} // namespace

bool IsValidDialString(std::string_view text, bool extended)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (!IsAllowed(c, extended))
            return false;
    }
    return true;
}
