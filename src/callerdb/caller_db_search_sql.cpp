#include "callerdb/caller_db_search_sql.h"

#include "callerdb/caller_db_caller_row.h"
#include "callerdb/caller_db_search_index.h"
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/like_pattern.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

namespace caller_db_search {

namespace {

// Up to how many candidates of a search are read in name order, each tested
// until the list is full. That order is not the file's: beyond it, reading
// every candidate in the file's order and sorting the few found costs less.
// The callers whose name starts with a word are not counted among them: they
// come in name order from the name index, a fraction of a row's cost each, up
// to kNamedInNameOrder of them.
constexpr int kCandidatesInNameOrder = 5000;
constexpr int kNamedInNameOrder = 50000;

// How many callers, the first in name order, a search that no index narrows
// to a few callers tries before it reads every candidate or row: a few
// milliseconds, which a word that stands in many callers' texts needs to
// fill the list.
constexpr int kFirstCallersTried = 2000;

// The candidates' query finds at most that many callers.
// They are counted with their duplicates (UNION ALL): the engine then stops
// at the bound instead of collecting every candidate of a common word first;
// a few candidates counted twice only send a search the way of many.
bool HasFewCandidates(SqliteConnection& db, const std::string& candidateSql, const std::vector<std::string>& parameters,
                      int most)
{
    std::string withDuplicates = candidateSql;
    for (std::size_t at = withDuplicates.find(" UNION SELECT "); at != std::string::npos;
         at = withDuplicates.find(" UNION SELECT ", at + 1))
        withDuplicates.replace(at, 6, " UNION ALL");
    SqliteStatement count =
        db.Prepare(platform::Format("SELECT COUNT(*) FROM (SELECT 1 FROM (%s) LIMIT %d)", withDuplicates, most + 1));
    for (std::size_t i = 0; i < parameters.size(); ++i)
        count.Bind(static_cast<int>(i + 1), parameters[i]);
    return count.Step() && count.Int(0) <= most;
}

std::string Limit(int rowLimit)
{
    return platform::Format(" LIMIT %d", rowLimit);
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
    return {sql + Limit(rowLimit), {pattern + "%", pattern + "%", "%" + pattern + "%"}, {}, {}};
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
        CallerColumns("a"), std::string(tables.callers), number, owner);
    return {sql + Limit(rowLimit), {}, {}, {}};
}

SearchStatement WordSearch(SqliteConnection& db, const std::vector<std::string>& words,
                           const SearchClauses& wordClauses, bool numberTable, const ReadySets& ready,
                           const SearchTables& tables, int rowLimit)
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
    const caller_db_search_index::Candidates candidates =
        indexReady ? caller_db_search_index::BuildCandidates(words, numberTable, wordIndex)
                   : caller_db_search_index::Candidates();
    const bool indexed = !candidates.sql.empty();
    // The condition of the words, and its parameters. perCaller: each
    // caller's numbers are looked at (among a few callers), else the callers
    // of the matching numbers are collected in one pass over the numbers
    // (when every row is read).
    const auto condition = [&](bool perCaller, std::vector<std::string>& parameters) {
        const auto add = [&parameters](const std::vector<std::string>& more) {
            parameters.insert(parameters.end(), more.begin(), more.end());
        };
        std::string numberClause;
        if (!clauses.numberSuffixes.empty()) {
            numberClause = JoinConditions(std::vector<std::string>(clauses.numberSuffixes.size(),
                                                                   numberTable ? "p.PhoneNumber LIKE ? ESCAPE '\\'"
                                                                               : "a.Telefon LIKE ? ESCAPE '\\'"),
                                          " OR ");
            if (numberTable && perCaller)
                numberClause = platform::Format("EXISTS (SELECT 1 FROM %s p WHERE p.AnruferID = a.AnruferID AND (%s))",
                                                numbers, numberClause);
            else if (numberTable)
                numberClause = platform::Format("a.AnruferID IN (SELECT p.AnruferID FROM %s p NOT INDEXED WHERE %s)",
                                                numbers, numberClause);
        }
        std::string where;
        if (numberTable) {
            where = clauses.names;
            add(clauses.nameParameters);
            if (!numberClause.empty()) {
                where += " OR " + numberClause;
                add(clauses.numberSuffixes);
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
            add(clauses.numberSuffixes);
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
    // Few: the candidates whose rows are read to sort them, and those whose
    // names start with a word.
    const bool few = indexed && HasFewCandidates(db, otherSql, candidates.otherParameters, kCandidatesInNameOrder) &&
                     (candidates.namedSql.empty() ||
                      HasFewCandidates(db, candidates.namedSql, candidates.namedParameters, kNamedInNameOrder));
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
                         CallerColumns("a"), callers, where);
    if (few) {
        // The callers whose name starts with a word come with their names
        // from the name index; only the others' rows are read to sort them.
        const std::string named = candidates.namedSql.empty() ? std::string() : candidates.namedSql + " UNION ";
        sql = platform::Format("SELECT %s FROM (SELECT AnruferID FROM (%sSELECT n.Name, n.Vorname, n.AnruferID FROM "
                               "(%s) c CROSS JOIN %s n ON n.AnruferID = c.AnruferID) ORDER BY Name, Vorname, "
                               "AnruferID LIMIT -1) o CROSS JOIN %s a ON a.AnruferID = o.AnruferID WHERE %s",
                               CallerColumns("a"), named, otherSql, callers, callers, where);
        std::vector<std::string> sorted = candidates.namedParameters;
        sorted.insert(sorted.end(), candidates.otherParameters.begin(), candidates.otherParameters.end());
        parameters.insert(parameters.begin(), sorted.begin(), sorted.end());
    } else if (indexed) {
        sql = platform::Format("SELECT %s FROM (%s) c CROSS JOIN %s a ON a.AnruferID = c.AnruferID WHERE %s "
                               "ORDER BY a.Name, a.Vorname, a.AnruferID",
                               CallerColumns("a"), candidateSql, callers, where);
        parameters.insert(parameters.begin(), candidates.parameters.begin(), candidates.parameters.end());
    }
    SearchStatement statement{sql + Limit(rowLimit), std::move(parameters), {}, {}};
    if (!few) {
        // Words that no index narrows to a few callers ("*mann", "*a*b*c*")
        // mostly stand in many: the first callers in name order, tried first,
        // then fill the list after a few milliseconds.
        const std::string firstWhere = condition(true, statement.firstCallersParameters);
        statement.firstCallersSql =
            platform::Format("SELECT %s FROM (SELECT AnruferID FROM %s ORDER BY Name, Vorname, AnruferID LIMIT %d) o "
                             "CROSS JOIN %s a "
                             "ON a.AnruferID = o.AnruferID WHERE %s",
                             CallerColumns("a"), callers, kFirstCallersTried, callers, firstWhere) +
            Limit(rowLimit);
    }
    return statement;
}

} // namespace caller_db_search
