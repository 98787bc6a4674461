#include "callerdb/caller_db_search_functions.h"

#include "callerdb/search_words.h"

#include <sqlite3.h>

#include <string_view>

namespace {

// A word is cut off by the topic's ends or by a line break, a blank, a comma
// or an apostrophe; letters compare without regard to ASCII case.
void TopicWordFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (count != 2 || sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto* topic = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const auto* word = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    const int topicSize = sqlite3_value_bytes(values[0]);
    const int wordSize = sqlite3_value_bytes(values[1]);
    sqlite3_result_int(context, topic != nullptr && word != nullptr &&
                                    TopicHasWord(std::string_view(topic, static_cast<std::size_t>(topicSize)),
                                                 std::string_view(word, static_cast<std::size_t>(wordSize))));
}

} // namespace

void RegisterSearchFunctions(sqlite3* db)
{
    sqlite3_create_function(db, "qx4_topic_word", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &TopicWordFunction,
                            nullptr, nullptr);
}
