#pragma once
// The topics that hold a short word of letters and "?" ("Ü?", "Ö?n"), found
// through the terms of the full-text table of the topics: such a word has no
// trigram of its own, and the terms a separator and its first letter start
// may stand in most topics (" üb" of every " über"). The characters the
// tokenizer made of a topic between two separators, with the word in between,
// are three or more terms in a row; those that stand in the table are walked
// one character at a time, each step a look-up of the terms that start with
// the two characters before it, and make a phrase each, which the table finds
// in the few topics that hold it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace caller_db_search_index {

// How the tokenizer writes a letter (a well-formed character) of a word, and
// the same letter with stray continuation bytes after it, which it reads as
// part of the letter: ranges [from, to) of the characters it writes.
struct TokenizerLetter {
    // Each case of the letter alone, as topics hold it and as the tokenizer
    // writes it.
    std::vector<std::string> spellings;
    // As the tokenizer writes them only, the terms' characters.
    std::vector<std::string> written;
    // With one stray byte: a character of three bytes, or U+FFFD.
    std::vector<std::pair<std::string, std::string>> withOneStrayByte;
    // With one or more stray bytes, a character of four bytes (0xF0-0xF7).
    bool longer = false;
    // Up to how many stray bytes the above holds: beyond, the tokenizer's
    // arithmetic runs over and may make any character.
    std::size_t mostStrayBytes = 0;
};
// How the tokenizer writes each of the characters: it folds cases by tables
// of its own, which may pair letters the search's keys do not ("Ƕ", "ƕ").
// Nothing where it cannot tell.
using TokenizerWriting = std::function<std::optional<std::vector<std::string>>(const std::vector<char32_t>&)>;
// Nothing where the tokenizer may fold a character of a range to another.
std::optional<TokenizerLetter> TokenizerLetterOf(char32_t letter, const TokenizerWriting& written);

// The first term of the table at or after the key, none past the last.
using TermSeek = std::function<std::optional<std::string>(const std::string& key)>;

// The phrases (as the tokenizer writes their characters) of which a topic
// that holds the word between two separators holds at least one, the line
// feed the index puts after each topic among them; a topic that starts with
// the word is not among them. Nothing for a word with "*", with a byte that
// is no character, whose first character is "?", or for which the walk would
// take more than mostSeeks look-ups or make more than mostPhrases phrases.
// Each character of the word may also have been read by the tokenizer with
// the stray continuation bytes the "?" after it matched, as one character.
// fromTopicStart: the phrases start at the word's first letter, without the
// separator before it, so that a topic that starts with the word holds one
// too (besides those that hold it between two separators); for a word of two
// characters or more. Such a phrase may be of two characters only (the
// letter read with stray bytes after it as one, and the separator), which no
// trigram holds: a topic that starts with the letter and a stray byte.
std::optional<std::vector<std::string>> WordPhrasesOf(std::string_view word, const TermSeek& seek,
                                                      const TokenizerWriting& written, int mostSeeks,
                                                      std::size_t mostPhrases, bool fromTopicStart = false);

// The characters of a phrase as the tokenizer wrote them.
std::size_t CharactersOfPhrase(std::string_view phrase);

// The text as a phrase of a full-text query: in double quotes, each of its
// own doubled.
std::string QuotedPhrase(std::string_view text);
// The full-text query of any of the phrases ("\"...\" OR \"...\""); empty for none.
std::string AnyPhraseQuery(const std::vector<std::string>& phrases);

} // namespace caller_db_search_index
