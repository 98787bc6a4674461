#pragma once
// Full-text tables (trigrams) beside the caller and number tables, kept up to
// date by this program (caller_db_search_upkeep.h), so that a phone-book search reaches the few callers a word
// can match instead of reading every caller and every number: a number that
// ends with a word and a topic that holds a word are found through them, a
// name that starts with a word through the name indexes. They only narrow the
// rows the search's own conditions are tested on, so what a search finds never
// depends on them; a file without them (read-only, not yet filled, or an
// engine without full-text search) is searched row by row.
#include "callerdb/search_words.h"

#include <string>
#include <string_view>
#include <vector>

class SqliteConnection;

namespace caller_db_search_index {

// The ids (column AnruferID) of every caller the search's words can match,
// and maybe more: "SELECT ... UNION ...", its parameters in order. Empty when
// a word holds nothing to look up (only wildcards, or nothing at all) or no
// index finds the topics that hold the words: then every row has to be read
// anyway. numberTable: the callers' number rows are
// searched, else their "Telefon" column. wordIndex: the names
// (SearchIndex::NamesAndLetters) are filled and may be used.
// namesByTrigrams: a word is looked up among the names' trigrams, which keep
// only the start of a long name; any other name look-up reads whole names.
// The same callers come in two parts too, for reading them in name order:
// those whose name starts with a word, each part "SELECT Name, Vorname,
// AnruferID ..." read from the name index alone (named), and the ids of the
// rest (others, "SELECT ..." like sql).
struct Candidates {
    std::string sql;
    std::vector<std::string> parameters;
    bool namesByTrigrams = false;
    std::string namedSql;
    std::vector<std::string> namedParameters;
    std::string otherSql;
    std::vector<std::string> otherParameters;
    // The trigram query of a topic word the parts of long topics can decide;
    // empty: every long topic stays a candidate.
    std::string partsQuery;
};
Candidates BuildCandidates(const std::vector<std::string>& words, bool numberTable, bool wordIndex);

} // namespace caller_db_search_index
