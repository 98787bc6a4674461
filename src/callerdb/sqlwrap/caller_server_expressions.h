#pragma once
// The expressions the server's search indexes are made on. A search must
// spell them exactly so for the server to use the indexes, so the searches
// and the index building take them from here.
#include <string>
#include <string_view>

namespace sqlwrap {

// The server's fold of a text column into its search key (case_fold::SearchKey).
std::string Folded(std::string_view column);

// The words of a topic, folded: what the topics' word index holds. A search
// word without wildcards or separators is a whole word of the topic exactly
// when its key (case_fold::SearchKey) is among them.
// Words longer than kLongestIndexedTopicWord characters are left out: an
// index entry has a bound of a few kilobytes, and a topic holding a longer
// word (a pasted address, say) must still be saved; such a word is sought
// in the topic itself.
constexpr int kLongestIndexedTopicWord = 200;
std::string TopicWords();

// A topic with every character beyond ASCII replaced by "x": what the
// trigram index of topics holds. Its trigrams do not hang on the server's
// locale (which may count no such letter as one), and a topic word beyond
// ASCII in any case still has its own trigrams, as "x".
constexpr std::string_view kAsciiTopic = "(CASE WHEN octet_length(topic) = char_length(topic) THEN topic ELSE "
                                         "regexp_replace(topic, '[^\\x01-\\x7f]', 'x', 'g') END)";

// A number as its searches read it, backwards: a number that ends with a
// word starts with the word backwards, which an index finds.
constexpr std::string_view kReversedNumber = "reverse(upper(number COLLATE \"C\"))";

} // namespace sqlwrap
