#pragma once
// The pieces of the phone-book search: the search text split into words, each
// word's conditions as SQL with parameters, and the whole-word test of a
// caller's topic. Words never become SQL text: they are bound. In a word "*"
// stands for any run of characters and "?" for any one (like_pattern.h);
// every other character, "%", "_" and "\" among them, matches only itself.
// Letters compare without regard to their case: ASCII ones always, others
// (case_fold.h) in words that hold them.
#include "callerdb/search_limits.h"

#include <string>
#include <string_view>
#include <vector>

// What ends a word in a topic, besides the topic's ends.
inline constexpr std::string_view kTopicSeparators = "\n\r ,'";

// The search text without a leading "ACF|" or "TEL|".
std::string StripSearchPrefix(std::string_view text);

// The text with "\", "%" and "_" escaped by "\" for LIKE ... ESCAPE '\'.
std::string EscapeLike(std::string_view text);

// The word's runs of characters between its wildcards ("*", "?"), as the
// engine's trigram tokenizer reads a text that holds them: a byte of 0xC0 or
// above with every continuation byte after it is one character, any other
// byte one of its own. A character of more than one byte that a wildcard
// follows ends its run before it: in a text a "*" or "?" may match stray
// continuation bytes right after it ("Gruß" and a byte 0xBB), which the
// tokenizer reads as part of that character, so no trigram of it is sure;
// so are continuation bytes right after a wildcard, which may end a character
// whose first byte the wildcard matched.
std::vector<std::vector<std::string_view>> TrigramRuns(std::string_view word);

// The words of a search text, split at blanks; an empty text is one empty word.
std::vector<std::string> SplitSearchWords(std::string_view text);

// The conditions joined by the operator (" OR ", " AND ") in a balanced tree
// of parentheses: however many words a search has, the expression nests only
// as deep as the logarithm of their count, far below the engine's limit.
std::string JoinConditions(const std::vector<std::string>& conditions, std::string_view joiner);

// The word holds a character beyond ASCII: it finds names and topic words
// by their folded case (case_fold.h), its names through qx4_folded(column).
bool FoldsBeyondAscii(std::string_view word);
// How names that start with a word are found: LIKE patterns, any of which
// such a name matches. A word beyond ASCII has a pattern for each spelling of
// its letters' cases (LIKE folds A-Z itself), each a range of the name index;
// a word of more spellings than kMostNameSpellings has one pattern of its
// key, matched by qx4_folded(column), which reads every name.
inline constexpr std::size_t kMostNameSpellings = 16;
struct NameMatch {
    bool folded = false;
    std::vector<std::string> patterns;
};
NameMatch NameStarts(std::string_view word);
// The column as the patterns are matched with it.
std::string NameColumn(std::string_view column, const NameMatch& match);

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
// by a line feed, a carriage return, a blank, a comma or an apostrophe.
// Letters compare without regard to case (those beyond ASCII by their keys
// when the word holds any); "*" and "?" are wildcards, "?" one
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
