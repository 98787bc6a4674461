#pragma once
// The index of the numbers' ends (NumberEndIndexSql, caller_db_search_index.h)
// on a file that lacks it, as one from an earlier version does. Making it
// reads every number under the file's write lock (about 20 s at 3,000,000
// numbers on a loaded machine), for which another station's write would wait
// in vain: it gives up after 2 s. So an open makes it at once only while the
// numbers' table is small (kNumbersMadeAtOnce rows); a larger one gets it
// later, between the station's requests, once no other station has the file
// open. The making gives way within a few hundredths of a second to a request
// of the station and to a station that opens the file: what it made is rolled
// back, and it is tried again after a pause (a second, doubling up to five
// minutes, as the compaction's). Meanwhile the search reads the numbers as it
// does without the index. The index is a plain one, made of the engine's own
// functions, which earlier versions and other programs read and keep up.
#include "callerdb/caller_db_compaction.h"
#include "callerdb/sqlite_connection.h"

#include <chrono>
#include <functional>
#include <string>

namespace caller_db_number_ends {

// Numbers an open indexes at once: about a tenth of a second on a loaded
// machine, below the bounds of every other hold of the write lock.
inline constexpr int kNumbersMadeAtOnce = 20000;

// While the index is made, it looks this often whether another station has
// opened the file.
inline constexpr std::chrono::milliseconds kLookEvery{10};

// The file holds an index of that name (as the open looks for its tables).
bool HasIndex(SqliteConnection& db, const std::string& numbers);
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
    // The index of the table is to be made.
    void Want(const std::string& numbers) { m_numbers = numbers; }
    bool IsWanted() const { return !m_numbers.empty(); }
    // Between requests: makes the index when it is wanted, its pause is over,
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
    const char* Build();

    SqliteConnection& m_db;
    std::function<void()> m_releaseFile;
    caller_db_compaction::Settings m_settings;
    std::string m_numbers; // the table whose index is wanted; empty: none
    std::chrono::milliseconds m_pause{0};
    std::chrono::steady_clock::time_point m_nextAttempt{};
    int m_builds = 0;
    int m_failures = 0;
    const char* m_lastFailure = "";
};

} // namespace caller_db_number_ends
