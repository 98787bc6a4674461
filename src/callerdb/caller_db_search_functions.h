#pragma once
// The SQL functions the phone-book search calls, made known to a connection
// of the caller database:
//   qx4_topic_word(topic, word): the word stands in the topic as a whole word
//     (TopicHasWord, search_words.h).
struct sqlite3;

void RegisterSearchFunctions(sqlite3* db);
