#include "callerdb/sqlite_checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

bool SqliteCheckpointer::Post(const std::string& path, bool trim)
{
    if (m_running)
        return false;
    if (!m_db.IsOpen() && !m_db.Open(path, false))
        return false;
    if (!m_thread.IsRunning()) {
        try {
            m_thread = platform::Thread("callerdb-ckpt", [this](const std::stop_token& stop) { Serve(stop); });
        } catch (const std::system_error&) {
            m_db.Close();
            return false;
        }
    }
    m_trim = trim;
    m_trimmed = false;
    m_running = true;
    m_posted.Set();
    return true;
}

void SqliteCheckpointer::Stop()
{
    if (m_thread.IsRunning()) {
        // The stop is asked first: a checkpoint that had not begun when the
        // thread looked is ended by the interrupt, which its start keeps.
        m_thread.RequestStop();
        sqlite3_interrupt(m_db.Handle());
        m_thread.Stop();
    }
    m_running = false;
    m_trimmed = false;
    m_db.Close();
}

void SqliteCheckpointer::Serve(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        if (!m_posted.Wait(std::chrono::minutes(10), stop))
            continue;
        Checkpoint(stop, m_trim);
        m_running = false;
    }
}

void SqliteCheckpointer::Checkpoint(const std::stop_token& stop, bool trim)
{
    // The engine finds the file in WAL mode, and opens the WAL, when it
    // first reads the file; until then a checkpoint does nothing. Synced in
    // full: the checkpoint syncs the WAL before it writes pages back, and the
    // file after. A file that is busy or damaged now is left for the next
    // checkpoint, without a wait.
    if (!m_db.Execute("PRAGMA synchronous=FULL") || stop.stop_requested())
        return;
    int pages = 0;
    int written = 0;
    if (sqlite3_wal_checkpoint_v2(m_db.Handle(), "main", SQLITE_CHECKPOINT_PASSIVE, &pages, &written) != SQLITE_OK ||
        !trim || pages != written || stop.stop_requested())
        return;
    // Every page is back: the truncating checkpoint has nothing left to
    // write and holds the write lock only to cut the WAL. The connection has
    // no busy handler, so it takes the lock only when it is free and waits
    // for no reader.
    m_trimmed =
        sqlite3_wal_checkpoint_v2(m_db.Handle(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}
