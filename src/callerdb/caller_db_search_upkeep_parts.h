#pragma once
// What the files of the search index's upkeep share (caller_db_search_upkeep.h
// describes the objects): the forms of the sets of tables, the statements
// made from them, and a step's budget at work. For those files only.
#include "callerdb/caller_db_search_upkeep.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace caller_db_search_index {

// One full-text table that follows a kind of row: its name and how its
// columns are made from the row.
struct IndexOfRows {
    const char* index;
    const char* definition; // what "CREATE VIRTUAL TABLE <index> USING" makes
    const char* columns;
    // The columns' values, read from the row; "@" stands for kIndexedChars.
    const char* values;
};

// What one kind of row the index holds: the table, its key and the texts.
struct IndexedTable {
    int kind;
    const char* table;
    const char* key;
    const char* watched; // the columns whose change the index has to follow
    const char* triggerKind;
    const char* texts[4]; // the text columns the indexes read (nullptr ends them)
    IndexOfRows indexes[3];
    std::size_t indexCount;
};

// A set of full-text tables with its own change notes, fill marks and list
// of long rows: one set may be kept by this version while an earlier version
// keeps another.
// The tables earlier forms of the set had and this one has not: a file that
// holds any of them is of an earlier form, and they are discarded with it.
struct SearchIndexForm {
    const char* changes;
    const char* build;
    const char* longTexts;
    IndexedTable tables[2];
    std::span<const char* const> retiredTables;
    // The rest of a long topic is indexed in parts (caller_db_search_long_parts.h).
    bool longParts = false;
};

const SearchIndexForm& FormOf(SearchIndex which);

// The full-text triggers of the earliest form, which bound every writer of
// the caller tables to an engine with FTS5.
inline constexpr const char* kEarlierTriggers[] = {
    "QX4_SearchCallers_Insert", "QX4_SearchCallers_Delete", "QX4_SearchCallers_Update",
    "QX4_SearchNumbers_Insert", "QX4_SearchNumbers_Delete", "QX4_SearchNumbers_Update",
};

// The file's schema version (PRAGMA schema_version) each set last accounted
// for: one row per set (SearchSet 0 numbers and topics, 1 names, 2 parts of
// long topics), shared by all, so that each one's own changes are the
// others' too.
inline constexpr const char* kSchemaSeen = "QX4_SearchSchemaSeen";

// Tables of a set made anew, emptied step by step: the prefix of their names.
inline constexpr const char* kDiscarded = "QX4_SearchDiscarded";
// The digits of a discarded table's number at most: far more tables than a
// file ever discards, and a number that stays far from the integer's end.
inline constexpr int kDiscardedDigits = 9;

// Whether the column of names holds one of this program's discarded tables, as
// an SQL condition: the prefix, a number, and for a full-text table's own
// tables their ending. A table of another program that merely begins alike is
// not one, and is never emptied or dropped.
std::string IsDiscardedName(const char* column);
// A name SQL takes as it stands, whatever it holds: in double quotes, each
// double quote in it doubled.
std::string QuotedIdentifier(std::string_view name);

std::string TriggerName(const SearchIndexForm& form, const IndexedTable& table, const char* event);
const IndexedTable& TableOf(const SearchIndexForm& form, int kind);
// The index's values of a row, each text cut to kIndexedChars.
std::string ValuesOf(const IndexOfRows& index);
// A row of parameters in the place of the table's row: ?1 its key, then its
// texts in their order.
std::string ParameterRow(const IndexedTable& table);
// The row has a text longer than the index keeps: its kept part holds fewer
// bytes than the whole. Any value with a zero byte in it counts too: a text's
// substr ends there, and the full-text tokenizer of some engines stops there
// even in a blob, whose substr keeps every byte, while a search that reads the
// row reads past it.
std::string IsLong(const IndexedTable& table);
// The same of one text column.
std::string IsLongText(const char* text);
// The statement that makes the full-text table, as the file keeps it.
std::string Definition(const IndexOfRows& index);

// One object of a set, as the file keeps it in its schema.
struct SchemaObject {
    const char* type;
    std::string name;
    std::string sql;
};

std::vector<SchemaObject> FormObjects(const SearchIndexForm& form);

// The engine found pages it could not read (SQLITE_CORRUPT_VTAB among them).
bool IsDamage(int code);

// The form's full-text tables the engine has but cannot open (their
// structure unreadable or of a format it does not know): they can be neither
// read, renamed nor dropped. An engine without full-text search opens none
// and keeps them for a writer that has it.
std::vector<std::string> UnopenedTables(SqliteConnection& db, const SearchIndexForm& form);

// What a step has done, against its budget.
class SearchIndexUpkeep::Work {
public:
    Work(const StepBudget& budget, const std::function<bool()>& stop)
        : m_budget(budget), m_stop(stop), m_start(budget.clock())
    {
    }
    // More fits in the step: nothing was done yet, or no bound is reached.
    bool Left() const
    {
        if (m_stop && m_stop())
            return false;
        return m_rows == 0 ||
               (m_rows < m_budget.rows && m_bytes < m_budget.bytes && m_budget.clock() - m_start < m_budget.time);
    }
    // A piece of that many rows and bytes fits; the step's first row always does.
    bool Takes(int rows, std::int64_t bytes) const
    {
        return (m_rows == 0 && rows <= 1) || (m_rows + rows <= m_budget.rows && m_bytes + bytes <= m_budget.bytes);
    }
    void Add(int rows, std::int64_t bytes)
    {
        m_rows += rows;
        m_bytes += bytes;
    }
    int Rows() const { return m_rows; }

private:
    const StepBudget& m_budget;
    const std::function<bool()>& m_stop;
    std::chrono::steady_clock::time_point m_start;
    int m_rows = 0;
    std::int64_t m_bytes = 0;
};

} // namespace caller_db_search_index
