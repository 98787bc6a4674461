#include "callerdb/caller_db_search_kept_texts.h"

#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace caller_db_search_index {

namespace {

// A character is at most four bytes: reading this many of a value finds its
// first keptChars characters.
constexpr std::int64_t kMaxCharBytes = 4;
// A value that is neither text nor blob (a number another program stored).
constexpr std::int64_t kNumberBytes = 8;

} // namespace

std::size_t BytesOfFirstChars(std::string_view text, std::size_t chars)
{
    std::size_t at = 0;
    for (std::size_t counted = 0; counted < chars && at < text.size(); ++counted) {
        const auto lead = static_cast<unsigned char>(text[at++]);
        if (lead >= 0xC0) {
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                ++at;
        }
    }
    return at;
}

KeptTexts::KeptTexts(SqliteConnection& db, const char* table, const char* key, std::span<const char* const> columns,
                     int keptChars)
    : m_db(db), m_table(table), m_keptChars(keptChars)
{
    // typeof() is answered from the row's header, without the value.
    std::string types;
    for (const char* column : columns) {
        if (column == nullptr)
            break;
        m_columns.push_back({column});
        types += platform::Format(", typeof(%s)", column);
    }
    m_find = db.Prepare(platform::Format("SELECT rowid%s FROM %s WHERE %s = ?", types, table, key));
}

KeptTexts::~KeptTexts()
{
    for (Column& column : m_columns)
        sqlite3_blob_close(column.handle);
}

KeptTexts::Row KeptTexts::Find(std::int64_t key)
{
    m_find.Reset();
    if (!m_find.Bind(1, key).Step())
        return m_find.Failed() ? Row::Failed : Row::Missing;
    m_rowid = m_find.Int(0);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        Column& column = m_columns[i];
        const std::string type = m_find.Text(static_cast<int>(i) + 1);
        column.stored = type == "text" || type == "blob";
        column.blob = type == "blob";
        column.missing = type == "null";
        column.bytes = type == "null" ? 0 : kNumberBytes;
        if (column.stored && !SizeOf(column))
            return Row::Failed;
    }
    return Row::Read;
}

bool KeptTexts::SizeOf(Column& column)
{
    // A handle moves from row to row; one that failed is closed by the engine's
    // rules and opened anew.
    if (column.handle != nullptr && sqlite3_blob_reopen(column.handle, m_rowid) != SQLITE_OK) {
        sqlite3_blob_close(column.handle);
        column.handle = nullptr;
    }
    if (column.handle == nullptr &&
        sqlite3_blob_open(m_db.Handle(), "main", m_table, column.name, m_rowid, 0, &column.handle) != SQLITE_OK) {
        sqlite3_blob_close(column.handle);
        column.handle = nullptr;
        return false;
    }
    column.bytes = sqlite3_blob_bytes(column.handle);
    return true;
}

std::int64_t KeptTexts::Bytes() const
{
    std::int64_t bytes = 0;
    for (const Column& column : m_columns)
        bytes += column.bytes;
    return bytes;
}

bool KeptTexts::MayBeCut() const
{
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [this](const Column& column) { return column.stored && column.bytes > m_keptChars; });
}

bool KeptTexts::ReadParts(std::vector<std::string>& parts, bool& cut)
{
    parts.assign(m_columns.size(), std::string());
    cut = false;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column& column = m_columns[i];
        if (!column.stored) {
            if (column.bytes == 0)
                continue;
            // A number: short, read as the engine shows it as text.
            SqliteStatement number =
                m_db.Prepare(platform::Format("SELECT CAST(%s AS TEXT) FROM %s WHERE rowid = ?", column.name, m_table));
            if (!number.Bind(1, m_rowid).Step())
                return false;
            parts[i] = number.Text(0);
            continue;
        }
        const auto read = static_cast<int>(std::min(column.bytes, kMaxCharBytes * m_keptChars));
        std::string& part = parts[i];
        part.resize(static_cast<std::size_t>(read));
        if (read > 0 && sqlite3_blob_read(column.handle, part.data(), read, 0) != SQLITE_OK)
            return false;
        const auto kept = static_cast<std::size_t>(m_keptChars);
        part.resize(column.blob ? std::min(part.size(), kept) : BytesOfFirstChars(part, kept));
        // A zero byte ends a text for the engine's text functions, not for a
        // search that reads the row: such a row is read by every search too.
        cut = cut || static_cast<std::int64_t>(part.size()) < column.bytes || part.find('\0') != std::string::npos;
    }
    return true;
}

std::optional<std::int64_t> KeptTexts::StoredBytes(std::size_t column) const
{
    if (!m_columns.at(column).stored)
        return std::nullopt;
    return m_columns[column].bytes;
}

bool KeptTexts::ReadAt(std::size_t column, std::int64_t at, std::string& into)
{
    const Column& read = m_columns.at(column);
    const auto size = static_cast<std::int64_t>(into.size());
    if (!read.stored || at < 0 || at > read.bytes || size > read.bytes - at)
        return false;
    return size == 0 ||
           sqlite3_blob_read(read.handle, into.data(), static_cast<int>(size), static_cast<int>(at)) == SQLITE_OK;
}

} // namespace caller_db_search_index
