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

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
// the first of those whose name starts with a word (named, NamedInNameOrder),
// and the ids of the rest (others, "SELECT ..." like sql).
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
    // The first names that start with a word are among the named callers.
    bool firstNamesNamed = false;
};
// namedRows: how many callers whose name starts with a word are listed of
// each such word (NamedInNameOrder). numberEnds: the numbers' table has the
// index of their ends (NumberEndIndexSql; numberTable only), through which the
// numbers that end with a word are found.
// topicStarts: the callers' table has the index of their topics' starts
// (TopicStartIndexSql), through which, with the full-text table of the topics,
// the topics that hold a word of one character are found.
// telefonEnds: the callers' table has the index of the end keys of their own
// numbers (TelefonEndIndexSql), through which the callers whose "Telefon"
// ends with a word too short for the trigrams are found.
// The topics that may hold a word whose first character is no wildcard and
// that has too few characters for the trigrams ("Ö*", "Ü?"): those that
// start with a spelling of that character (through the index of the topics'
// starts), and those whose trigrams a separator and that character start
// (ranges [from, to) of the terms of the full-text table of the topics, as
// its tokenizer reads the character, with stray continuation bytes after it
// too).
// A word of letters and "?" whose ranges' terms stand more than
// mostInstances times is looked up, instead of by the ranges, by the phrases
// of its characters the topics hold (WordPhrasesOf): phrases is their
// full-text query, empty when no topic holds any (byPhrases).
// startRanges: more topics' starts, ranges [from, to) of the index of the
// topics' starts.
struct WordStartTopics {
    std::vector<std::string> spellings;
    std::vector<std::pair<std::string, std::string>> startRanges;
    std::vector<std::pair<std::string, std::string>> termRanges;
    bool byPhrases = false;
    std::string phrases;
};
// Nothing for a word of any other kind, for one whose terms stand more than
// mostInstances times in the topics (reading every row costs about as much)
// and whose phrases are too many to walk, and where the engine cannot list
// the terms.
std::optional<WordStartTopics> WordStartTopicsOf(SqliteConnection& db, std::string_view word, int mostInstances);

// wordStarts: the topics that may hold a word no other look-up finds
// (WordStartTopicsOf), with topicStarts; none: every row is read.
using WordStartLookup = std::function<std::optional<WordStartTopics>(const std::string& word)>;
// fewFirstNames: few first names start with the word (FirstNamesMatching):
// they are among the named callers, put in name order through the first
// names' index, not read to sort them.
using FirstNamesCheck = std::function<bool(const NameMatch& match)>;
Candidates BuildCandidates(const std::vector<std::string>& words, bool numberTable, bool wordIndex, int namedRows,
                           bool numberEnds, bool topicStarts = false, bool telefonEnds = false,
                           const WordStartLookup& wordStarts = {}, const FirstNamesCheck& fewFirstNames = {});

// How many callers' first names match the patterns, counted through the
// first names' index up to one more than atMost; nothing for a folded match
// or a word that starts with a wildcard (each reads every name) or where the
// file cannot tell.
std::optional<int> FirstNamesMatching(SqliteConnection& db, const NameMatch& match, int atMost);

// The index of the callers' own numbers' end keys, <callers>_TelefonEnd, as
// NumberEndIndexSql keys the number rows; the statement that makes it.
std::string TelefonEndIndexSql(std::string_view callers);

// The index of the callers' topics' starts, <callers>_ThemaStart: each
// topic's first two characters, as the engine counts them in the topic read
// as text. A topic that holds a word of one character holds it there (the
// character alone or before a separator) or between two separators, which the
// full-text table of the topics finds (its three characters). Made of the
// engine's own functions only: every writer of the table keeps it. The
// statement that makes it, as the file keeps it.
std::string TopicStartIndexSql(std::string_view callers);

// The callers whose name starts with a word (a word that does not start with
// a wildcard), who have number rows (numberTable) or have none, the first
// rows of each word in name order: "SELECT Name, Vorname, AnruferID ..."
// (a UNION), its parameters in order. Each of them the search finds, and no
// caller of the word that sorts before them.
struct NamedCallers {
    std::string sql;
    std::vector<std::string> parameters;
};
NamedCallers NamedInNameOrder(const std::vector<std::string>& words, bool numberTable, int rows);

// The index of the numbers' ends, <numbers>_PhoneNumberEnd: each number's key
// (the last kNumberEndChars bytes before any zero byte, where LIKE ends the
// number, backwards, in ASCII capitals, as LIKE compares them) and its
// caller's id, so that the callers of the numbers that end with a word are a
// range of it, read alone. Made of the engine's own functions only: every
// writer of the table keeps it. The statement that makes it, as the file
// keeps it.
inline constexpr std::size_t kNumberEndChars = 4;
std::string NumberEndIndexSql(std::string_view numbers);

// The word's characters after its last wildcard, backwards, in ASCII
// capitals, at most kNumberEndChars of them: the start of the end key of
// every number that ends with the word; empty when the word ends with a
// wildcard.
std::string NumberEndKeyStart(std::string_view word);

// The ids of the callers with a number that ends with the word, through the
// index of the numbers' ends ("SELECT AnruferID FROM ..."), each number of
// the range tested as reading the rows tests it, and its parameters; the word
// ends with no wildcard (NumberEndKeyStart not empty). candidates: the ids may
// be more (the search tests each caller found): a word the range decides is
// that range alone, numbers stored as blobs among them.
struct NumberEnds {
    std::string sql;
    std::vector<std::string> parameters;
};
NumberEnds NumberEndsOf(std::string_view numbers, std::string_view word, bool candidates);
// The candidates of the same for the callers' own numbers (column "Telefon"
// of QX4_Anrufer), through their index (TelefonEndIndexSql).
NumberEnds TelefonEndsOf(std::string_view word);
// "<key> >= ? AND <key> < ?": the numbers whose key starts with the key
// start (bound to both).
std::string NumberEndRange();
std::string PastKeyStart(std::string key);

} // namespace caller_db_search_index
