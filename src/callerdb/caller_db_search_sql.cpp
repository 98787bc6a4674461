#include "callerdb/caller_db_search_sql.h"

#include "callerdb/caller_db_caller_row.h"
#include "callerdb/caller_db_search_index.h"
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/like_pattern.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"
#include "util/dial_string.h"

#include <cstdint>
#include <optional>
#include <set>

namespace caller_db_search {

namespace {

// Up to how many candidates of a search are read in name order, each tested
// until the list is full. That order is not the file's: beyond it, reading
// every candidate in the file's order and sorting the few found costs less.
// The callers whose name starts with a word are not counted among them: the
// first of them come in name order from the name index.
constexpr int kCandidatesInNameOrder = 5000;

// The candidates' query finds at most that many callers: their ids, a JSON
// array, else nothing. They are collected with their duplicates (UNION ALL):
// the engine then stops at the bound instead of collecting every candidate of
// a common word first; a few candidates counted twice only send a search the
// way of many.
std::optional<std::string> FewCandidates(SqliteConnection& db, const std::string& candidateSql,
                                         const std::vector<std::string>& parameters, int most, bool& failed)
{
    std::string withDuplicates = candidateSql;
    for (std::size_t at = withDuplicates.find(" UNION SELECT "); at != std::string::npos;
         at = withDuplicates.find(" UNION SELECT ", at + 1))
        withDuplicates.replace(at, 6, " UNION ALL");
    SqliteStatement ids = db.Prepare(platform::Format("SELECT AnruferID FROM (%s) LIMIT %d", withDuplicates, most + 1));
    for (std::size_t i = 0; i < parameters.size(); ++i)
        ids.Bind(static_cast<int>(i + 1), parameters[i]);
    std::set<std::int64_t> found;
    for (int rows = 0; ids.Step(); ++rows) {
        if (rows == most)
            return std::nullopt;
        found.insert(ids.Int(0));
    }
    failed = ids.Failed();
    if (failed)
        return std::nullopt;
    std::string json = "[";
    for (const std::int64_t id : found)
        json += (json.size() > 1 ? "," : "") + std::to_string(id);
    return json + "]";
}

// A word that starts with a letter and is too short for the trigrams ("Ö*")
// is looked up among the trigrams that start with a separator and that
// letter where they stand at most so often; reading their places costs a
// few milliseconds, reading every row a second or two.
constexpr int kMostWordStartInstances = 20000;

// Up to so many callers whose first name starts with a word (and more than
// kCandidatesInNameOrder) are put in name order by sorting them (a few
// milliseconds for each thousand); more are found by reading the callers in
// name order, which they soon fill.
constexpr int kFewFirstNames = 20000;
// So many callers are tried in name order before such first names are sorted.
constexpr int kTriedBeforeSortingFirstNames = 2000;

// So many numbers of a word are collected at most, once, through the index
// of their ends; beyond that each caller's numbers are tested.
constexpr int kFewNumbers = 5000;

// The numbers' table has the index of their ends (as this version makes it).
bool HasNumberEndIndex(SqliteConnection& db, const std::string& numbers)
{
    SqliteStatement index = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? AND sql = ?");
    index.Bind(1, numbers + "_PhoneNumberEnd").Bind(2, caller_db_search_index::NumberEndIndexSql(numbers));
    return index.Step();
}

// The file has the index of that name as this version makes it.
bool HasIndexMadeSo(SqliteConnection& db, const std::string& name, const std::string& sql)
{
    SqliteStatement index = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? AND sql = ?");
    index.Bind(1, name).Bind(2, sql);
    return index.Step();
}

// At most kFewNumbers numbers have an end key that starts with key.
bool FewNumbersEndWith(SqliteConnection& db, const std::string& numbers, const std::string& key)
{
    SqliteStatement count = db.Prepare(
        platform::Format("SELECT COUNT(*) FROM (SELECT 1 FROM %s INDEXED BY %s_PhoneNumberEnd WHERE %s LIMIT %d)",
                         numbers, numbers, caller_db_search_index::NumberEndRange(), kFewNumbers + 1));
    count.Bind(1, key).Bind(2, caller_db_search_index::PastKeyStart(key));
    return count.Step() && count.Int(0) <= kFewNumbers;
}

std::string Limit(int rowLimit)
{
    return platform::Format(" LIMIT %d", rowLimit);
}

// The statement with the callers tried in name order first, each through the
// name index's columns first, until the list is full, up to the last caller
// listed of the first whose names start with a word (the others before it
// are all there are), or for a while. condition(perCaller, parameters): the
// words' condition on caller "a".
// candidates: a condition on the name index's columns (and the id) that
// every caller the words match meets, with its parameters: a caller that
// fails it is passed by without its row read.
struct WalkCandidates {
    std::string sql;
    std::vector<std::string> parameters;
};
template <typename Condition>
SearchStatement WithNameOrderWalk(SearchStatement statement, const std::vector<std::string>& words, bool numberTable,
                                  int rowLimit, const std::string& callers, const SearchTables& tables,
                                  const Condition& condition, const WalkCandidates& candidates = {})
{
    caller_db_search_index::NamedCallers named = caller_db_search_index::NamedInNameOrder(words, numberTable, rowLimit);
    if (!named.sql.empty()) {
        statement.namedSql = platform::Format("SELECT AnruferID FROM (%s) ORDER BY Name, Vorname, AnruferID LIMIT %d",
                                              named.sql, rowLimit);
        statement.namedParameters = std::move(named.parameters);
    }
    statement.walkParameters = candidates.parameters;
    std::string walkWhere = condition(true, statement.walkParameters);
    if (!candidates.sql.empty())
        walkWhere = platform::Format("CASE WHEN %s THEN %s ELSE 0 END", candidates.sql, walkWhere);
    statement.walkSql = platform::Format("SELECT a.AnruferID, CASE WHEN %s THEN 1 ELSE 0 END FROM %s a INDEXED BY "
                                         "%s_Name ORDER BY a.Name, a.Vorname, a.AnruferID",
                                         walkWhere, callers, callers);
    statement.listSql =
        platform::Format("SELECT %s FROM %s a WHERE a.AnruferID IN (SELECT value FROM json_each(?)) ORDER BY a.Name, "
                         "a.Vorname, a.AnruferID",
                         ListColumns("a", tables.callerRowids), callers) +
        Limit(rowLimit);
    return statement;
}

} // namespace

SearchStatement OldTablesSearch(std::string_view search, const SearchTables& tables, int rowLimit)
{
    const std::string callers(tables.callers);
    const std::string numbers(tables.numbers);
    const std::string sql = platform::Format(
        "SELECT %s FROM %s a NOT INDEXED WHERE (a.Name LIKE ? ESCAPE '\\' OR a.Vorname LIKE ? ESCAPE '\\' OR "
        "a.AnruferID IN (SELECT p.AnruferID FROM %s p NOT INDEXED WHERE p.PhoneNumber LIKE ? ESCAPE '\\')) AND "
        "EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID) ORDER BY a.Name, a.Vorname, a.AnruferID",
        CallerColumns("a"), callers, numbers, numbers);
    const std::string pattern = SearchWordLikePattern(search, '\\');
    return {sql + Limit(rowLimit), {pattern + "%", pattern + "%", "%" + pattern + "%"}, {}, {}, {}, {}, {}};
}

SearchStatement EveryoneSearch(bool numberTable, const SearchTables& tables, int rowLimit)
{
    // What the words' conditions come to when each word is "*": a column that
    // holds any text matches. Read in name order through the name index, the
    // capped list costs a few rows, not a sort of the whole table.
    const std::string numbers(tables.numbers);
    const std::string number =
        numberTable
            ? platform::Format("EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID AND p.PhoneNumber IS "
                               "NOT NULL)",
                               numbers)
            : std::string("a.Telefon IS NOT NULL");
    const std::string owner =
        numberTable ? platform::Format(" AND EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID)", numbers)
                    : std::string();
    const std::string sql = platform::Format(
        "SELECT %s FROM %s a WHERE (a.Name IS NOT NULL OR a.Vorname IS NOT NULL OR %s OR a.Thema IS NOT NULL)%s "
        "ORDER BY a.Name, a.Vorname, a.AnruferID",
        ListColumns("a", tables.callerRowids), std::string(tables.callers), number, owner);
    return {sql + Limit(rowLimit), {}, {}, {}, {}, {}, {}};
}

SearchStatement WordSearch(SqliteConnection& db, const std::vector<std::string>& words,
                           const SearchClauses& wordClauses, bool numberTable, const ReadySets& ready,
                           const SearchTables& tables, int rowLimit, bool inNameOrder)
{
    // A long topic is read only as far as its parts may hold a word, on
    // every way below.
    const SearchClauses clauses =
        ready.topicParts ? caller_db_search_index::TopicWordsOnParts(wordClauses) : wordClauses;
    const bool indexReady = ready.numbersAndTopics;
    const bool wordIndex = ready.namesAndLetters;
    using caller_db_search_index::SearchIndex;
    const std::string callers(tables.callers);
    const std::string numbers(tables.numbers);
    const bool numberEnds = numberTable && ready.numberEnds && HasNumberEndIndex(db, numbers);
    const caller_db_search_index::Candidates candidates =
        indexReady
            ? caller_db_search_index::BuildCandidates(
                  words, numberTable, wordIndex, rowLimit, numberEnds,
                  HasIndexMadeSo(db, callers + "_ThemaStart", caller_db_search_index::TopicStartIndexSql(callers)),
                  HasIndexMadeSo(db, callers + "_TelefonEnd", caller_db_search_index::TelefonEndIndexSql(callers)),
                  [&db](const std::string& word) {
                      return caller_db_search_index::WordStartTopicsOf(db, word, kMostWordStartInstances);
                  },
                  [&db](const NameMatch& match) {
                      // Fewer are read among the other candidates.
                      const std::optional<int> count =
                          caller_db_search_index::FirstNamesMatching(db, match, kFewFirstNames);
                      return count && *count > kCandidatesInNameOrder && *count <= kFewFirstNames;
                  })
            : caller_db_search_index::Candidates();
    const bool indexed = !candidates.sql.empty();
    // Each number word that few numbers end with (kFewNumbers: what the
    // index of the numbers' ends says of it), else empty.
    std::vector<std::string> fewNumberEnds;
    for (const std::string& word : words) {
        if (!IsValidDialString(word, true))
            continue;
        const std::string key = numberEnds ? caller_db_search_index::NumberEndKeyStart(word) : std::string();
        fewNumberEnds.push_back(!key.empty() && FewNumbersEndWith(db, numbers, key) ? word : std::string());
    }
    // The condition of the words, and its parameters. perCaller: each
    // caller's numbers are looked at (among a few callers), else the callers
    // of the matching numbers are collected in one pass over the numbers
    // (when every row is read).
    // The condition on the numbers, of the number rows (onNumberTable) or of
    // the callers' "Telefon"; empty when no word is a dial string.
    const auto numberCondition = [&](bool onNumberTable, bool perCaller, std::vector<std::string>& numberParameters) {
        // The numbers that end with a word of few such numbers are collected
        // once, through their end keys; the others are tested as said.
        std::string numberClause;
        std::vector<std::string> tested;
        for (std::size_t i = 0; i < clauses.numberSuffixes.size(); ++i) {
            if (onNumberTable && !fewNumberEnds[i].empty()) {
                caller_db_search_index::NumberEnds ends =
                    caller_db_search_index::NumberEndsOf(numbers, fewNumberEnds[i], false);
                numberClause += (numberClause.empty() ? "a.AnruferID IN (" : " OR a.AnruferID IN (") + ends.sql + ")";
                numberParameters.insert(numberParameters.end(), ends.parameters.begin(), ends.parameters.end());
            } else {
                tested.push_back(clauses.numberSuffixes[i]);
            }
        }
        if (!tested.empty()) {
            std::string testedClause =
                JoinConditions(std::vector<std::string>(tested.size(), onNumberTable
                                                                           ? "p.PhoneNumber LIKE ? ESCAPE '\\'"
                                                                           : "a.Telefon LIKE ? ESCAPE '\\'"),
                               " OR ");
            if (onNumberTable && perCaller)
                testedClause = platform::Format("EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID AND (%s))",
                                                numbers, testedClause);
            else if (onNumberTable)
                testedClause = platform::Format("a.AnruferID IN (SELECT p.AnruferID FROM %s p NOT INDEXED WHERE %s)",
                                                numbers, testedClause);
            numberClause += (numberClause.empty() ? "" : " OR ") + testedClause;
            numberParameters.insert(numberParameters.end(), tested.begin(), tested.end());
        }
        return numberClause;
    };
    const auto condition = [&](bool perCaller, std::vector<std::string>& parameters) {
        const auto add = [&parameters](const std::vector<std::string>& more) {
            parameters.insert(parameters.end(), more.begin(), more.end());
        };
        std::vector<std::string> numberParameters;
        const std::string numberClause = numberCondition(numberTable, perCaller, numberParameters);
        std::string where;
        if (numberTable) {
            where = clauses.names;
            add(clauses.nameParameters);
            if (!numberClause.empty()) {
                where += " OR " + numberClause;
                add(numberParameters);
            }
            where += " OR (" + clauses.topics + ")";
            add(clauses.topicWords);
            return "(" + where + ")" +
                   platform::Format(" AND EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID)", numbers);
        }
        // The first pass found no caller with number rows whose names or
        // topic match: those are tested again only for the callers without
        // number rows, so no long topic is read twice.
        if (!numberClause.empty()) {
            where = numberClause + " OR ";
            add(numberParameters);
        }
        where += platform::Format("(NOT EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID) AND (%s OR (%s)))",
                                  numbers, clauses.names, clauses.topics);
        add(clauses.nameParameters);
        add(clauses.topicWords);
        return where;
    };
    // The changes not yet in the index, and the rows longer than it keeps, are
    // candidates too.
    const auto withNotedChanges = [&](const std::string& sql) {
        // With the parts of long topics, their set's notes and long rows stand
        // for the callers' long rows of the numbers and topics.
        std::string noted =
            caller_db_search_index::WithNotedChanges(sql, SearchIndex::NumbersAndTopics, true, {}, !ready.topicParts);
        if (ready.topicParts)
            noted =
                caller_db_search_index::WithNotedChanges(noted, SearchIndex::TopicParts, true, candidates.partsQuery);
        return wordIndex ? caller_db_search_index::WithNotedChanges(noted, SearchIndex::NamesAndLetters,
                                                                    candidates.namesByTrigrams)
                         : noted;
    };
    const std::string candidateSql = indexed ? withNotedChanges(candidates.sql) : std::string();
    const std::string otherSql = indexed ? withNotedChanges(candidates.otherSql) : std::string();
    // Few: the candidates whose rows are read to sort them, besides the first
    // of those whose names start with a word.
    bool unreadable = false;
    const std::optional<std::string> few =
        indexed ? FewCandidates(db, otherSql, candidates.otherParameters, kCandidatesInNameOrder, unreadable)
                : std::nullopt;
    std::vector<std::string> parameters;
    const std::string where = condition(indexed, parameters);
    // Without candidates every search reads the whole table (the topic
    // words can stand anywhere): in the table's own order that is a
    // sequential read, in name order it would be a random one, so only the
    // few rows found are sorted by name. The candidates come first, so
    // that only they are read. A few of them are read in name order (by
    // the columns at the head of their rows), so that a long topic is read
    // only until the list is full: the sorted candidates are the outer
    // loop (CROSS JOIN), and their LIMIT keeps the engine from dropping
    // their ORDER BY. Many are read in the file's order, as without them.
    std::string sql =
        platform::Format("SELECT %s FROM %s a NOT INDEXED WHERE %s ORDER BY a.Name, a.Vorname, a.AnruferID",
                         ListColumns("a", tables.callerRowids), callers, where);
    if (few) {
        // The first callers whose name starts with a word come with their
        // names from the name index; only the others' rows are read to sort
        // them, found once, when they were collected.
        const std::string named = candidates.namedSql.empty() ? std::string() : candidates.namedSql + " UNION ";
        sql = platform::Format("SELECT %s FROM (SELECT AnruferID FROM (%sSELECT n.Name, n.Vorname, n.AnruferID FROM "
                               "(SELECT value AS AnruferID FROM json_each(?)) c CROSS JOIN %s n ON n.AnruferID = "
                               "c.AnruferID) ORDER BY Name, Vorname, AnruferID LIMIT -1) o CROSS JOIN %s a ON "
                               "a.AnruferID = o.AnruferID WHERE %s",
                               ListColumns("a", tables.callerRowids), named, callers, callers, where);
        std::vector<std::string> sorted = candidates.namedParameters;
        sorted.push_back(*few);
        parameters.insert(parameters.begin(), sorted.begin(), sorted.end());
        SearchStatement sortedStatement{sql + Limit(rowLimit), std::move(parameters), {}, {}, {}, {}, {}};
        // A first name thousands share is sorted through its index in tens
        // of milliseconds; where its callers come early in name order
        // ("Anna"), a short try in that order fills the list sooner.
        if (!candidates.firstNamesNamed || !inNameOrder || unreadable)
            return sortedStatement;
        // Every caller the words match has a name that starts with one or is
        // among the few: the others are passed by on the name index alone.
        WalkCandidates namedOrFew{platform::Format("(%s OR a.AnruferID IN (SELECT value FROM json_each(?)))",
                                                   clauses.names),
                                  clauses.nameParameters};
        namedOrFew.parameters.push_back(*few);
        sortedStatement.mostTriedInNameOrder = kTriedBeforeSortingFirstNames;
        return WithNameOrderWalk(std::move(sortedStatement), words, numberTable, rowLimit, callers, tables, condition,
                                 namedOrFew);
    }
    if (indexed) {
        sql = platform::Format("SELECT %s FROM (%s) c CROSS JOIN %s a ON a.AnruferID = c.AnruferID WHERE %s "
                               "ORDER BY a.Name, a.Vorname, a.AnruferID",
                               ListColumns("a", tables.callerRowids), candidateSql, callers, where);
        parameters.insert(parameters.begin(), candidates.parameters.begin(), candidates.parameters.end());
    }
    SearchStatement statement{sql + Limit(rowLimit), std::move(parameters), {}, {}, {}, {}, {}};
    if (numberTable && !indexed) {
        // Every row is read: once for both passes. A caller with number rows
        // whose names, numbers or topic match is the first pass's; one
        // without number rows whose names or topic match, or whose "Telefon"
        // matches, the second's. The names and the topic are tested once.
        std::vector<std::string> passParameters = clauses.nameParameters;
        passParameters.insert(passParameters.end(), clauses.topicWords.begin(), clauses.topicWords.end());
        const std::string hasNumbers =
            platform::Format("EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID)", numbers);
        std::string pass = platform::Format("CASE WHEN %s OR (%s) THEN (CASE WHEN %s THEN 1 ELSE 2 END)", clauses.names,
                                            clauses.topics, hasNumbers);
        if (const std::string numbersMatch = numberCondition(true, false, passParameters); !numbersMatch.empty())
            pass += platform::Format(" WHEN %s AND (%s) THEN 1", hasNumbers, numbersMatch);
        if (const std::string telefonMatches = numberCondition(false, false, passParameters); !telefonMatches.empty())
            pass += platform::Format(" WHEN %s THEN 2", telefonMatches);
        statement.sql = platform::Format("SELECT %s END AS qx4_pass, %s FROM %s a NOT INDEXED WHERE qx4_pass IS NOT "
                                         "NULL ORDER BY qx4_pass, a.Name, a.Vorname, a.AnruferID",
                                         pass, ListColumns("a", tables.callerRowids), callers) +
                        Limit(rowLimit);
        statement.parameters = std::move(passParameters);
        statement.bothPasses = true;
    }
    // An index the engine cannot read fails the search, whose rows are then
    // read as they lie while the index is made anew.
    if (!inNameOrder || unreadable)
        return statement;
    // Words that no index narrows to a few callers ("M", "Hecke", "*mann")
    // mostly stand in many: the callers are tried in name order.
    return WithNameOrderWalk(std::move(statement), words, numberTable, rowLimit, callers, tables, condition);
}

} // namespace caller_db_search
