#pragma once
// The bounds of a phone-book search text, the same on both back ends: the file
// (search_words.h) and the server's access library, which takes this header
// only. A text beyond them is refused with a message before any statement runs.
#include <cstddef>
#include <string>
#include <string_view>

// The most words a search may have. The search window lists at most 101
// callers, a caller matches any word of its names or numbers and every word
// of its topic: more words than a name, a number and a line of a topic hold
// narrow nothing the window could show, and each word costs the search a
// pass over the callers.
inline constexpr std::size_t kMaxSearchWords = 16;

// The longest search word: as long as a name may be, in characters, and so
// at most four bytes a character. Each candidate row costs a search the length
// of its topic times the length of a word, so the word is bounded, not the
// topics already stored.
inline constexpr std::size_t kMaxSearchWordCharacters = 255;
inline constexpr std::size_t kMaxSearchWordBytes = 4 * kMaxSearchWordCharacters;

// A byte inside a UTF-8 character, not its first: a word's characters are
// the bytes that are not such.
inline bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The word is longer than kMaxSearchWordCharacters or kMaxSearchWordBytes. Its
// characters are counted as the engine counts them where it cuts a text, so
// that a word within the bound is never longer there: a byte of 0x80..0xBF
// that no lead byte starts counts as one.
inline bool IsSearchWordTooLong(std::string_view word)
{
    if (word.size() > kMaxSearchWordBytes)
        return true;
    std::size_t characters = 0;
    bool inCharacter = false;
    for (const char c : word) {
        if (inCharacter && IsUtf8Continuation(c))
            continue;
        ++characters;
        inCharacter = static_cast<unsigned char>(c) >= 0xC0;
    }
    return characters > kMaxSearchWordCharacters;
}

// Why a search of these words is refused, as the operator reads it; empty
// when it may run.
template <class Words>
std::string SearchWordsRefusal(const Words& words)
{
    if (words.size() > kMaxSearchWords)
        return "A search may have at most " + std::to_string(kMaxSearchWords) + " words.";
    for (const auto& word : words) {
        if (IsSearchWordTooLong(word))
            return "A search word may have at most " + std::to_string(kMaxSearchWordCharacters) + " characters.";
    }
    return {};
}
