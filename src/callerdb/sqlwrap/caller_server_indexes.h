#pragma once
// The searches' indexes on PostgreSQL: folded names, numbers backwards, each
// topic's folded words and, with pg_trgm, the topics' trigrams. They are made
// beside the station's work, on a connection and thread of their own: making
// them on a large database takes minutes, and the searches are correct (only
// slower) without them. Each is made CREATE INDEX CONCURRENTLY, which holds
// no other station's reads or writes.
#include "callerdb/sqlwrap/odbc_connection.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sqlwrap {

// What the server holds of the searches' indexes.
struct SearchIndexState {
    bool trigrams = false;   // pg_trgm is there
    bool complete = false;   // every index is made and usable
    bool building = false;   // a connection makes one now
    bool analysed = false;   // the statistics were made after the last index was
    bool topicIndex = false; // the topics' trigram index is usable
    bool retired = false;    // an index that an earlier build made and this one replaced is there
};

// Read from the catalog (a few cheap queries); nothing when it cannot be read.
std::optional<SearchIndexState> ReadSearchIndexState(OdbcConnection& db);
// What the state costs the searches, for the database settings' connection
// test; empty when nothing slows them.
std::string SearchIndexNote(const SearchIndexState& state);
// Whether a builder has something to do: an index or the statistics missing.
bool SearchIndexesWanted(const SearchIndexState& state);

class SearchIndexBuilder {
public:
    // topicIndex is set once the topics' trigram index is usable.
    explicit SearchIndexBuilder(std::atomic<bool>& topicIndex) : m_topicIndex(topicIndex) {}
    ~SearchIndexBuilder() { Stop(); }
    SearchIndexBuilder(const SearchIndexBuilder&) = delete;
    SearchIndexBuilder& operator=(const SearchIndexBuilder&) = delete;

    // Starts making what is missing, unless a build of this builder runs.
    void Start(const std::string& connectionString);
    // Ends a build at once: its connection is shut down, and the server gives
    // the statement up when it sees that (client_connection_check_interval).
    // An index left unfinished is made anew by the next build.
    void Stop();
    bool Building() const { return m_running; }
    const std::string& ConnectionString() const { return m_connectionString; }

    // A build that met another connection's work waits this long before it tries again.
    static constexpr int kRetrySeconds = 10;

private:
    enum class Outcome { Done, Later };
    void Run();
    Outcome BuildOnce();
    bool Stopping();

    std::atomic<bool>& m_topicIndex;
    OdbcConnection m_db;
    std::string m_connectionString;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace sqlwrap
