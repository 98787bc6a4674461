#pragma once
// Passive checkpoints of one database file, run on a connection and a thread
// of their own. A checkpoint writes the WAL's pages back to the file and syncs
// it, which takes a while after a large write; run by the thread that made the
// write, it would hold up everything that thread serves meanwhile (a ringing
// line's look-up on the caller database's worker). A passive checkpoint takes
// no write lock and waits for nobody: the file's other connections read and
// write on while it runs.
#include "callerdb/sqlite_connection.h"
#include "platform/event.h"
#include "platform/thread.h"

#include <atomic>
#include <string>

class SqliteCheckpointer {
public:
    SqliteCheckpointer() = default;
    ~SqliteCheckpointer() { Stop(); }
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Hands a checkpoint of the file to the thread; the first one opens the
    // connection (the file must exist) and starts the thread. False when no
    // connection or thread could be had, or the last one has not ended: the
    // caller then runs it itself. trim: once every page of the WAL is back in
    // the file, the WAL is cut to nothing, so that a WAL a large write made
    // as large as the file does not stay so; that takes the write lock only
    // for the cut, without waiting for it, and is left when a writer or a
    // reader of older pages is there (TrimmedLast() tells).
    bool Post(const std::string& path, bool trim = false);
    // A checkpoint handed over has not ended yet.
    bool IsRunning() const { return m_running; }
    // The last checkpoint that ended was to trim the WAL and did.
    bool TrimmedLast() const { return m_trimmed; }
    // Ends a checkpoint under way at its next page (the pages it wrote back
    // are whole, and the WAL keeps them all until a checkpoint ends), waits
    // for the thread and closes the connection. From the thread that posts.
    void Stop();

private:
    void Serve(const std::stop_token& stop);
    void Checkpoint(const std::stop_token& stop, bool trim);

    SqliteConnection m_db;
    platform::Event m_posted{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_trim{false};
    std::atomic<bool> m_trimmed{false};
    platform::Thread m_thread;
};
