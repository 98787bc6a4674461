#pragma once
// The rest of a long topic, indexed in parts. The index keeps a text's first
// kIndexedChars characters; a caller whose topic is longer (another program
// may store megabytes there) would be read by every search, its whole topic
// loaded each time. The upkeep of the set SearchIndex::TopicParts, which
// keeps its own list of long rows and change notes, cuts such a topic into
// overlapping parts, a few per step, into a trigram table of its own
// (QX4_SearchLongParts; it keeps no positions, so each trigram of a word is a
// term of its own). QX4_SearchLongPartsOf names the caller of each part
// (NULL once forgotten: the part is yet to be taken out); QX4_SearchLongParted
// lists the callers being cut (NextByte: where the next part starts, -1 once
// every part is in). Each part keeps where it lies in the topic and the hash
// of its bytes, so that the content check finds a topic another program
// changed unnoted (caller_db_search_long_parts_check.cpp). A caller whose parts are all in is a candidate only of
// the searches whose topic word its parts may hold, where the parts can
// decide that, and the search then reads those parts, not the topic
// (TopicWordsOnParts). A caller whose number is longer than the index keeps, or whose
// topic holds a zero byte, is never cut and stays a candidate of every
// search, as do the callers still being cut.
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/search_words.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace caller_db_search_index {

inline constexpr const char* kParts = "QX4_SearchLongParts";
inline constexpr const char* kPartsOf = "QX4_SearchLongPartsOf";
inline constexpr const char* kParted = "QX4_SearchLongParted";

// Bytes of a topic one part holds at most, and how many of them the next
// part starts back: more than a match of the longest search word spans (each
// of its characters, wildcard or not, matches at most four bytes).
inline constexpr std::int64_t kLongPartBytes = 64 << 10;
inline constexpr std::int64_t kLongPartOverlap = 4096;
static_assert(kLongPartOverlap > static_cast<std::int64_t>(4 * kMaxSearchWordCharacters));
static_assert(kLongPartBytes > 2 * kLongPartOverlap);
// A search that reads the parts finds a match in one that holds it with the
// separator after it and the three bytes before it, which tell where its
// characters start (TopicPartHasWord): a word's bytes match one byte each of
// the topic, a "?" up to four.
static_assert(kLongPartOverlap > static_cast<std::int64_t>(3 + kMaxSearchWordBytes + 3 * kMaxSearchWordCharacters + 1));

// Where a part cut from a topic ends and the next one starts, both counted from
// the part's start. The cut falls on a character's first byte where the bytes
// are UTF-8; bytes that are none (a blob, a run of continuation bytes) are cut
// where they lie, so that each part moves the cut forward whatever the topic
// holds.
struct LongPartCut {
    std::size_t end = 0;
    std::size_t next = 0; // the topic's end for its last part
    bool last = false;
};
// bytes: the topic from the part's start on, kLongPartBytes + 1 of them (the
// one beyond the part tells whether its end cuts a character) or the rest of
// the topic when that is fewer: then the part is its last.
LongPartCut CutLongPart(std::string_view bytes);

// The objects of the parts, for a set that keeps them (form.longParts).
std::vector<SchemaObject> LongPartsObjects(const SearchIndexForm& form);

// Forgets the parts of the callers from first to last (none: every one from
// first on); later steps take them out of the full-text table.
bool ForgetLongParts(SqliteConnection& db, const SearchIndexForm& form, std::int64_t first,
                     std::optional<std::int64_t> last);
// Marks the callers from first to last on the list of long rows to be cut.
bool ListLongParts(SqliteConnection& db, const SearchIndexForm& form, std::int64_t first, std::int64_t last);

// "1" when a caller is still to be cut, as an expression of SQL ("0" for a
// set without parts).
std::string LongPartsPending(const SearchIndexForm& form);

// The full-text query of the parts that may hold the word: each of its
// trigrams. Empty when the parts cannot decide it: a "*" between its letters
// lets a match span parts, and a word without three characters in a row has
// no trigram.
std::string LongPartsQuery(std::string_view word);

// The callers with long texts that may hold a search's words: every one of
// the kind, except, with a query (LongPartsQuery), the callers whose parts are
// all in and none of them matches.
std::string LongRowsTerm(const SearchIndexForm& form, int kind, const char* joiner, const std::string& partsQuery);

} // namespace caller_db_search_index
