#include "callerdb/caller_db_search_functions.h"

#include "callerdb/caller_db_search_hash.h"
#include "callerdb/case_fold.h"
#include "callerdb/search_words.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The bytes of a text (or blob) value; none for NULL.
std::optional<std::string_view> TextOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text == nullptr)
        return std::nullopt;
    return std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

// A word is cut off by the topic's ends or by a line break, a blank, a comma
// or an apostrophe; letters compare without regard to ASCII case.
void TopicWordFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    const std::optional<std::string_view> topic = count == 2 ? TextOf(values[0]) : std::nullopt;
    const std::optional<std::string_view> word = topic ? TextOf(values[1]) : std::nullopt;
    sqlite3_result_int(context, word && TopicHasWord(*topic, *word));
}

// qx4_folded(text): the text's key of folded case (case_fold.h), which names
// are compared by for a search word beyond ASCII.
void FoldedFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    const std::optional<std::string_view> text = count == 1 ? TextOf(values[0]) : std::nullopt;
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const std::string key = case_fold::SearchKey(*text);
    sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// qx4_part_word(part, word, starts topic, ends topic): the word in a part of
// a long topic (TopicPartHasWord).
void PartWordFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    const std::optional<std::string_view> part = count == 4 ? TextOf(values[0]) : std::nullopt;
    const std::optional<std::string_view> word = part ? TextOf(values[1]) : std::nullopt;
    sqlite3_result_int(context, word && TopicPartHasWord(*part, *word, sqlite3_value_int(values[2]) != 0,
                                                         sqlite3_value_int(values[3]) != 0));
}

std::uint64_t Mixed(std::uint64_t value)
{
    return caller_db_search_index::ByteHash::Mixed(value);
}

// The hash of a row's values; NULL differs from ''.
std::uint64_t RowHash(int count, sqlite3_value** values)
{
    caller_db_search_index::ByteHash hash;
    for (int i = 0; i < count; ++i) {
        // A text and a blob of the same bytes count as the same: a row read
        // in part is indexed from texts whatever the row holds.
        const bool null = sqlite3_value_type(values[i]) == SQLITE_NULL;
        hash.Add(static_cast<unsigned char>(null ? 0 : 1));
        if (null)
            continue;
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(values[i]));
        const int size = sqlite3_value_bytes(values[i]);
        if (size > 0)
            hash.Add(std::string_view(bytes, static_cast<std::size_t>(size)));
        hash.Add(static_cast<unsigned char>(0xFF)); // ends the value: "ab","c" differs from "a","bc"
    }
    return hash.Value();
}

// The sum of the rows' hashes (modulo 2^64) does not depend on their order.
void ChecksumStep(sqlite3_context* context, int count, sqlite3_value** values)
{
    auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, sizeof(std::uint64_t)));
    if (sum != nullptr)
        *sum += RowHash(count, values);
}

void ChecksumFinal(sqlite3_context* context)
{
    const auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sum == nullptr ? 0 : static_cast<sqlite3_int64>(*sum));
}

// Characters every tokenizer setting reads the same, folded or not.
bool IsPlain(unsigned char c)
{
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::optional<std::string> ProbePhrase(std::string_view bytes, std::uint64_t start)
{
    // Only the bytes before a zero byte: some engines' tokenizers end a value
    // there, even a blob's, while the full-text table's own copy keeps what
    // follows. What the index may not hold is not probed.
    const std::size_t size = std::min(bytes.find('\0'), bytes.size());
    if (size < 3)
        return std::nullopt;
    const auto plain = [&bytes](std::size_t at) {
        return IsPlain(static_cast<unsigned char>(bytes[at]));
    };
    // The first run of three plain characters from the chosen place on.
    for (std::size_t step = 0; step < size; ++step) {
        const std::size_t at = (static_cast<std::size_t>(start) + step) % (size - 2);
        if (plain(at) && plain(at + 1) && plain(at + 2))
            return "\"" + std::string(bytes.substr(at, 3)) + "\"";
    }
    return std::nullopt;
}

namespace {

void ProbeFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (count < 3) {
        sqlite3_result_null(context);
        return;
    }
    const std::uint64_t start =
        Mixed(static_cast<std::uint64_t>(sqlite3_value_int64(values[0])) * 0x9E3779B97F4A7C15ULL +
              static_cast<std::uint64_t>(sqlite3_value_int64(values[1])));
    for (int tried = 0; tried < count - 2; ++tried) {
        sqlite3_value* value = values[2 + static_cast<int>((start + static_cast<std::uint64_t>(tried)) %
                                                           static_cast<std::uint64_t>(count - 2))];
        if (sqlite3_value_type(value) == SQLITE_NULL)
            continue;
        const auto* text = static_cast<const char*>(sqlite3_value_blob(value));
        const std::string_view bytes(text, text == nullptr ? 0 : static_cast<std::size_t>(sqlite3_value_bytes(value)));
        const std::optional<std::string> phrase = ProbePhrase(bytes, start);
        if (phrase) {
            sqlite3_result_text(context, phrase->c_str(), static_cast<int>(phrase->size()), SQLITE_TRANSIENT);
            return;
        }
    }
    sqlite3_result_null(context);
}

} // namespace

void RegisterSearchFunctions(sqlite3* db)
{
    sqlite3_create_function(db, "qx4_topic_word", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &TopicWordFunction,
                            nullptr, nullptr);
    sqlite3_create_function(db, "qx4_folded", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &FoldedFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "qx4_part_word", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &PartWordFunction,
                            nullptr, nullptr);
    sqlite3_create_function(db, "qx4_index_checksum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                            &ChecksumStep, &ChecksumFinal);
    sqlite3_create_function(db, "qx4_index_probe", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &ProbeFunction,
                            nullptr, nullptr);
}
