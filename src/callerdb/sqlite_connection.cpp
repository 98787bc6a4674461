#include "callerdb/sqlite_connection.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// The engine's open of any file (the database, its journal, its WAL): it
// never waits, and only a regular file or a folder (opened to sync it) is
// taken (and the random source). A FIFO put in a database file's place, even for the moment between
// the program's own look at the file and the engine's open, would otherwise
// hold the open until a writer came: the engine opens a file for reading
// alone when the read-write open failed.
int OpenWithoutWaiting(const char* path, int flags, int mode)
{
    const int fd = ::open(path, flags | O_NONBLOCK, mode);
    if (fd < 0)
        return fd;
    struct stat info {};
    const bool examined = ::fstat(fd, &info) == 0;
    // The engine also reads its random seed from /dev/urandom.
    const bool taken = S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) ||
                       (S_ISCHR(info.st_mode) && std::strcmp(path, "/dev/urandom") == 0);
    if (!examined || !taken) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Once per process, before the first connection: the engine's file system
// layer takes its open call from here.
void GuardEngineOpens()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* const vfs = sqlite3_vfs_find(nullptr);
        if (vfs != nullptr && vfs->iVersion >= 3 && vfs->xSetSystemCall != nullptr)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenWithoutWaiting));
    });
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
{
    if (db == nullptr ||
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_failed = true;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_failed(other.m_failed)
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_failed = other.m_failed;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text)
{
    if (m_statement != nullptr && sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                                                    SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value)
{
    if (m_statement != nullptr && sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        m_failed = true;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value)
{
    if (m_statement != nullptr && sqlite3_bind_double(m_statement, index, value) != SQLITE_OK)
        m_failed = true;
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index)
{
    if (m_statement != nullptr && sqlite3_bind_null(m_statement, index) != SQLITE_OK)
        m_failed = true;
    return *this;
}

bool SqliteStatement::Step()
{
    if (m_statement == nullptr || m_failed)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        m_failed = true;
    return false;
}

bool SqliteStatement::Run()
{
    Step();
    return m_statement != nullptr && !m_failed;
}

void SqliteStatement::Reset()
{
    if (m_statement == nullptr)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_failed = false;
}

std::string SqliteStatement::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (text == nullptr)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::int64_t SqliteStatement::Int(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::Real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool SqliteConnection::Open(const std::string& path, bool create)
{
    return OpenWithFlags(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
}

bool SqliteConnection::OpenReadOnly(const std::string& path)
{
    return OpenWithFlags(path, SQLITE_OPEN_READONLY);
}

bool SqliteConnection::OpenWithFlags(const std::string& path, int flags)
{
    Close();
    GuardEngineOpens();
    flags |= SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        m_openError = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    m_openError.clear();
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

bool SqliteConnection::ReadFileStart(std::size_t count, std::string& out) const
{
    out.clear();
    sqlite3_file* file = nullptr;
    if (m_db == nullptr || sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return false;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    out.resize(static_cast<std::size_t>(std::min<sqlite3_int64>(size, static_cast<sqlite3_int64>(count))));
    return out.empty() || file->pMethods->xRead(file, out.data(), static_cast<int>(out.size()), 0) == SQLITE_OK;
}

void SqliteConnection::Close()
{
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_heldWalPages = 0;
}

bool SqliteConnection::Execute(std::string_view sql)
{
    const std::string text(sql);
    return m_db != nullptr && sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t SqliteConnection::LastInsertId() const
{
    return m_db != nullptr ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteConnection::Changes() const
{
    return m_db != nullptr ? sqlite3_changes(m_db) : 0;
}

std::string SqliteConnection::LastError() const
{
    if (m_db == nullptr)
        return m_openError.empty() ? std::string("the database is not open") : m_openError;
    return sqlite3_errmsg(m_db);
}

int SqliteConnection::LastErrorCode() const
{
    return m_db != nullptr ? sqlite3_errcode(m_db) & 0xff : SQLITE_CANTOPEN;
}

std::string SqliteConnection::FilePath() const
{
    const char* const path = m_db != nullptr ? sqlite3_db_filename(m_db, "main") : nullptr;
    return path != nullptr ? path : "";
}

bool SqliteConnection::TakeCheckpointHeldBack()
{
    // The engine's own rule: a checkpoint once the WAL holds as many pages.
    if (m_db == nullptr || m_heldCheckpointPages <= 0 || m_heldWalPages < m_heldCheckpointPages)
        return false;
    // A checkpoint another connection runs, or readers of old pages, leave
    // part of the WAL: the next commit notes its size again.
    m_heldWalPages = 0;
    return true;
}

bool SqliteConnection::CheckpointHeldBack()
{
    return TakeCheckpointHeldBack() && CheckpointPassively();
}

bool SqliteConnection::CheckpointPassively()
{
    return m_db != nullptr &&
           sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteConnection::IsAlone()
{
    // Within a read the connection holds the file's shared lock.
    if (m_db == nullptr || !Execute("BEGIN"))
        return false;
    const bool alone = Prepare("SELECT 1 FROM sqlite_master LIMIT 1").Step() && IsStillAlone();
    return Execute("COMMIT") && alone;
}

bool SqliteConnection::IsStillAlone()
{
    sqlite3_file* file = nullptr;
    if (m_db == nullptr || sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return false;
    // The exclusive lock is asked for as the engine asks for it to learn
    // whether it closes the file last: had at once or not at all (another
    // process's shared lock, or another connection of this one), and given
    // back at once, the transaction going on as before.
    const bool alone = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK;
    file->pMethods->xUnlock(file, SQLITE_LOCK_SHARED);
    return alone;
}

std::optional<unsigned> SqliteConnection::DataVersionSeen() const
{
    unsigned version = 0;
    if (m_db == nullptr || sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return version;
}

int SqliteConnection::NoteWalSize(void* connection, sqlite3*, const char*, int pages)
{
    static_cast<SqliteConnection*>(connection)->m_heldWalPages = pages;
    return SQLITE_OK;
}

SqliteHeldCheckpoints::SqliteHeldCheckpoints(SqliteConnection& connection) : m_connection(connection)
{
    sqlite3* const db = connection.Handle();
    if (db == nullptr || connection.m_checkpointsHeld)
        return;
    // The owner did not run the last one: it runs now, so that the WAL does
    // not grow without end.
    connection.CheckpointHeldBack();
    SqliteStatement size = connection.Prepare("PRAGMA wal_autocheckpoint");
    m_pages = size.Step() ? static_cast<int>(size.Int(0)) : 0;
    size = SqliteStatement();
    if (m_pages <= 0)
        return;
    m_holding = true;
    connection.m_checkpointsHeld = true;
    connection.m_heldCheckpointPages = m_pages;
    sqlite3_wal_hook(db, &SqliteConnection::NoteWalSize, &connection);
}

SqliteHeldCheckpoints::~SqliteHeldCheckpoints()
{
    if (!m_holding)
        return;
    m_connection.m_checkpointsHeld = false;
    if (m_connection.Handle() != nullptr)
        sqlite3_wal_autocheckpoint(m_connection.Handle(), m_pages);
    // The size noted stays: CheckpointHeldBack() still needs it.
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : m_connection(connection)
{
    m_started = m_connection.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_started && !m_done)
        m_connection.Execute("ROLLBACK");
}

bool SqliteTransaction::Commit()
{
    if (!m_started || m_done)
        return false;
    m_done = m_connection.Execute("COMMIT");
    return m_done;
}

SqliteReadTransaction::SqliteReadTransaction(SqliteConnection& connection) : m_connection(connection)
{
    // The engine takes its snapshot at the first read after BEGIN.
    m_started = m_connection.Execute("BEGIN DEFERRED");
}

SqliteReadTransaction::~SqliteReadTransaction()
{
    if (m_started && sqlite3_get_autocommit(m_connection.Handle()) == 0)
        m_connection.Execute("COMMIT");
}
