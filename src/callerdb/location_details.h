#pragma once
// Where a unit's server database stands: the label of in-house calls, the city
// and country with their codes, and whether numbers are formatted. The unit
// keeps them as one list of seven texts in sub-register 11 of its custom
// operation configuration (register 241), the list the server back end takes
// as its first parameter set.
#include <array>
#include <string>
#include <string_view>

class CQx4ConfigBase;

struct LocationDetails {
    enum Text { kInHouseLabel, kCity, kCountry, kCountryIndex, kAreaCode, kCountryCode, kNoFormatting, kCount };
    std::array<std::string, kCount> texts;
};

// An empty label, city or country reads as its default ("<in-house>",
// "<local>", "<national>").
LocationDetails ReadLocationDetails(const CQx4ConfigBase& config);
void WriteLocationDetails(CQx4ConfigBase& config, const LocationDetails& details);

// The text inside the last parentheses of a choice ("Austria (43)" -> "43");
// empty without them.
std::string TextInLastParentheses(std::string_view entry);
