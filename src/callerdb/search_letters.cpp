#include "callerdb/search_letters.h"

#include <array>

namespace {

// The letter's token (lower case), or 0 for a character the set leaves out.
char LetterToken(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '\0';
}

} // namespace

std::string SearchLetters(const std::vector<std::string_view>& texts)
{
    std::array<bool, 128> present{};
    for (const std::string_view text : texts) {
        for (const char c : text) {
            if (const char token = LetterToken(c); token != '\0')
                present[static_cast<unsigned char>(token)] = true;
        }
    }
    std::string joined;
    for (std::size_t c = 0; c < present.size(); ++c) {
        if (!present[c])
            continue;
        if (!joined.empty())
            joined.push_back(' ');
        joined.push_back(static_cast<char>(c));
    }
    return joined;
}

std::string SearchLettersQuery(std::string_view word)
{
    // A letter that stands in most callers' texts (a digit of every number,
    // an "e" of most names) makes a long list for the index to read, and a
    // second letter narrows the few callers of a rare one hardly at all.
    constexpr std::string_view kCommonFirst = "0123456789eanirstolhdcumgbkwfpzvyjxq";
    std::size_t rarest = std::string_view::npos;
    for (const char c : word) {
        // "*" and "?" are no letters: the word's wildcards leave no token.
        const std::size_t rank = kCommonFirst.find(LetterToken(c));
        if (rank != std::string_view::npos && (rarest == std::string_view::npos || rank > rarest))
            rarest = rank;
    }
    return rarest == std::string_view::npos ? std::string() : "\"" + std::string(1, kCommonFirst[rarest]) + "\"";
}
