/*
 * Reduces the spellings of a phone number to comparable forms. InternationalDigits applies the
 * dialling prefixes and the home location, and SameNumberKeys runs those rules backwards to list
 * the keys a stored number may have. It checks each candidate by sending it through
 * InternationalDigits again.
 */
#include "callerdb/phone_number_form.h"

#include <algorithm>

namespace {

bool IsDigits(std::string_view text)
{
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

HomeLocation HomeLocationOf(std::string_view countryCode, std::string_view areaCode)
{
    // Separators go before the prefix is looked at, so "(0)30" becomes "030" and then "30". At
    // most one prefix is removed.
    const auto code = [](std::string_view text, std::string_view prefix) {
        std::string digits;
        for (const char c : text) {
            if (kNumberSeparators.find(c) == std::string_view::npos)
                digits.push_back(c);
        }
        if (digits.starts_with('+'))
            digits.erase(0, 1);
        else if (digits.starts_with(prefix))
            digits.erase(0, prefix.size());
        return IsDigits(digits) ? digits : std::string();
    };
    return {code(countryCode, "00"), code(areaCode, "0")};
}

std::optional<std::string> InternationalDigits(std::string_view number, const HomeLocation& home)
{
    std::string plain;
    for (const char c : number) {
        if (kNumberSeparators.find(c) == std::string_view::npos)
            plain.push_back(c);
    }
    std::string digits;
    if (plain.starts_with('+'))
        digits = plain.substr(1);
    else if (plain.starts_with("00"))
        digits = plain.substr(2);
    else if (plain.starts_with('0') && !home.countryCode.empty())
        digits = home.countryCode + plain.substr(1);
    else if (!plain.starts_with('0') && !home.countryCode.empty() && !home.areaCode.empty())
        digits = home.countryCode + home.areaCode + plain;
    else
        return std::nullopt;
    // Service characters and a second "+" are still in the digits here and are refused; so is a
    // bare "+" or "00".
    if (digits.empty() || !IsDigits(digits))
        return std::nullopt;
    return digits;
}

std::string NumberLookupKey(std::string_view number)
{
    std::string key;
    for (const char c : number) {
        if (kNumberSeparators.find(c) == std::string_view::npos)
            key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return key;
}

std::vector<std::string> SameNumberKeys(std::string_view number, const HomeLocation& home)
{
    std::vector<std::string> keys;
    std::string own = NumberLookupKey(number);
    if (own.empty())
        return keys;
    keys.push_back(std::move(own));
    const std::optional<std::string> digits = InternationalDigits(number, home);
    if (!digits)
        return keys;
    // Each rule of the international form backwards; a spelling counts only
    // when the form of it is the asked number's (a national number whose
    // digits begin with "0" is no spelling with the trunk prefix).
    std::vector<std::string> spellings{"+" + *digits, "00" + *digits};
    const std::string& country = home.countryCode;
    if (!country.empty() && digits->starts_with(country)) {
        spellings.push_back("0" + digits->substr(country.size()));
        const std::string area = country + home.areaCode;
        // The size test keeps a number made of just the two codes from adding an empty local
        // spelling.
        if (!home.areaCode.empty() && digits->size() > area.size() && digits->starts_with(area))
            spellings.push_back(digits->substr(area.size()));
    }
    for (std::string& spelling : spellings) {
        // With home 49 and 30, "030 123456" yields "030123456", "+4930123456", "004930123456" and
        // "123456"; the national spelling equals the first key and is not added twice. For "+49
        // 0123" the national candidate "00123" reads as "123" and is dropped.
        if (InternationalDigits(spelling, home) == digits && std::ranges::find(keys, spelling) == keys.end())
            keys.push_back(std::move(spelling));
    }
    return keys;
}
