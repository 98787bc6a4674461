// The searches' indexes on PostgreSQL, made beside the other stations' work.
#include "callerdb/sqlwrap/caller_server_indexes.h"

#include "callerdb/sqlwrap/caller_server_expressions.h"

#include <chrono>
#include <vector>

namespace sqlwrap {

namespace {

using namespace std::chrono_literals;

// Set after the statistics that follow a finished build; removed before an
// index is made, so that whoever finds the indexes made but not this marker
// (a builder cut off after its last index) makes the statistics.
constexpr std::string_view kStatisticsMarker = "search_statistics";

// The topics' words on an earlier fold, dearer for the server to keep over
// a long topic than the one that replaces it (qx4_callers_topic_folded_words):
// dropped once that one is made, since every write of a topic paid for it.
// A station of the earlier version makes it again, inside its connection
// (minutes at a large site), whenever it finds it missing: once it is back
// after it was dropped (kRetiredMarker), such stations are still at work,
// and it is left to them; the database's owner drops it once they are gone.
const std::string kRetiredIndex = "qx4_callers_topic_words";
constexpr std::string_view kRetiredMarker = "words_index_retired";

struct Index {
    std::string name;
    std::string definition;
};

std::vector<Index> Indexes(const std::string& trigramSchema)
{
    std::vector<Index> indexes{
        {"qx4_callers_folded_name", "ON qx4_callers (" + Folded("name") + ", " + Folded("first_name") + ", caller_id)"},
        {"qx4_callers_folded_first_name", "ON qx4_callers (" + Folded("first_name") + ")"},
        {"qx4_numbers_reversed", "ON qx4_numbers ((" + std::string(kReversedNumber) + "))"},
        {std::string(kTopicWordsIndex), "ON qx4_callers USING gin ((" + TopicWords() + "))"},
        {std::string(kFileOrderIndex),
         "ON qx4_callers (" + FileOrder("name") + ", " + FileOrder("first_name") + ", caller_id)"},
    };
    if (!trigramSchema.empty())
        indexes.push_back({std::string(kTopicTrigramsIndex), "ON qx4_callers USING gin ((" + std::string(kTopicBytes) +
                                                                 ") \"" + trigramSchema + "\".gin_trgm_ops)"});
    return indexes;
}

// The schema of the trigram operator classes; empty without pg_trgm.
std::string TrigramSchema(OdbcConnection& db)
{
    OdbcStatement query(db, "SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                            "WHERE e.extname = 'pg_trgm'");
    std::string schema = query.Execute() && query.Fetch() ? query.Text(1) : std::string();
    db.Commit();
    // A name from the catalog that the definition could not quote is not used.
    return schema.find('"') == std::string::npos ? schema : std::string();
}

enum class IndexState { Unknown = -1, Building = 0, Made = 1, LeftUnfinished = 2, Missing = 3 };

IndexState StateOf(OdbcConnection& db, const std::string& name)
{
    // pg_stat_progress_create_index tells an index being made from one that
    // a connection cut off left unfinished. A catalog the query does not fit
    // (a server before PostgreSQL 12) leaves the indexes as they are.
    OdbcStatement query(db, "SELECT COALESCE((SELECT CASE WHEN i.indisvalid THEN 1 WHEN EXISTS (SELECT 1 FROM "
                            "pg_stat_progress_create_index p WHERE p.index_relid = i.indexrelid) THEN 0 "
                            "ELSE 2 END FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN "
                            "pg_namespace n ON n.oid = c.relnamespace WHERE c.relname = ? AND "
                            "n.nspname = current_schema()), 3)");
    const int found = query.Execute({name}) && query.Fetch() ? query.Int(1) : -1;
    db.Commit();
    return found >= 0 && found <= 3 ? static_cast<IndexState>(found) : IndexState::Unknown;
}

std::optional<bool> HasMarker(OdbcConnection& db, std::string_view marker)
{
    OdbcStatement query(db, "SELECT COUNT(*) FROM qx4_counters WHERE name = ?");
    const std::optional<bool> found =
        query.Execute({std::string(marker)}) && query.Fetch() ? std::optional(query.Int(1) > 0) : std::nullopt;
    db.Commit();
    return found;
}

void SetMarker(OdbcConnection& db, std::string_view marker)
{
    // Another builder may set it at the same moment: one marker is enough.
    OdbcStatement insert(db, "INSERT INTO qx4_counters (name, next_id) VALUES (?, 1)");
    if (!insert.Execute({std::string(marker)}) || !db.Commit())
        db.Rollback();
}

} // namespace

std::optional<SearchIndexState> ReadSearchIndexState(OdbcConnection& db)
{
    SearchIndexState state;
    const std::string trigrams = TrigramSchema(db);
    state.trigrams = !trigrams.empty();
    state.complete = true;
    for (const Index& index : Indexes(trigrams)) {
        const IndexState found = StateOf(db, index.name);
        if (found == IndexState::Unknown)
            return std::nullopt;
        state.complete = state.complete && found == IndexState::Made;
        state.building = state.building || found == IndexState::Building;
        if (index.name == kTopicTrigramsIndex)
            state.topicIndex = found == IndexState::Made;
    }
    const IndexState retired = StateOf(db, kRetiredIndex);
    const std::optional<bool> marker = HasMarker(db, kStatisticsMarker);
    const std::optional<bool> dropped = HasMarker(db, kRetiredMarker);
    if (!marker || !dropped || retired == IndexState::Unknown)
        return std::nullopt;
    state.retired = retired != IndexState::Missing && !*dropped;
    state.analysed = *marker;
    return state;
}

std::string SearchIndexNote(const SearchIndexState& state)
{
    if (!state.trigrams)
        return "The server has no trigram index (PostgreSQL's pg_trgm): a search word with \"*\" or "
               "\"?\" reads every caller's topic, about 1 s per 1,000,000 callers and more with long "
               "topics, up to the server's 4 s limit. The database's owner can add it with CREATE "
               "EXTENSION pg_trgm.";
    if (state.building)
        return "The server's search indexes are being built: searches are slower until they are ready.";
    if (!state.complete)
        return "The server's search indexes are not all made yet: searches are slower until they are (a "
               "station makes them beside its work once it connects).";
    return {};
}

bool SearchIndexesWanted(const SearchIndexState& state)
{
    return !state.trigrams || !state.complete || !state.analysed || state.retired;
}

void SearchIndexBuilder::Start(const std::string& connectionString)
{
    if (m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_connectionString = connectionString;
    {
        const std::lock_guard lock(m_lock);
        m_stop = false;
    }
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void SearchIndexBuilder::Stop()
{
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (!m_thread.joinable())
        return;
    // A statement in hand (an index being made takes minutes) fails at once.
    while (m_running) {
        m_db.Abandon();
        std::this_thread::sleep_for(20ms);
    }
    m_thread.join();
}

bool SearchIndexBuilder::Stopping()
{
    const std::lock_guard lock(m_lock);
    return m_stop;
}

void SearchIndexBuilder::Run()
{
    while (!Stopping() && BuildOnce() == Outcome::Later) {
        if (m_db.LostConnection() || Stopping())
            m_db.Disconnect();
        std::unique_lock lock(m_lock);
        if (m_wake.wait_for(lock, std::chrono::seconds(kRetrySeconds), [this] { return m_stop; }))
            break;
    }
    m_db.Disconnect();
    m_running = false;
}

SearchIndexBuilder::Outcome SearchIndexBuilder::BuildOnce()
{
    if (!m_db.IsConnected()) {
        if (!m_db.Connect(m_connectionString, 5))
            return Outcome::Later;
        // The server gives a statement up once this connection is shut down
        // (Stop), not only when it next writes to it (PostgreSQL 14 and later).
        m_db.RunAlone("SET client_connection_check_interval = 1000");
    }
    std::string trigrams = TrigramSchema(m_db);
    // Where the database's owner may add it (a trusted extension since PostgreSQL 13).
    if (trigrams.empty() && !m_db.LostConnection()) {
        m_db.RunAlone("CREATE EXTENSION IF NOT EXISTS pg_trgm");
        trigrams = TrigramSchema(m_db);
    }
    for (const Index& index : Indexes(trigrams)) {
        if (Stopping())
            return Outcome::Later;
        const IndexState state = StateOf(m_db, index.name);
        if (state == IndexState::Made)
            continue;
        // Another connection makes it (its statistics follow its build), or
        // the catalog cannot be read: tried again later.
        if (state != IndexState::LeftUnfinished && state != IndexState::Missing)
            return Outcome::Later;
        m_db.Run("DELETE FROM qx4_counters WHERE name = '" + std::string(kStatisticsMarker) + "'");
        m_db.Commit();
        if (state == IndexState::LeftUnfinished)
            m_db.RunAlone("DROP INDEX CONCURRENTLY IF EXISTS " + index.name);
        // Waits at most 5 s for another connection's work on the table (its
        // own index, a change of the table): a lock this build waited for
        // would hold theirs up behind it.
        const bool made =
            m_db.RunAlone("SET lock_timeout = 5000") &&
            m_db.RunAlone("CREATE INDEX CONCURRENTLY IF NOT EXISTS " + index.name + " " + index.definition);
        m_db.RunAlone("RESET lock_timeout");
        if (!made)
            return Outcome::Later;
    }
    const std::optional<bool> dropped = HasMarker(m_db, kRetiredMarker);
    if (!dropped)
        return Outcome::Later;
    if (!*dropped && StateOf(m_db, kRetiredIndex) != IndexState::Missing) {
        if (!m_db.RunAlone("DROP INDEX CONCURRENTLY IF EXISTS " + kRetiredIndex))
            return Outcome::Later;
        SetMarker(m_db, kRetiredMarker);
    }
    // The planner learns the indexes' values at once, not when the server
    // next analyses the tables by itself.
    const std::optional<bool> analysed = HasMarker(m_db, kStatisticsMarker);
    if (!analysed)
        return Outcome::Later;
    if (!*analysed) {
        if (!m_db.RunAlone("ANALYZE qx4_callers, qx4_numbers"))
            return Outcome::Later;
        SetMarker(m_db, kStatisticsMarker);
    }
    m_topicIndex = !trigrams.empty() && StateOf(m_db, std::string(kTopicTrigramsIndex)) == IndexState::Made;
    return Outcome::Done;
}

} // namespace sqlwrap
