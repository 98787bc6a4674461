#pragma once
// The SQL functions the phone-book search and its index call, made known to
// a connection of the caller database:
//   qx4_topic_word(topic, word): the word stands in the topic as a whole word
//     (TopicHasWord, search_words.h);
//   qx4_search_letters(text, ...): the letter set of the texts
//     (search_letters.h), which the search index's upkeep stores.
struct sqlite3;

void RegisterSearchFunctions(sqlite3* db);
