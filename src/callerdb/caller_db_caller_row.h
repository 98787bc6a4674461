#pragma once
// A caller row as every caller query selects it: the columns in a fixed order
// and the record read from them.
#include "callerdb/caller_info.h"

#include <cstdint>
#include <string>
#include <string_view>

class SqliteStatement;
struct sqlite3;
struct sqlite3_blob;

// "<alias>.Telefon, <alias>.Name, ... <alias>.Gesperrt": the caller columns
// in the order ReadCallerRow reads them.
std::string CallerColumns(std::string_view alias);

// The caller of the row's columns from first on. oldTables: the old set of
// tables, whose gender and mood count from 0.
CCallerInfo ReadCallerRow(const SqliteStatement& row, int first, bool oldTables);

// The same columns as a list of callers (the phone-book search) selects them,
// for ReadCallerRow: those before the topic, and none of the topic and after
// it (the topic, the ZIP code, the street and the blocked flag): a topic may
// be megabytes long, and the columns after it lie behind it in the row. The
// list shows the start of the topic (TopicStarts); the whole caller is read
// when it is opened. After them comes the row's rowid (kListRowidColumn), the
// key TopicStarts reads the topic by; NULL without rowids (another program's
// WITHOUT ROWID table).
std::string ListColumns(std::string_view alias, bool rowids);
inline constexpr int kListRowidColumn = 11;

// The starts of callers' topics, each read without the rest of its topic: at
// most kListTopicBytes bytes, cut at a character's start.
class TopicStarts {
public:
    static constexpr int kListTopicBytes = 2048;

    TopicStarts(sqlite3* db, std::string table) : m_db(db), m_table(std::move(table)) {}
    ~TopicStarts();
    TopicStarts(const TopicStarts&) = delete;
    TopicStarts& operator=(const TopicStarts&) = delete;

    // The start of the topic of the caller row of the rowid ("" without
    // one); false when the engine failed.
    bool Read(std::int64_t rowid, std::string& start);
    // The same of a table without rowids, by the caller id.
    bool ReadOfCaller(std::int64_t callerId, std::string& start);

private:
    sqlite3* m_db;
    std::string m_table;
    sqlite3_blob* m_blob = nullptr;
};
