/*
 * Checks an address text and words the message that refuses it. CheckIpAddressText looks for
 * surrounding blanks, hands a text with a colon to CheckIpv6 and walks any other text field by
 * field, stopping at the first fault. Its result carries only the details of that fault, so
 * IpAddressRefusalText must also get the same text again to quote it when the fault concerns the
 * whole text.
 */
#include "util/ip_address_text.h"

#include "platform/format.h"
#include "platform/trim.h"
#include "util/field_excerpt.h"

#include <arpa/inet.h>

#include <string>

namespace {

constexpr int kFields = 4;
constexpr int kFieldMax = 255;
// A longer run of digits is quoted, not read: nine digits always fit an int.
constexpr std::size_t kNumberDigits = 9;
constexpr std::string_view kDigits = "0123456789";
// Everything an IPv6 text may hold (an IPv4 tail included). inet_pton reads a
// text only up to a zero character, so one must never reach it.
constexpr std::string_view kIpv6Chars = "0123456789abcdefABCDEF:.";

bool German(AddressMessageLanguage language)
{
    return language == AddressMessageLanguage::German;
}

// The range message with the field shown as `shown`.
std::string NotValidText(const std::string& shown, AddressMessageLanguage language)
{
    // The escapes are the UTF-8 bytes of "ü".
    if (German(language))
        return platform::Format("%s ist kein g\xC3\xBCltiger Eintrag.  Bitte geben Sie einen Wert zwischen 0 und 255 "
                                "f\xC3\xBCr diese Feld ein.",
                                shown);
    return platform::Format("%s is not a valid entry. Please enter a value between 0 and 255 for this field.", shown);
}

IpAddressTextCheck CheckIpv6(std::string_view text)
{
    in6_addr address{};
    // inet_pton needs a zero-terminated text, which a string_view does not promise.
    const std::string copy(text);
    // The character test comes first, and && keeps a refused text away from inet_pton. It also
    // turns down a zone suffix such as "%eth0".
    if (text.find_first_not_of(kIpv6Chars) == std::string_view::npos &&
        inet_pton(AF_INET6, copy.c_str(), &address) == 1)
        return {};
    return {.fault = IpAddressFault::NoIpv6, .failingField = 1};
}

} // namespace

IpAddressTextCheck CheckIpAddressText(std::string_view text)
{
    if (TrimBlanks(text).size() != text.size())
        return {.fault = IpAddressFault::BlanksAround, .failingField = 1};
    if (text.find(':') != std::string_view::npos)
        return CheckIpv6(text);
    for (int field = 1; field <= kFields; ++field) {
        // Without a further dot this is npos and substr takes the whole rest, so the last field
        // present is still checked before the next one is reported missing.
        const std::size_t dot = text.find('.');
        // The last field takes the rest, so "1.2.3.4.5" fails there.
        const std::string_view part = field < kFields ? text.substr(0, dot) : text;
        if (part.empty())
            return {.fault = IpAddressFault::MissingEntry, .failingField = field};
        // Signs, inner blanks and letters end here, so the loop below sees digits only. Leading
        // zeros pass and are read as decimal: "010" is 10.
        if (part.find_first_not_of(kDigits) != std::string_view::npos || part.size() > kNumberDigits)
            return {.fault = IpAddressFault::NotANumber, .failingField = field, .field = std::string(part)};
        int value = 0;
        for (const char digit : part)
            value = value * 10 + (digit - '0');
        if (value > kFieldMax)
            return {.fault = IpAddressFault::OutOfRange, .failingField = field, .value = value};
        if (field < kFields) {
            // "1.2" ends here with field 3 missing; "1.2." reports the same field through the
            // empty part in the next round.
            if (dot == std::string_view::npos)
                return {.fault = IpAddressFault::MissingEntry, .failingField = field + 1};
            text.remove_prefix(dot + 1);
        }
    }
    return {};
}

std::string IpAddressMissingEntryText(AddressMessageLanguage language)
{
    return German(language) ? "Fehlender Eintrag in IP Adresse" : "Missing entry in IP address.";
}

std::string IpAddressOutOfRangeText(int value, AddressMessageLanguage language)
{
    return NotValidText(std::to_string(value), language);
}

std::string IpAddressMessageCaption(AddressMessageLanguage language)
{
    return German(language) ? "Fehler" : "Error";
}

std::string IpAddressRefusalText(const IpAddressTextCheck& check, std::string_view text,
                                 AddressMessageLanguage language)
{
    switch (check.fault) {
    case IpAddressFault::None:
        return {};
    case IpAddressFault::MissingEntry:
        return IpAddressMissingEntryText(language);
    case IpAddressFault::OutOfRange:
        return IpAddressOutOfRangeText(check.value, language);
    case IpAddressFault::NotANumber:
        // Shares the wording of the range message, but shows the field in quotes, since it is text
        // and not a number.
        return NotValidText(platform::Format("\"%s\"", FieldExcerpt(check.field)), language);
    case IpAddressFault::BlanksAround:
        // With 40 characters instead of the default 20, a fully written IPv6 address (8 groups of
        // 4 digits and 7 colons, 39 characters) is quoted whole.
        return platform::Format("\"%s\" has blanks before or after the address. Please remove them.",
                                FieldExcerpt(text, 40));
    case IpAddressFault::NoIpv6:
        return platform::Format("\"%s\" is no IPv6 address.", FieldExcerpt(text, 40));
    }
    // Reached only for a value outside the enumeration.
    return {};
}
