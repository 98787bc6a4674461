#pragma once
// The pieces of the phone-book search: the search text split into words, each
// word's conditions as SQL with parameters, and the whole-word test of a
// caller's topic. Words never become SQL text: they are bound. In a word "*"
// stands for any run of characters and "?" for any one (like_pattern.h);
// every other character, "%", "_" and "\" among them, matches only itself.
#include <string>
#include <string_view>
#include <vector>

// What ends a word in a topic, besides the topic's ends.
inline constexpr std::string_view kTopicSeparators = "\n\r ,'";

// The search text without a leading "ACF|" or "TEL|".
std::string StripSearchPrefix(std::string_view text);

// The text with "\", "%" and "_" escaped by "\" for LIKE ... ESCAPE '\'.
std::string EscapeLike(std::string_view text);

// A byte inside a UTF-8 character, not its first: a word's characters are
// the bytes that are not such.
inline bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The word's runs of characters between its wildcards ("*", "?"), as the
// engine's trigram tokenizer reads a text that holds them: a byte of 0xC0 or
// above with every continuation byte after it is one character, any other
// byte one of its own. A character of more than one byte that a wildcard
// follows ends its run before it: in a text a "*" or "?" may match stray
// continuation bytes right after it ("Gruß" and a byte 0xBB), which the
// tokenizer reads as part of that character, so no trigram of it is sure.
std::vector<std::vector<std::string_view>> TrigramRuns(std::string_view word);

// The longest search word: as long as a name may be, in characters, and so
// at most four bytes a character. Each candidate row costs a search the length
// of its topic times the length of a word, so the word is bounded, not the
// topics already stored.
inline constexpr std::size_t kMaxSearchWordCharacters = 255;
inline constexpr std::size_t kMaxSearchWordBytes = 4 * kMaxSearchWordCharacters;

// The word is longer than kMaxSearchWordCharacters or kMaxSearchWordBytes. Its
// characters are counted as the engine counts them where it cuts a text, so
// that a word within the bound is never longer there: a byte of 0x80..0xBF
// that no lead byte starts counts as one.
bool IsSearchWordTooLong(std::string_view word);

// The words of a search text, split at blanks; an empty text is one empty word.
std::vector<std::string> SplitSearchWords(std::string_view text);

// The conditions joined by the operator (" OR ", " AND ") in a balanced tree
// of parentheses: however many words a search has, the expression nests only
// as deep as the logarithm of their count, far below the engine's limit.
std::string JoinConditions(const std::vector<std::string>& conditions, std::string_view joiner);

// Conditions on the caller table "a", whose parameters are bound in the order
// names, number suffixes, topic words.
struct SearchClauses {
    // "(a.Name LIKE ? ... OR a.Vorname LIKE ? ...)" for each word, joined by OR.
    std::string names;
    std::vector<std::string> nameParameters;
    // One pattern "%<word>" for each word that is a dial string (letters allowed).
    // "*" is a dial character and a wildcard: "*" alone matches every number.
    std::vector<std::string> numberSuffixes;
    // "qx4_topic_word(a.Thema, ?)" for each word, joined by AND.
    std::string topics;
    std::vector<std::string> topicWords;
};
SearchClauses BuildSearchClauses(std::string_view text);

// Every word is made of "*" only: the search lists everyone who has a name, a
// first name, a topic or a number (the dial dialog's first search).
bool SearchListsEveryone(std::string_view text);

// The word stands in the topic as a whole word: bounded by the topic's ends or
// by a line feed, a carriage return, a blank, a comma or an apostrophe. ASCII
// letters compare without regard to case; "*" and "?" are wildcards, "?" one
// character: a byte of 0xC0 or above with the continuation bytes after it (at
// most three), or any other byte.
bool TopicHasWord(std::string_view topic, std::string_view word);

// The same for a word without "*" between its characters (any other is
// never found there), in a part of a
// long topic (caller_db_search_long_parts.h): a match found is one in the
// topic, and every match in the topic is found in a part that holds it with
// its bounds and the three bytes before it. startsTopic, endsTopic: the part
// is the topic's first, last.
bool TopicPartHasWord(std::string_view part, std::string_view word, bool startsTopic, bool endsTopic);
