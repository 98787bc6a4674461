// The searches' indexes on PostgreSQL, made beside the other stations' work.
#include "callerdb/sqlwrap/caller_server_expressions.h"
#include "callerdb/sqlwrap/caller_server_store.h"

#include <string>
#include <vector>

namespace sqlwrap {

bool CallerServerStore::MakeSearchIndexes()
{
    // Each piece at most once for the database, checked in the catalog first
    // so that a station connecting beside another that makes one does not
    // wait for it; a piece that cannot be made leaves the searches slower,
    // not wrong, and the connection usable.
    const auto count = [this](const std::string& sql, const std::vector<SqlValue>& values) {
        OdbcStatement query(m_db, sql);
        const int found = query.Execute(values) && query.Fetch() ? query.Int(1) : -1;
        m_db.Commit();
        return found;
    };
    // The trigram operator classes, where the server has them and the
    // database's owner may add them (a trusted extension since PostgreSQL 13).
    const std::string trigramSchema = "SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON "
                                      "n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'";
    const auto schemaOfTrigrams = [&] {
        OdbcStatement query(m_db, trigramSchema);
        std::string schema = query.Execute() && query.Fetch() ? query.Text(1) : std::string();
        m_db.Commit();
        return schema;
    };
    std::string trigrams = schemaOfTrigrams();
    if (trigrams.empty() && !m_db.LostConnection()) {
        m_db.RunAlone("CREATE EXTENSION IF NOT EXISTS pg_trgm");
        trigrams = schemaOfTrigrams();
    }
    m_searchNote.clear();
    if (trigrams.find('"') != std::string::npos)
        trigrams.clear();
    struct Index {
        std::string_view name;
        std::string definition;
    };
    std::vector<Index> indexes{
        {"qx4_callers_folded_name", "ON qx4_callers (" + Folded("name") + ", " + Folded("first_name") + ", caller_id)"},
        {"qx4_callers_folded_first_name", "ON qx4_callers (" + Folded("first_name") + ")"},
        {"qx4_numbers_reversed", "ON qx4_numbers ((" + std::string(kReversedNumber) + "))"},
    };
    indexes.push_back({"qx4_callers_topic_words", "ON qx4_callers USING gin ((" + TopicWords() + "))"});
    if (!trigrams.empty())
        indexes.push_back({"qx4_callers_topic_trigrams", "ON qx4_callers USING gin (" + std::string(kAsciiTopic) +
                                                             " \"" + trigrams + "\".gin_trgm_ops)"});
    bool all = true;
    bool madeAny = false;
    for (const Index& index : indexes) {
        // 1: made; 0: being made by another station; 2: left unfinished by
        // one that was cut off (pg_stat_progress_create_index tells them
        // apart); 3: not there. A catalog the query does not fit (a server
        // before PostgreSQL 12) leaves the indexes as they are.
        const std::string state = "SELECT COALESCE((SELECT CASE WHEN i.indisvalid THEN 1 WHEN EXISTS (SELECT 1 FROM "
                                  "pg_stat_progress_create_index p WHERE p.index_relid = i.indexrelid) THEN 0 "
                                  "ELSE 2 END FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN "
                                  "pg_namespace n ON n.oid = c.relnamespace WHERE c.relname = ? AND "
                                  "n.nspname = current_schema()), 3)";
        const int found = count(state, {std::string(index.name)});
        if (found == 1)
            continue;
        if (found != 2 && found != 3) {
            all = false;
            if (m_db.LostConnection())
                return Fail();
            continue;
        }
        // Made beside the other stations' work (CONCURRENTLY takes no lock
        // that stops their reads and writes); waits at most 5 s for another
        // station's index of the same table, and is tried again at the next
        // connection then.
        if (found == 2)
            m_db.RunAlone("DROP INDEX CONCURRENTLY IF EXISTS " + std::string(index.name));
        const bool made =
            m_db.RunAlone("SET lock_timeout = 5000") && m_db.RunAlone("CREATE INDEX CONCURRENTLY IF NOT EXISTS " +
                                                                      std::string(index.name) + " " + index.definition);
        m_db.RunAlone("RESET lock_timeout");
        if (m_db.LostConnection())
            return Fail();
        madeAny = madeAny || made;
        // Refused, or another station makes the indexes meanwhile: the
        // rest wait for the next connection.
        if (!made) {
            all = false;
            break;
        }
    }
    // The planner learns the new indexes' values at once, not when the
    // server next analyses the table by itself.
    if (madeAny)
        m_db.RunAlone("ANALYZE qx4_callers, qx4_numbers");
    m_topicIndex = !trigrams.empty() && count("SELECT COUNT(*) FROM pg_index i JOIN pg_class c ON c.oid = "
                                              "i.indexrelid WHERE c.relname = 'qx4_callers_topic_trigrams' AND "
                                              "i.indisvalid",
                                              {}) > 0;
    if (trigrams.empty())
        m_searchNote = "The server has no trigram index (PostgreSQL's pg_trgm): a search word with \"*\" or "
                       "\"?\" reads every caller's topic, about 1 s per 1,000,000 callers and more with long "
                       "topics, up to the server's 4 s limit. The database's owner can add it with CREATE "
                       "EXTENSION pg_trgm.";
    else if (!all || !m_topicIndex)
        m_searchNote = "The server's search indexes are not all made yet: searches are slower until they are "
                       "(they are made at the next connection).";
    m_error.clear();
    m_db.ClearError();
    return true;
}

} // namespace sqlwrap
