#include "callerdb/caller_db_caller_row.h"

#include "callerdb/search_words.h"
#include "callerdb/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

std::string CallerColumns(std::string_view alias)
{
    static constexpr const char* kColumns[] = {"Telefon",  "Name",  "Vorname", "AnruferID", "Ort",     "Geschlecht",
                                               "Stimmung", "Thema", "PLZ",     "Strasse",   "Gesperrt"};
    std::string columns;
    for (const char* column : kColumns) {
        if (!columns.empty())
            columns += ", ";
        columns.append(alias).append(".").append(column);
    }
    return columns;
}

CCallerInfo ReadCallerRow(const SqliteStatement& row, int first, bool oldTables)
{
    CCallerInfo record;
    record.m_number = row.Text(first + 0);
    record.m_name = row.Text(first + 1);
    record.m_firstName = row.Text(first + 2);
    record.m_callerId = static_cast<std::int32_t>(row.Int(first + 3));
    record.m_state = record.m_callerId >= 1 ? caller_record::kFound : caller_record::kEmpty;
    record.m_town = row.Text(first + 4);
    const auto gender = static_cast<std::int32_t>(row.Int(first + 5));
    const auto mood = static_cast<std::int32_t>(row.Int(first + 6));
    if (oldTables) {
        record.m_gender = gender == 0 ? 1 : gender == 1 ? 2 : 0;
        record.m_mood = mood == 0 ? 1 : mood == 1 ? 2 : mood == 2 ? 3 : 0;
    } else {
        record.m_gender = gender;
        record.m_mood = mood;
    }
    record.m_topic = row.Text(first + 7);
    record.m_zip = row.Text(first + 8);
    record.m_street = row.Text(first + 9);
    record.SetBlocked(row.Int(first + 10) != 0);
    return record;
}

std::string ListColumns(std::string_view alias, bool rowids)
{
    std::string columns;
    for (const char* column : {"Telefon", "Name", "Vorname", "AnruferID", "Ort", "Geschlecht", "Stimmung"}) {
        if (!columns.empty())
            columns += ", ";
        columns.append(alias).append(".").append(column);
    }
    // The row's own rowid, which is the caller id only where the table's key
    // is its rowid: another program's table may key the callers otherwise.
    return columns + ", NULL, NULL, NULL, 0, " + (rowids ? std::string(alias) + ".rowid" : std::string("NULL"));
}

TopicStarts::~TopicStarts()
{
    sqlite3_blob_close(m_blob);
}

namespace {

// A character cut at the end of the start of a topic is left out.
void EndAtACharacter(std::string& start)
{
    std::size_t lead = start.size();
    while (lead > 0 && start.size() - lead < 4 && IsUtf8Continuation(start[lead - 1]))
        --lead;
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(start[lead - 1]);
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (start.size() - (lead - 1) < length)
            start.resize(lead - 1);
    }
}

} // namespace

bool TopicStarts::ReadOfCaller(std::int64_t callerId, std::string& start)
{
    // A table without rowids has no blobs to open: the value is read whole.
    start.clear();
    SqliteStatement value(m_db, "SELECT Thema FROM \"" + m_table + "\" WHERE AnruferID = ?");
    value.Bind(1, callerId);
    if (value.Step() && value.Text(0).size() >= static_cast<std::size_t>(kListTopicBytes)) {
        start = value.Text(0).substr(0, kListTopicBytes);
        EndAtACharacter(start);
    } else if (!value.Failed()) {
        start = value.Text(0);
    }
    return !value.Failed();
}

bool TopicStarts::Read(std::int64_t rowid, std::string& start)
{
    start.clear();
    // One handle moves from row to row: opening one prepares a statement.
    const int opened = m_blob != nullptr ? sqlite3_blob_reopen(m_blob, rowid)
                                         : sqlite3_blob_open(m_db, "main", m_table.c_str(), "Thema", rowid, 0, &m_blob);
    if (opened != SQLITE_OK) {
        // A topic that is no text or blob (NULL, a number) is short: it is
        // read as a value.
        sqlite3_blob_close(m_blob);
        m_blob = nullptr;
        SqliteStatement value(m_db, "SELECT Thema FROM \"" + m_table + "\" WHERE rowid = ?");
        value.Bind(1, rowid);
        if (value.Step())
            start = value.Text(0).substr(0, kListTopicBytes);
        return !value.Failed();
    }
    const int size = std::min(sqlite3_blob_bytes(m_blob), kListTopicBytes);
    start.resize(static_cast<std::size_t>(size));
    if (sqlite3_blob_read(m_blob, start.data(), size, 0) != SQLITE_OK) {
        start.clear();
        return false;
    }
    if (size == kListTopicBytes)
        EndAtACharacter(start);
    return true;
}
