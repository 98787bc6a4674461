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
#include <vector>

struct HomeLocation {
    std::string countryCode; // digits without "+", e.g. "49"; empty when not set
    std::string areaCode;    // digits without the trunk prefix, e.g. "30"; empty when not set
};

// The characters people write into numbers that are no part of them.
inline constexpr std::string_view kNumberSeparators = " ()-/\\";

// The home location of the codes as a person writes them: the country's with
// or without "+" or "00", the area's with or without the trunk "0", either
// with separators. A code of anything but digits then sets none.
HomeLocation HomeLocationOf(std::string_view countryCode, std::string_view areaCode);

// The digits after the "+" of the international form; nothing when the number
// has no such form, or when it needs a home location that is not set.
std::optional<std::string> InternationalDigits(std::string_view number, const HomeLocation& home);

// What a look-up by a whole number compares of a stored number: its text
// without the separators, ASCII letters as capitals.
std::string NumberLookupKey(std::string_view number);

// The look-up keys of every spelling of the same number as the asked one: a
// stored number is that number when its key is among them. They are the asked
// number's own key and, when it has an international form, the key of each
// spelling with that form ("+", "00", the trunk prefix, the local number).
// Empty when the asked number has no key at all.
std::vector<std::string> SameNumberKeys(std::string_view number, const HomeLocation& home);
