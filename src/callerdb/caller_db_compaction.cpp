#include "callerdb/caller_db_compaction.h"

#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_stop_check.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace caller_db_compaction {

namespace {

using caller_db_search_index::kSchemaSeen;

// The row of QX4_SearchSchemaSeen that notes the need: no search set has
// this number, and its version, NULL, never equals the file's, so the sets'
// accounting of schema versions passes it by.
constexpr int kPagesLeftUnusedRow = 3;

constexpr std::chrono::milliseconds kFirstPause{1000};
constexpr std::chrono::milliseconds kLongestPause{300000};

// Starts the system's writing of the WAL's pages to the disk, without
// waiting for it: the copy back's commit, which syncs the WAL, then finds
// little left to write. The engine holds no lock on the WAL file itself (its
// locks are on the file and its shared-memory file), so a descriptor of the
// program's own may be closed.
void StartWritingBack(const std::filesystem::path& wal)
{
    const int descriptor = ::open(wal.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(descriptor);
}

std::int64_t Single(SqliteConnection& db, const char* sql)
{
    SqliteStatement value = db.Prepare(sql);
    return value.Step() ? value.Int(0) : -1;
}

} // namespace

bool NotePagesLeftUnused(SqliteConnection& db)
{
    return db.Execute(
        platform::Format("CREATE TABLE IF NOT EXISTS %s (SearchSet INTEGER PRIMARY KEY, SchemaVersion "
                         "INTEGER); INSERT OR REPLACE INTO %s (SearchSet, SchemaVersion) VALUES (%d, NULL)",
                         kSchemaSeen, kSchemaSeen, kPagesLeftUnusedRow));
}

bool PagesLeftUnused(SqliteConnection& db)
{
    SqliteStatement noted =
        db.Prepare(platform::Format("SELECT 1 FROM %s WHERE SearchSet = %d AND SchemaVersion IS NULL", kSchemaSeen,
                                    kPagesLeftUnusedRow));
    return noted.Step();
}

std::chrono::milliseconds PauseAfter(std::chrono::milliseconds last)
{
    return std::min(kLongestPause, std::max(kFirstPause, last * 2));
}

std::filesystem::path CopyOf(const std::filesystem::path& file)
{
    return file.string() + "-compact";
}

std::filesystem::path CopyLockOf(const std::filesystem::path& file)
{
    return CopyOf(file).string() + "-lock";
}

void RemoveCopy(const std::filesystem::path& file)
{
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(CopyOf(file).string() + suffix, ignored);
}

void RemoveLeftoverCopy(const std::filesystem::path& file)
{
    CopyLock lock;
    if (lock.TryTake(CopyLockOf(file)))
        RemoveCopy(file);
}

bool CopyLock::TryTake(const std::filesystem::path& file)
{
    Release();
    // The file may be released and removed by its holder between its open
    // here and the lock: the lock taken is the file's only while the name
    // still leads to the file locked. A few tries, as each such loss means
    // another station took the lock meanwhile.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Not a link, and no waiting for a FIFO put in its place.
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (descriptor < 0)
            return false;
        struct stat held {};
        struct stat named {};
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fstat(descriptor, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(descriptor);
            return false;
        }
        if (::stat(file.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            m_descriptor = descriptor;
            m_path = file;
            return true;
        }
        ::close(descriptor);
    }
    return false;
}

void CopyLock::Release()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held: a station that opened it meanwhile finds,
    // once it has the lock, that the name leads elsewhere.
    ::unlink(m_path.c_str());
    ::close(m_descriptor);
    m_descriptor = -1;
}

std::optional<std::uint64_t> FreeSpaceOf(const std::filesystem::path& folder)
{
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

Compaction::Compaction(SqliteConnection& db, std::function<void()> releaseFile)
    : m_db(db), m_releaseFile(std::move(releaseFile))
{
}

bool Compaction::Step()
{
    if (m_making)
        return true;
    if (m_maker.IsRunning()) {
        m_maker.Stop();
        m_maker = platform::Thread();
        if (!m_made) {
            // A copy that failed (the disk became full, say) is removed at
            // once, not left to take room until the next attempt.
            DropCopy();
            Failed("the copy failed");
        } else if (const char* why = CopyBack(); why != nullptr)
            Failed(why);
        return false;
    }
    if (m_settings.clock() < m_nextAttempt)
        return false;
    // A copy the last attempt kept is copied back as it is while nothing
    // changed the file.
    if (m_copyKept) {
        if (const char* why = CopyBack(); why != nullptr)
            Failed(why);
        return false;
    }
    if (!PagesLeftUnused(m_db))
        return false;
    m_file = m_db.FilePath();
    // While another station has the file open, it is left alone without a
    // pause: one of the two compacts it once it is alone.
    m_releaseFile();
    if (m_file.empty() || !m_db.IsAlone())
        return false;
    // The copy's lock first: a copy no station makes or keeps (a station's,
    // ended while it made it) is removed then, before the room is measured.
    if (!m_copyLock.TryTake(CopyLockOf(m_file)))
        return Failed("another station holds the copy's lock");
    RemoveCopy(m_file);
    if (!HasRoom()) {
        DropCopy();
        return Failed("no room");
    }
    if (Start())
        return true;
    DropCopy();
    return Failed("the copy could not be started");
}

void Compaction::DropCopy()
{
    if (!m_file.empty())
        RemoveCopy(m_file);
    m_copyLock.Release();
}

bool Compaction::HasRoom()
{
    // The copy takes at most the file's size, and the copy back as much in the
    // WAL, both in the file's folder.
    const std::int64_t pages = Single(m_db, "PRAGMA page_count");
    const std::int64_t pageSize = Single(m_db, "PRAGMA page_size");
    if (pages < 0 || pageSize <= 0)
        return false;
    const std::optional<std::uint64_t> free = m_settings.freeSpace(m_file.parent_path());
    return free && *free >= 2 * static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) + kSpareBytes;
}

bool Compaction::Start()
{
    // The data version is read once a fresh read has taken in every commit so
    // far: a commit between this and the copy's own read is a change too.
    if (Single(m_db, "PRAGMA data_version") < 0)
        return false;
    m_versionCopied = m_db.DataVersionSeen();
    m_schemaVersion = Single(m_db, "PRAGMA schema_version");
    if (!m_versionCopied || m_schemaVersion < 0)
        return false;
    m_made = false;
    m_making = true;
    try {
        m_maker = platform::Thread("callerdb-compact", [this, file = m_file.string(), copy = CopyOf(m_file).string()](
                                                           const std::stop_token& stop) { Make(stop, file, copy); });
    } catch (const std::system_error&) {
        m_making = false;
        return false;
    }
    return true;
}

void Compaction::Make(const std::stop_token& stop, const std::string& file, const std::string& copy)
{
    SqliteConnection db;
    bool stopped = false;
    if (db.Open(file, false)) {
        // Reads only: other stations write on; what they write outdates the copy.
        const SqliteStopCheck stopCheck(
            db.Handle(), [&stop] { return stop.stop_requested(); }, stopped);
        SqliteStatement vacuum = db.Prepare("VACUUM INTO ?");
        m_made = vacuum.Bind(1, copy).Run();
    }
    db.Close();
    m_making = false;
}

const char* Compaction::CopyBack()
{
    const std::filesystem::path copyPath = CopyOf(m_file);
    SqliteConnection copy;
    // The copy no longer notes the need, and has the search sets account for
    // the schema version the copy back gives the file (one above its own), as
    // a change of this program's.
    m_copyKept = false;
    if (!copy.Open(copyPath.string(), false) ||
        !copy.Execute(platform::Format("BEGIN; DELETE FROM %s WHERE SearchSet = %d; UPDATE %s SET SchemaVersion = "
                                       "%lld WHERE SchemaVersion = %lld; COMMIT",
                                       kSchemaSeen, kPagesLeftUnusedRow, kSchemaSeen,
                                       static_cast<long long>(m_schemaVersion + 1),
                                       static_cast<long long>(m_schemaVersion)))) {
        copy.Close();
        DropCopy();
        return "the copy could not be read";
    }
    m_releaseFile();
    bool done = false;
    // The copy stays for the next attempt unless the file changed.
    bool keep = true;
    const char* why = "another station has the file open";
    if (m_db.IsAlone()) {
        // The commit of a file's worth of pages would run the engine's
        // checkpoint of them all on this thread: the store has it run on
        // its own (TakeWalToTrim()).
        const SqliteHeldCheckpoints held(m_db);
        sqlite3_backup* const backup = sqlite3_backup_init(m_db.Handle(), "main", copy.Handle(), "main");
        // No page yet: the step takes the write lock, after which nothing
        // can change the file; then it is the file the copy was made of.
        int result = backup != nullptr ? sqlite3_backup_step(backup, 0) : SQLITE_ERROR;
        bool wrote = false;
        why = result != SQLITE_OK ? "the file is busy" : "the file changed since the copy was made";
        keep = result != SQLITE_OK || m_db.DataVersionSeen() == m_versionCopied;
        if (result == SQLITE_OK && keep) {
            why = "the copy back failed";
            const std::filesystem::path wal = m_file.string() + "-wal";
            while ((result = sqlite3_backup_step(backup, std::max(1, m_settings.piecePages))) == SQLITE_OK) {
                wrote = true;
                if (m_settings.giveWay && m_settings.giveWay()) {
                    why = "gave way to a request";
                    break;
                }
                if (!m_db.IsStillAlone()) {
                    why = "gave way to another station";
                    break;
                }
                StartWritingBack(wal);
            }
        }
        // Ended before its last page, the backup rolls the file back.
        done = result == SQLITE_DONE;
        keep = keep && (result == SQLITE_OK || result == SQLITE_BUSY || result == SQLITE_LOCKED);
        if (backup != nullptr && sqlite3_backup_finish(backup) != SQLITE_OK)
            done = false;
        m_walToTrim = wrote || done;
    }
    copy.Close();
    m_copyKept = keep && !done;
    if (!m_copyKept)
        DropCopy();
    if (!done)
        return why;
    ++m_compactions;
    m_pause = {};
    m_nextAttempt = {};
    return nullptr;
}

bool Compaction::Failed(const char* why)
{
    ++m_failures;
    m_lastFailure = why;
    m_pause = PauseAfter(m_pause);
    m_nextAttempt = m_settings.clock() + m_pause;
    return false;
}

void Compaction::Stop()
{
    if (m_maker.IsRunning()) {
        m_maker.Stop();
        m_maker = platform::Thread();
        m_making = false;
        m_copyKept = true;
    }
    if (std::exchange(m_copyKept, false))
        DropCopy();
    m_copyLock.Release();
}

void Compaction::Forget()
{
    Stop();
    m_pause = {};
    m_nextAttempt = {};
    m_walToTrim = false;
    m_failures = 0;
    m_compactions = 0;
}

} // namespace caller_db_compaction
