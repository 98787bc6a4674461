#pragma once
// The international form of a dialled number. A number dialled with "+" or
// the international prefix "00" already names its country; one with the trunk
// prefix "0" lies in the home country; any other is a local number of the home
// area. Separators that people write into numbers (blank, "(", ")", "-", "/",
// "\") are dropped; a number with service characters ("*", "#", ",") or a
// second "+" has no international form.
#include <optional>
#include <string>
#include <string_view>

struct HomeLocation {
    std::string countryCode; // digits without "+", e.g. "49"; empty when not set
    std::string areaCode;    // digits without the trunk prefix, e.g. "30"; empty when not set
};

// The digits after the "+" of the international form; nothing when the number
// has no such form, or when it needs a home location that is not set.
std::optional<std::string> InternationalDigits(std::string_view number, const HomeLocation& home);
