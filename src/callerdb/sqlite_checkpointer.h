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
    // caller then runs it itself.
    bool Post(const std::string& path);
    // A checkpoint handed over has not ended yet.
    bool IsRunning() const { return m_running; }
    // Ends a checkpoint under way at its next page (the pages it wrote back
    // are whole, and the WAL keeps them all until a checkpoint ends), waits
    // for the thread and closes the connection. From the thread that posts.
    void Stop();

private:
    void Serve(const std::stop_token& stop);
    void Checkpoint(const std::stop_token& stop);

    SqliteConnection m_db;
    platform::Event m_posted{false};
    std::atomic<bool> m_running{false};
    platform::Thread m_thread;
};
