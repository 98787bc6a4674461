#pragma once
// The SQL functions the phone-book search calls, made known to a connection
// of the caller database:
//   qx4_topic_word(topic, word): the word stands in the topic as a whole word
//     (TopicHasWord, search_words.h).
//   qx4_part_word(part, word, starts topic, ends topic): the same in a part of
//     a long topic (TopicPartHasWord).
// and those the search index's upkeep calls to compare the index with the rows:
//   qx4_index_checksum(value, ...): an aggregate, the same number for the same
//     rows of values in any order, another (almost surely) for any other.
//   qx4_index_probe(seed, id, value, ...): a full-text phrase of three
//     characters that one of the values holds, where seed and id say; NULL
//     when no value has three plain letters, digits or blanks in a row.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

void RegisterSearchFunctions(sqlite3* db);

// The phrase qx4_index_probe makes of one value: the first three plain
// characters in a row from the place start picks on, in double quotes.
std::optional<std::string> ProbePhrase(std::string_view bytes, std::uint64_t start);
