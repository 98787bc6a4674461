#pragma once
// A thin owner of an SQLite connection and its prepared statements. Values
// always travel as bound parameters; SQL text is only ever built from the
// program's own fixed pieces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when the text did not compile (the connection's error tells why).
    bool IsValid() const { return m_statement != nullptr; }

    // Parameters count from 1.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& BindNull(int index);

    // One step: true while a row is ready. A finished statement or an error
    // gives false; Failed() tells the two apart.
    bool Step();
    bool Failed() const { return m_failed; }
    // Runs a statement that returns no rows; true when it completed.
    bool Run();
    // Back to the start with the bindings cleared, ready to bind again.
    void Reset();

    std::string Text(int column) const;
    std::int64_t Int(int column) const;
    double Real(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
};

class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection() { Close(); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens (create: or creates) the file; false with the reason in LastError.
    bool Open(const std::string& path, bool create);
    // Opens the file for reading only: every write is refused by the engine.
    bool OpenReadOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }

    SqliteStatement Prepare(std::string_view sql) const { return SqliteStatement(m_db, sql); }
    // Runs one or more statements without parameters.
    bool Execute(std::string_view sql);
    std::int64_t LastInsertId() const;
    int Changes() const;
    // The engine's text of the last failure on this connection.
    std::string LastError() const;
    // The engine's primary result code of the last call (SQLITE_CORRUPT ...).
    int LastErrorCode() const;
    // The first count bytes of the open file (fewer when it is shorter), read
    // through the engine's own descriptor: closing one of the program's own
    // would drop every lock the process holds on the file, the engine's
    // among them, under any other connection of the process.
    bool ReadFileStart(std::size_t count, std::string& out) const;
    // The file the engine opened, with its full path; empty when not open.
    std::string FilePath() const;
    // True once when commits made under SqliteHeldCheckpoints left out a
    // checkpoint, the WAL having grown to the size at which the engine would
    // have run it: the caller then runs it, a passive one, here or on another
    // connection to the file.
    bool TakeCheckpointHeldBack();
    // Runs that checkpoint on this connection when it is due. True when it ran.
    bool CheckpointHeldBack();
    // A passive checkpoint: it takes no write lock and waits for nobody, and
    // so leaves the file to other stations' writers. True when it ran.
    bool CheckpointPassively();
    // No other connection of any process has the file open. Every connection
    // that has read a file in WAL mode holds a shared lock on it until it
    // closes. Outside a transaction.
    bool IsAlone();
    // The same, asked while a transaction of this connection (or a backup into
    // it) holds the file's shared lock; nothing of the transaction changes.
    bool IsStillAlone();
    // The engine's count of the changes of the file as this connection last
    // saw them when it began to read it, its own and every other
    // connection's; nullopt when not open.
    std::optional<unsigned> DataVersionSeen() const;

private:
    friend class SqliteHeldCheckpoints;
    static int NoteWalSize(void* connection, sqlite3* db, const char* schema, int pages);

    bool OpenWithFlags(const std::string& path, int flags);

    sqlite3* m_db = nullptr;
    std::string m_openError;
    bool m_checkpointsHeld = false;
    int m_heldCheckpointPages = 0; // the automatic checkpoint's WAL size when they were last held back
    int m_heldWalPages = 0;        // the WAL's size after the last commit made while held back
};

// While it lives, the connection's commits run no automatic checkpoint, which
// the engine runs inside the commit and which can take many times as long as
// the work committed; they only note how large the WAL grew. Its owner runs
// the checkpoint later, when nobody waits for it (CheckpointHeldBack(), or
// TakeCheckpointHeldBack() and a checkpoint on another connection); a
// checkpoint still due when the next one begins runs first. At its end the
// commits checkpoint as before.
class SqliteHeldCheckpoints {
public:
    explicit SqliteHeldCheckpoints(SqliteConnection& connection);
    ~SqliteHeldCheckpoints();
    SqliteHeldCheckpoints(const SqliteHeldCheckpoints&) = delete;
    SqliteHeldCheckpoints& operator=(const SqliteHeldCheckpoints&) = delete;

private:
    SqliteConnection& m_connection;
    int m_pages = 0;        // the connection's automatic checkpoint size; 0: it had none
    bool m_holding = false; // false when an outer one already holds them
};

// A transaction that rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    bool Started() const { return m_started; }
    bool Commit();

private:
    SqliteConnection& m_connection;
    bool m_started = false;
    bool m_done = false;
};

// A read transaction: the statements run while it lives see one state of the
// file, whatever other connections commit meanwhile. It writes nothing, and
// ends when it goes out of scope.
class SqliteReadTransaction {
public:
    explicit SqliteReadTransaction(SqliteConnection& connection);
    ~SqliteReadTransaction();
    SqliteReadTransaction(const SqliteReadTransaction&) = delete;
    SqliteReadTransaction& operator=(const SqliteReadTransaction&) = delete;

private:
    SqliteConnection& m_connection;
    bool m_started = false;
};
