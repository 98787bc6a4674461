#include "callerdb/phone_number_form.h"

namespace {

constexpr std::string_view kSeparators = " ()-/\\";

bool IsDigits(std::string_view text)
{
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> InternationalDigits(std::string_view number, const HomeLocation& home)
{
    std::string plain;
    for (const char c : number) {
        if (kSeparators.find(c) == std::string_view::npos)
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
    if (digits.empty() || !IsDigits(digits))
        return std::nullopt;
    return digits;
}
