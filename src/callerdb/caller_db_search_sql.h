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
};

struct SearchStatement {
    std::string sql;
    std::vector<std::string> parameters;
    // When not empty, run first: the same search over the first callers in
    // name order. When it reads more rows than the list holds, they are the
    // search's (any other match sorts after them), and sql is not run.
    std::string firstCallersSql;
    std::vector<std::string> firstCallersParameters;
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
};

// The search of the words and their clauses (search_words.h), through the
// sets of the index that are ready (caller_db_search_index.h). With the
// index, its candidates are counted on db first, to choose the order they are
// read in.
SearchStatement WordSearch(SqliteConnection& db, const std::vector<std::string>& words, const SearchClauses& clauses,
                           bool numberTable, const ReadySets& ready, const SearchTables& tables, int rowLimit);

} // namespace caller_db_search
