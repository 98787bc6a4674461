// callerdb_compact_watch FILE SECONDS GAP_MS: a station of this version whose
// caller file is to be compacted (the need is noted in the file first), as
// the database's worker serves it: a look-up of a caller every GAP_MS, and
// between them the upkeep steps, their checkpoint and the pause after each.
// Prints the compaction's course (the copy made, attempts that ended without
// compacting, the copy back, the WAL cut back), and at the end the longest
// wait of a look-up and the longest upkeep step. Beside it, another station
// writes with `callerdb_station write FILE SECONDS GAP_MS`.
#include "callerdb/caller_db_compaction.h"
#include "callerdb/caller_db_store.h"
#include "callerdb/sqlite_connection.h"
#include "sample_callers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double MegabytesOf(const std::string& path)
{
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(path, missing);
    return missing ? 0 : static_cast<double>(size) / 1e6;
}

int Compact(const std::filesystem::path& file, int seconds, int gapMs)
{
    CallerDbStore store;
    if (store.Open(file, false) != CallerDbOpenStatus::Opened) {
        std::fprintf(stderr, "%s\n", store.GetLastError().c_str());
        return 1;
    }
    store.SetSearchUpkeepBudget(caller_db_search_index::StationStepBudget());
    // The upkeep first finishes what the open started (the check of the
    // index), as a station that has run a while has.
    const auto opened = Clock::now();
    while (store.MaintainSearchIndex() || store.IsCheckpointRunning()) {
        store.CheckpointAfterUpkeep();
        std::this_thread::sleep_for(std::chrono::milliseconds(store.IsCheckpointRunning() ? 10 : 120));
    }
    std::printf("upkeep caught up in %.0f s\n", SecondsSince(opened));
    {
        SqliteConnection sql;
        if (!sql.Open(file.string(), false) || !sql.Execute("BEGIN IMMEDIATE") ||
            !caller_db_compaction::NotePagesLeftUnused(sql) || !sql.Execute("COMMIT")) {
            std::fprintf(stderr, "the need could not be noted: %s\n", sql.LastError().c_str());
            return 1;
        }
    }
    const auto gap = std::chrono::milliseconds(gapMs);
    const auto started = Clock::now();
    auto nextLookup = started + gap;
    caller_db_compaction::Settings settings;
    settings.giveWay = [&nextLookup] {
        return Clock::now() >= nextLookup;
    };
    store.SetCompaction(settings);
    sample_callers::NoNumberTypes types;
    // What the database's worker does: the requests first, then an upkeep
    // step when one is due, its checkpoint, and the pause after it (two
    // seconds when nothing is left).
    auto nextStep = started;
    double longestWait = 0;
    double longestStep = 0;
    int lookups = 0;
    int failedLookups = 0;
    bool making = false;
    int failures = 0;
    bool compacted = false;
    bool walTrimmed = false;
    std::printf("measuring: file %.0f MB\n", MegabytesOf(file.string()));
    while (SecondsSince(started) < seconds) {
        std::this_thread::sleep_until(std::min(nextLookup, nextStep));
        if (Clock::now() >= nextLookup) {
            CCallerInfo record;
            if (!store.LookupCaller(1, "0171" + std::to_string(2 + lookups * 7919 % 1000000), 0, record, &types))
                ++failedLookups;
            longestWait = std::max(longestWait, Milliseconds(Clock::now() - nextLookup));
            ++lookups;
            nextLookup += gap;
            if (Clock::now() < nextStep)
                continue;
        }
        if (Clock::now() < nextStep)
            continue;
        const auto stepStart = Clock::now();
        const bool more = store.MaintainSearchIndex();
        longestStep = std::max(longestStep, Milliseconds(Clock::now() - stepStart));
        nextStep = Clock::now() + (store.IsCheckpointRunning() ? std::chrono::milliseconds(10)
                                   : more                      ? std::chrono::milliseconds(120)
                                                               : std::chrono::milliseconds(2000));
        store.CheckpointAfterUpkeep();
        if (store.IsMakingCompactedCopy() != making) {
            making = !making;
            std::printf("%6.1f s: the copy %s\n", SecondsSince(started), making ? "is being made" : "is made");
        }
        if (store.GetCompaction().Failures() != failures) {
            failures = store.GetCompaction().Failures();
            std::printf("%6.1f s: an attempt ended without compacting (%d so far): %s\n", SecondsSince(started),
                        failures, store.GetCompaction().LastFailure());
        }
        if (!compacted && store.GetCompaction().Compactions() > 0) {
            compacted = true;
            std::printf("%6.1f s: compacted; the WAL holds %.0f MB\n", SecondsSince(started),
                        MegabytesOf(file.string() + "-wal"));
        }
        if (compacted && !walTrimmed && !more && !store.IsCheckpointRunning()) {
            walTrimmed = true;
            std::printf("%6.1f s: the WAL is back to %.1f MB\n", SecondsSince(started),
                        MegabytesOf(file.string() + "-wal"));
        }
    }
    std::printf("compacting station: %s, file %.0f MB, %d look-ups (%d failed), the longest waited %.0f ms; the "
                "longest upkeep step %.0f ms\n",
                compacted ? "compacted" : "NOT COMPACTED", MegabytesOf(file.string()), lookups, failedLookups,
                longestWait, longestStep);
    return compacted && failedLookups == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 4)
        return Compact(argv[1], std::atoi(argv[2]), std::max(10, std::atoi(argv[3])));
    std::fprintf(stderr, "usage: %s FILE SECONDS GAP_MS\n", argv[0]);
    return 2;
}
