#pragma once
// The statements of the phone-book search (CallerDbStore::SearchPhoneBook):
// each selects caller rows (caller_db_caller_row.h) in name order, at most
// rowLimit of them. A search tries the callers that have number rows first,
// matched against those numbers (numberTable), and when that finds no row at
// all the callers' own "Telefon" column; the store reads the rows.
#include "callerdb/search_words.h"

#include <string>
#include <string_view>
#include <vector>

class SqliteConnection;

namespace caller_db_search {

struct SearchTables {
    std::string_view callers;
    std::string_view numbers;
    bool callerRowids = true; // the callers' table has rowids (no WITHOUT ROWID table of another program)
};

struct SearchStatement {
    std::string sql;
    std::vector<std::string> parameters;
    // When walkSql is not empty, the search is tried in name order first
    // (CallerDbStore::SearchInNameOrder), and sql only when that takes long:
    // namedSql (may be empty) selects the ids of the first callers found
    // whose name starts with a word, in name order; walkSql every caller's id
    // in name order, with 1 when the words match the caller, else 0 (through
    // the name index: it fails when the file lacks that index); listSql the
    // rows of the callers found, their ids a JSON array bound to it.
    std::string namedSql;
    std::vector<std::string> namedParameters;
    std::string walkSql;
    std::vector<std::string> walkParameters;
    std::string listSql;
    // Up to how many callers are tried in name order before sql is run.
    int mostTriedInNameOrder = 12000;
    // sql answers both passes of the search (the callers with number rows,
    // then those without and the callers' own "Telefon"): its first column is
    // each row's pass (1 or 2), the rows of the first come first, and the
    // second's count only when the first has none. Taken when every row is
    // read: so each is read once, not once for each pass.
    bool bothPasses = false;
};

// The search of the old set of tables: the whole text one pattern, the start
// of a name or first name or any part of a number.
SearchStatement OldTablesSearch(std::string_view search, const SearchTables& tables, int rowLimit);

// The search whose every word is "*": everyone who has a name, a first name,
// a number or a topic.
SearchStatement EveryoneSearch(bool numberTable, const SearchTables& tables, int rowLimit);

// The sets of the search index that are ready (caller_db_search_upkeep.h).
struct ReadySets {
    bool numbersAndTopics = false; // may narrow the rows read
    bool namesAndLetters = false;  // may narrow them too
    bool topicParts = false;       // long topics are candidates, and read, only where their parts may hold a word
    bool numberEnds = false;       // the index of the numbers' ends may find numbers, where the file has it
};

// The search of the words and their clauses (search_words.h), through the
// sets of the index that are ready (caller_db_search_index.h). With the
// index, its candidates are collected on db first, up to a bound: a few are
// read in name order, many (or, without the index, every row) are tried in
// name order first when inNameOrder (a search that reads every row as the
// index's peer does not).
SearchStatement WordSearch(SqliteConnection& db, const std::vector<std::string>& words, const SearchClauses& clauses,
                           bool numberTable, const ReadySets& ready, const SearchTables& tables, int rowLimit,
                           bool inNameOrder);

} // namespace caller_db_search
