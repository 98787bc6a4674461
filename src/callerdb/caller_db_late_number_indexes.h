#pragma once
// Indexes of the numbers' table that later versions added: the index of the
// numbers' ends (NumberEndIndexSql, caller_db_search_index.h) and the index of
// the numbers' look-up keys (by which a whole number is found in any of its
// spellings). A file of an earlier version lacks them. Making one reads every
// number under the file's write lock (about 20 s at 3,000,000 numbers on a
// loaded machine), for which another station's write would wait in vain: it
// gives up after 2 s. So an open makes them at once only while the numbers'
// table is small (kNumbersMadeAtOnce rows); a larger one gets them later,
// between the station's requests, once no other station has the file open.
// The making gives way within a few hundredths of a second to a request of the
// station and to a station that opens the file: what it made is rolled back,
// and it is tried again after a pause (a second, doubling up to five minutes,
// as the compaction's). Meanwhile the search and the look-up read the numbers
// as they do without the index. The indexes are plain ones, made of the
// engine's own functions, which earlier versions and other programs read and
// keep up.
#include "callerdb/caller_db_compaction.h"
#include "callerdb/sqlite_connection.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>

namespace caller_db_late_indexes {

// Numbers an open indexes at once: about a tenth of a second on a loaded
// machine, below the bounds of every other hold of the write lock.
inline constexpr int kNumbersMadeAtOnce = 20000;

// While an index is made, it looks this often whether another station has
// opened the file.
inline constexpr std::chrono::milliseconds kLookEvery{10};

// An index by its name and the statement that makes it.
struct LateIndex {
    std::string name;
    std::string createSql;
};

// The file holds an index of that name (as the open looks for its tables).
bool HasIndex(SqliteConnection& db, const std::string& name);
// The numbers' table holds at most kNumbersMadeAtOnce rows, or is not there yet.
bool FewNumbers(SqliteConnection& db, const std::string& numbers);

class Builder {
public:
    // releaseFile: closes the station's other connections of the file (a
    // checkpoint's), which would count as another station's.
    Builder(SqliteConnection& db, std::function<void()> releaseFile);
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // The compaction's clock of pauses and its test of waiting requests.
    void SetSettings(caller_db_compaction::Settings settings) { m_settings = std::move(settings); }
    // The index is to be made (after those wanted before it).
    void Want(LateIndex index) { m_wanted.push_back(std::move(index)); }
    bool IsWanted() const { return !m_wanted.empty(); }
    // Between requests: makes the first index wanted when its pause is over
    // and no other station has the file open. True when it tried.
    bool Step();
    // Nothing is wanted; the pause and the counts are forgotten: for a file
    // opened anew.
    void Forget();
    int Builds() const { return m_builds; }
    // Attempts that did not end in the index, and why the last did not.
    int Failures() const { return m_failures; }
    const char* LastFailure() const { return m_lastFailure; }

private:
    // Null once the index is made, else why not.
    const char* Build(const LateIndex& index);

    SqliteConnection& m_db;
    std::function<void()> m_releaseFile;
    caller_db_compaction::Settings m_settings;
    std::deque<LateIndex> m_wanted;
    std::chrono::milliseconds m_pause{0};
    std::chrono::steady_clock::time_point m_nextAttempt{};
    int m_builds = 0;
    int m_failures = 0;
    const char* m_lastFailure = "";
};

} // namespace caller_db_late_indexes
