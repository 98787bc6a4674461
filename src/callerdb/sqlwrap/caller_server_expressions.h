#pragma once
// The SQL expressions the server's search indexes are made on and the
// searches compare by (PostgreSQL): an index serves a search only where both
// spell the expression alike, so both take it from here.
#include <string>
#include <string_view>

namespace sqlwrap {

// The text with the letters a-z made capitals, the rest as it is.
std::string UpperKey(std::string_view text);

// What ends a word in a topic, besides the topic's ends (as in the file).
constexpr std::string_view kTopicSeparators = "\n\r ,'";

// The server's own fold of a text column into its search key
// (case_fold::SearchKey, character for character), ordered byte for byte.
std::string Folded(std::string_view column);

// A text column as the caller file orders its names (its columns' NOCASE
// collation): the letters A-Z made small, byte for byte otherwise. Other
// programs share the file's tables, so its order is the one both back ends
// list in. kFileOrderIndex is the index of the names in that order:
//   ON qx4_callers (FileOrder("name"), FileOrder("first_name"), caller_id)
std::string FileOrder(std::string_view column);
constexpr std::string_view kFileOrderIndex = "qx4_callers_file_order";

// The indexes of the topics: their folded words, and their trigrams (where
// the server has pg_trgm).
constexpr std::string_view kTopicWordsIndex = "qx4_callers_topic_folded_words";
constexpr std::string_view kTopicTrigramsIndex = "qx4_callers_topic_byte_trigrams";

// Words of a topic longer than this many characters are left out of the
// topics' word index: an index entry has a bound of a few kilobytes, and a
// topic holding a longer word (a pasted address, say) must still be saved;
// such a word is sought in the topic itself.
constexpr int kLongestIndexedTopicWord = 200;

// The words of a topic, folded: what the topics' word index holds.
std::string TopicWords();

// A topic's bytes with those beyond ASCII written as octal escapes ("\303\274"
// for "ü") and its backslashes doubled: what the trigram index of topics
// holds. Its trigrams do not hang on the server's locale (which may count no
// letter beyond ASCII as one), a word beyond ASCII has trigrams of its own,
// and the server makes it in three plain passes over the topic, cheap beside
// a regular expression's replacement: a search makes it again for every
// topic the index names (thousands, some of kilobytes).
constexpr std::string_view kTopicBytes = "encode(CAST(replace(topic, chr(92), repeat(chr(92), 2)) AS bytea), 'escape')";

// A number as its searches read it, backwards: a number that ends with a
// word starts with the word backwards, which an index finds.
constexpr std::string_view kReversedNumber = "reverse(upper(number COLLATE \"C\"))";

} // namespace sqlwrap
