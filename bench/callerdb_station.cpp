// callerdb_station: the caller database's file as the stations and programs
// around it use it, for measuring the search index of one station while
// others work on the same file (bench/search_index_beside_others.sh):
//   make FILE CALLERS         a new file of CALLERS sample callers (every
//                             10,000th caller a topic of 100,000 characters
//                             besides), its search index filled
//   run FILE SECONDS          a station: the database's worker on the file,
//                             doing its upkeep between (no) requests
//   schema FILE SECONDS GAP   another program: creates a table of its own and
//                             drops it a second later, every GAP seconds
//   write FILE SECONDS GAP    another station, its file open all along: a
//                             call-history row every GAP ms; prints the
//                             failed writes and the longest wait of one
// It uses only what earlier versions of the store have too, so that it can
// be built against one of them to run a station of that version.
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_caller_database.h"
#include "callerdb/sqlite_connection.h"
#include "sample_callers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

int MakeFile(const std::filesystem::path& file, int callers)
{
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix, ignored);
    {
        CallerDbStore create;
        if (create.Open(file, false) != CallerDbOpenStatus::Opened) {
            std::fprintf(stderr, "%s\n", create.GetLastError().c_str());
            return 1;
        }
    }
    const auto started = Clock::now();
    SqliteConnection sql;
    // Notes pasted in from elsewhere: topics longer than the index keeps whole.
    if (!sql.Open(file.string(), false) || !sample_callers::LoadSampleCallers(sql, callers) ||
        !sql.Execute(sample_callers::kLongTopicsSql)) {
        std::fprintf(stderr, "the callers could not be loaded: %s\n", sql.LastError().c_str());
        return 1;
    }
    sql.Close();
    if (const int descriptor = open(file.c_str(), O_RDONLY); descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
    std::printf("%d callers loaded in %.1f s\n", callers, SecondsSince(started));
    CallerDbStore store;
    if (store.Open(file, false) != CallerDbOpenStatus::Opened) {
        std::fprintf(stderr, "%s\n", store.GetLastError().c_str());
        return 1;
    }
    const auto filling = Clock::now();
    int steps = 0;
    while (store.MaintainSearchIndex())
        ++steps;
    if (store.IsDamaged()) {
        std::fprintf(stderr, "%s\n", store.GetLastError().c_str());
        return 1;
    }
    std::printf("search index filled in %.1f s (%d steps)\n", SecondsSince(filling), steps);
    return 0;
}

// The database's worker, its upkeep steps counted and the longest timed.
class CountedStation : public CQx4SqliteDatabase {
public:
    ~CountedStation() override { Stop(); }
    int Steps() const { return m_steps; }
    double LongestStepSeconds() const { return m_longest; }

protected:
    bool DoUpkeepStep() override
    {
        const auto start = Clock::now();
        const bool more = CQx4SqliteDatabase::DoUpkeepStep();
        m_longest = std::max(m_longest, SecondsSince(start));
        ++m_steps;
        return more;
    }

private:
    int m_steps = 0;
    double m_longest = 0;
};

int RunStation(const std::filesystem::path& file, int seconds)
{
    CountedStation station;
    station.SetPath(file.string(), 0);
    if (!station.Start()) {
        std::fprintf(stderr, "the station's worker did not start\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const bool open = station.IsOpen();
    station.Stop();
    std::printf("station: %s, %d upkeep steps, the longest %.0f ms\n", open ? "open" : "NOT OPEN", station.Steps(),
                station.LongestStepSeconds() * 1000);
    return open ? 0 : 1;
}

int ChangeSchema(const std::filesystem::path& file, int seconds, int gap)
{
    SqliteConnection sql;
    // It waits for the file as a station's writer does (2 s).
    if (!sql.Open(file.string(), false) || !sql.Execute("PRAGMA busy_timeout = 2000")) {
        std::fprintf(stderr, "the file could not be opened\n");
        return 1;
    }
    const auto started = Clock::now();
    int pairs = 0;
    int failed = 0;
    for (auto next = started; SecondsSince(started) < seconds; next += std::chrono::seconds(gap)) {
        std::this_thread::sleep_until(next);
        bool done = true;
        for (const char* statement :
             {"CREATE TABLE OtherProgramNotes (Id INTEGER PRIMARY KEY, Note TEXT)", "DROP TABLE OtherProgramNotes"}) {
            if (!sql.Execute(statement)) {
                ++failed;
                done = false;
                std::printf("other program: %s: %s\n", statement, sql.LastError().c_str());
                break;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        pairs += done ? 1 : 0;
    }
    std::printf("other program: %d tables created and dropped, %d statements failed\n", pairs, failed);
    return failed == 0 ? 0 : 1;
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

int Write(const std::filesystem::path& file, int seconds, int gapMs)
{
    SqliteConnection sql;
    // It waits for the file as a station's writer does (2 s).
    if (!sql.Open(file.string(), false) || !sql.Execute("PRAGMA busy_timeout = 2000")) {
        std::fprintf(stderr, "the file could not be opened\n");
        return 1;
    }
    const auto started = Clock::now();
    int written = 0;
    int failed = 0;
    double longest = 0;
    for (auto next = started; SecondsSince(started) < seconds; next += std::chrono::milliseconds(gapMs)) {
        std::this_thread::sleep_until(next);
        const auto start = Clock::now();
        SqliteStatement insert = sql.Prepare("INSERT INTO QX4_History (AnruferID, Thema, Letzter_Anruf) VALUES (2, "
                                             "'another station', datetime('now'))");
        if (insert.Run()) {
            ++written;
        } else {
            ++failed;
            std::printf("other station: %.1f s: %s\n", SecondsSince(started), sql.LastError().c_str());
        }
        longest = std::max(longest, Milliseconds(Clock::now() - start));
    }
    std::printf("other station: %d rows written, %d writes failed, the longest took %.0f ms\n", written, failed,
                longest);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "make" && argc == 4)
        return MakeFile(argv[2], std::atoi(argv[3]));
    if (mode == "run" && argc == 4)
        return RunStation(argv[2], std::atoi(argv[3]));
    if (mode == "schema" && argc == 5)
        return ChangeSchema(argv[2], std::atoi(argv[3]), std::max(2, std::atoi(argv[4])));
    if (mode == "write" && argc == 5)
        return Write(argv[2], std::atoi(argv[3]), std::max(10, std::atoi(argv[4])));
    std::fprintf(stderr,
                 "usage: %s make FILE CALLERS | run FILE SECONDS | schema FILE SECONDS GAP | write FILE SECONDS "
                 "GAP_MS\n",
                 argv[0]);
    return 2;
}
