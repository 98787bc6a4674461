#pragma once
// Compacting the caller file, which gives its pages back when a repair of the
// search index left some unused (a damaged full-text table is taken out by its
// row of the schema; its pages belong to nothing then, and the engine's
// integrity check reports them until the file is compacted).
//
// The need is noted in the file itself (a row of QX4_SearchSchemaSeen with
// SearchSet 3 and no version), in the transaction that leaves the pages, so
// any station of this version that finds itself alone with the file compacts
// it, also after a restart. The engine's VACUUM would rewrite the file under
// its write lock for as long as it takes (seconds at a million callers), so
// the compaction is made of two parts instead, neither of which holds up
// anybody for long:
//   - the compacted copy (VACUUM INTO a file beside the caller file, whose
//     name ends in "-compact"), made on a thread and a connection of its own
//     while every station, this one too, reads and writes on; only when no
//     other station has the file open, when the file system holds twice the
//     file's size besides, and never twice at once. The station holds the
//     copy's lock (CopyLock) from before it makes the copy until the copy is
//     gone, so another station's open leaves it alone;
//   - the copy back into the file, in pieces of pages under the write lock,
//     on the thread that serves the station's requests. Before the first
//     piece it makes sure nothing was written since the copy was made (else
//     the copy is thrown away); between two pieces it gives way at once when
//     a request of the station waits or another connection has opened the
//     file: the pieces copied so far are rolled back, and whoever waited gets
//     in after one piece. The copy is kept for the next attempt, which copies
//     it back unless the file changed since. Each piece starts the system's writing of the WAL,
//     so that the last commit does not sync the whole file at once.
// An attempt that does not end in a compacted file (no room, a failed or
// outdated copy, the station gave way) removes its copy unless it keeps it
// for the next attempt, and is tried again after a pause growing
// from a second to five minutes. A copy back that wrote leaves a WAL as large
// as the file: the store then has it trimmed (SqliteCheckpointer).
#include "callerdb/sqlite_connection.h"
#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace caller_db_compaction {

// In the transaction that leaves pages unused: notes that the file is to be
// compacted. False when the note could not be written.
bool NotePagesLeftUnused(SqliteConnection& db);
// The file notes that it is to be compacted.
bool PagesLeftUnused(SqliteConnection& db);
// The compacted copy of the caller file, and the files the engine keeps beside it.
std::filesystem::path CopyOf(const std::filesystem::path& file);
// The lock file beside the copy: the station that makes a copy, and keeps it
// for its copy back, holds a lock on it (flock) all the while; the system
// ends the lock with the station's process, whatever ends that.
std::filesystem::path CopyLockOf(const std::filesystem::path& file);
// Removes the copy, and the engine's files beside it.
void RemoveCopy(const std::filesystem::path& file);
// Removes a copy no running station makes or keeps (one a station left when
// it was ended while making it, say); a copy whose lock is held, or whose
// lock cannot be taken, stays.
void RemoveLeftoverCopy(const std::filesystem::path& file);

// The lock of a copy (CopyLockOf), taken without waiting. Its file is
// removed when it is released: whoever takes it next makes it anew, and a
// taker that finds the file it locked replaced takes the new one.
class CopyLock {
public:
    CopyLock() = default;
    ~CopyLock() { Release(); }
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

    // False when another station holds it, or its file cannot be made.
    bool TryTake(const std::filesystem::path& file);
    bool IsHeld() const { return m_descriptor >= 0; }
    void Release();

private:
    int m_descriptor = -1;
    std::filesystem::path m_path;
};

// Free bytes for an unprivileged writer on the file system of the folder;
// nullopt when it cannot be told.
std::optional<std::uint64_t> FreeSpaceOf(const std::filesystem::path& folder);

struct Settings {
    std::function<std::optional<std::uint64_t>(const std::filesystem::path& folder)> freeSpace = FreeSpaceOf;
    std::function<std::chrono::steady_clock::time_point()> clock = [] {
        return std::chrono::steady_clock::now();
    };
    // Pages copied back in one piece: a few megabytes, written in a few
    // hundredths of a second.
    int piecePages = 1024;
    // Asked before every piece: true when the station's own requests wait.
    std::function<bool()> giveWay;
};

// The pause after an attempt that failed, the last one's having been last
// (zero before the first): from a second, doubling, up to five minutes.
std::chrono::milliseconds PauseAfter(std::chrono::milliseconds last);

// Free bytes beyond twice the file's size an attempt wants besides.
inline constexpr std::uint64_t kSpareBytes = 64ull << 20;

class Compaction {
public:
    // db: the station's connection, which the compaction's own steps use on
    // the station's thread. releaseFile: closes the station's other
    // connections of the file (a checkpoint's), which would count as another
    // station's.
    Compaction(SqliteConnection& db, std::function<void()> releaseFile);
    ~Compaction() { Stop(); }
    Compaction(const Compaction&) = delete;
    Compaction& operator=(const Compaction&) = delete;

    void SetSettings(Settings settings) { m_settings = std::move(settings); }
    // One step, on the station's thread, when the search index has nothing
    // else to do: starts the copy, or copies it back once it is made. True
    // while the copy is being made (the caller comes back soon to copy it).
    bool Step();
    // The copy is being made on its own thread.
    bool IsMakingCopy() const { return m_making; }
    // A copy is kept for the next attempt: cutting the WAL now would count
    // as a change of the file and outdate it.
    bool KeepsCopy() const { return m_copyKept; }
    // True once after a copy back that wrote: the WAL is as large as the file.
    bool TakeWalToTrim() { return std::exchange(m_walToTrim, false); }
    // Attempts so far that did not end in a compacted file, and compactions.
    int Failures() const { return m_failures; }
    // Why the last of them did not.
    const char* LastFailure() const { return m_lastFailure; }
    int Compactions() const { return m_compactions; }
    // Ends a copy under way and removes it.
    void Stop();
    // Stops, and forgets the pause and the counts: for a file opened anew.
    void Forget();

private:
    bool Start();
    // Removes the copy and releases its lock.
    void DropCopy();
    void Make(const std::stop_token& stop, const std::string& file, const std::string& copy);
    // Null once the file is compacted, else why not.
    const char* CopyBack();
    bool Failed(const char* why);
    bool HasRoom();

    SqliteConnection& m_db;
    std::function<void()> m_releaseFile;
    Settings m_settings;
    CopyLock m_copyLock;
    platform::Thread m_maker;
    std::atomic<bool> m_making{false};
    std::atomic<bool> m_made{false};
    std::filesystem::path m_file;
    std::optional<unsigned> m_versionCopied; // the file's data version when the copy began
    std::int64_t m_schemaVersion = 0;        // and its schema version
    std::chrono::milliseconds m_pause{0};
    std::chrono::steady_clock::time_point m_nextAttempt{};
    bool m_walToTrim = false;
    bool m_copyKept = false; // made when the file was as it is, and not copied back yet
    int m_failures = 0;
    const char* m_lastFailure = "";
    int m_compactions = 0;
};

} // namespace caller_db_compaction
