#pragma once
// The part of a row's texts the search index keeps, read without loading a
// long text whole. A statement that reads a column loads its whole value,
// which for a topic of 50 MB another program stored costs half a second each
// time; a blob handle takes a value's size from the row's header and reads
// only the pages of the part it is asked for. So an upkeep step that meets
// such a row stays short.
#include "callerdb/sqlite_connection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_blob;

namespace caller_db_search_index {

class KeptTexts {
public:
    // The text columns of table, whose key is looked up; a row keeps its
    // first keptChars characters of each (counted as the engine's substr
    // counts them).
    KeptTexts(SqliteConnection& db, const char* table, const char* key, std::span<const char* const> columns,
              int keptChars);
    ~KeptTexts();
    KeptTexts(const KeptTexts&) = delete;
    KeptTexts& operator=(const KeptTexts&) = delete;

    enum class Row { Read, Missing, Failed };
    // Finds the row of that key and the size of each of its texts.
    Row Find(std::int64_t key);
    // The bytes of the found row's texts (a number stands for a few).
    std::int64_t Bytes() const;
    // A text of the found row holds more bytes than the characters kept: it
    // may be longer than the index keeps, and is read by ReadParts().
    bool MayBeCut() const;
    // Reads the kept part of each text (a missing value: empty); cut tells
    // whether any text was longer, or holds a zero byte. False when the engine
    // failed. A blob keeps as many bytes as a text characters, as the
    // engine's substr counts them.
    bool ReadParts(std::vector<std::string>& parts, bool& cut);
    // The found row's value in a column is NULL (its part reads as empty).
    bool IsMissing(std::size_t column) const { return m_columns.at(column).missing; }
    // The bytes of the found row's text in a column; nullopt when it holds no
    // text or blob.
    std::optional<std::int64_t> StoredBytes(std::size_t column) const;
    // Reads into.size() bytes of that text from the byte at on; false when the
    // engine failed or the text ends before.
    bool ReadAt(std::size_t column, std::int64_t at, std::string& into);

private:
    struct Column {
        const char* name;
        sqlite3_blob* handle = nullptr;
        bool stored = false; // text or blob: read through the handle
        bool blob = false;
        bool missing = false; // NULL
        std::int64_t bytes = 0;
    };
    bool SizeOf(Column& column);

    SqliteConnection& m_db;
    const char* m_table;
    SqliteStatement m_find;
    std::vector<Column> m_columns;
    int m_keptChars;
    std::int64_t m_rowid = 0;
};

// The bytes of text that hold at most chars characters, counted as SQLite's
// substr counts them (a byte from 0xC0 up with the continuation bytes after it,
// any other byte alone).
std::size_t BytesOfFirstChars(std::string_view text, std::size_t chars);

} // namespace caller_db_search_index
