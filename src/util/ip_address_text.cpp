#include "util/ip_address_text.h"

#include "platform/format.h"
#include "util/field_excerpt.h"

#include <arpa/inet.h>

#include <algorithm>

#include <string>

namespace {

constexpr int kFields = 4;
constexpr int kFieldMax = 255;
// A field is read no further than this, so a long run of digits stays a number.
constexpr int kReadLimit = 99999;

} // namespace

IpAddressTextCheck CheckIpAddressText(std::string_view text)
{
    if (text.find(':') != std::string_view::npos) {
        in6_addr address{};
        const std::string copy(text);
        if (inet_pton(AF_INET6, copy.c_str(), &address) == 1)
            return {};
        return {.failingField = 1, .value = -1, .badIpv6 = true};
    }
    for (int field = 1; field <= kFields; ++field) {
        const std::size_t dot = text.find('.');
        // The last field takes the rest, so "1.2.3.4.5" fails there.
        const std::string_view part = field < kFields ? text.substr(0, dot) : text;
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos)
            return {.failingField = field, .value = -1};
        int value = 0;
        for (const char digit : part)
            value = std::min(value * 10 + (digit - '0'), kReadLimit);
        if (value > kFieldMax)
            return {.failingField = field, .value = value};
        if (field < kFields) {
            if (dot == std::string_view::npos)
                return {.failingField = field + 1, .value = -1};
            text.remove_prefix(dot + 1);
        }
    }
    return {};
}

std::string IpAddressMissingEntryText()
{
    return "Fehlender Eintrag in IP Adresse";
}

std::string IpAddressOutOfRangeText(int value)
{
    return platform::Format("%d ist kein g\xC3\xBCltiger Eintrag.  Bitte geben Sie einen Wert zwischen 0 und 255 "
                            "f\xC3\xBCr diese Feld ein.",
                            value);
}

std::string IpAddressRefusalText(const IpAddressTextCheck& check, std::string_view text)
{
    if (check.badIpv6)
        return platform::Format("\"%s\" is no IPv6 address.", FieldExcerpt(text, 40));
    return check.value < 0 ? IpAddressMissingEntryText() : IpAddressOutOfRangeText(check.value);
}
