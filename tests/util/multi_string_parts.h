#pragma once
// Test helpers for multi-strings: the parts as a list, a repeated text, sample characters.
#include "util/multi_string.h"

#include <string>
#include <vector>

namespace multistring_test {

using Parts = std::vector<std::string>;

// "All of the text" as a count argument.
inline constexpr std::size_t kAll = std::string::npos;

template <typename T>
Parts PartsOf(const TBasicMultiString<T>& multi)
{
    Parts parts;
    for (int i = 0; i < multi.GetPartCount(); ++i)
        parts.push_back(multi.GetPart(i));
    return parts;
}

inline std::string Repeat(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Characters of 2, 3 and 4 UTF-8 bytes; the last takes two UTF-16 units.
inline const std::string kE = "\xC3\xA9";             // é
inline const std::string kEuro = "\xE2\x82\xAC";      // €
inline const std::string kPhone = "\xF0\x9F\x93\x9E"; // 📞

} // namespace multistring_test
