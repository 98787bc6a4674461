#include "callerdb/caller_db_late_number_indexes.h"

#include "callerdb/sqlite_stop_check.h"
#include "platform/format.h"

#include <utility>

namespace caller_db_late_indexes {

bool HasIndex(SqliteConnection& db, const std::string& name)
{
    SqliteStatement index = db.Prepare("SELECT 1 FROM sqlite_master WHERE name = ?");
    return index.Bind(1, name).Step();
}

bool FewNumbers(SqliteConnection& db, const std::string& numbers)
{
    // Counted up to one beyond: a few milliseconds at most. A table that
    // cannot be read is not there yet (the open makes it, empty).
    SqliteStatement count = db.Prepare(
        platform::Format("SELECT COUNT(*) FROM (SELECT 1 FROM %s LIMIT %d)", numbers, kNumbersMadeAtOnce + 1));
    return !count.IsValid() || (count.Step() && count.Int(0) <= kNumbersMadeAtOnce);
}

Builder::Builder(SqliteConnection& db, std::function<void()> releaseFile)
    : m_db(db), m_releaseFile(std::move(releaseFile))
{
}

bool Builder::Step()
{
    // Those another station of this version made are not made again.
    while (!m_wanted.empty() && HasIndex(m_db, m_wanted.front().name))
        m_wanted.pop_front();
    if (m_wanted.empty() || m_settings.clock() < m_nextAttempt)
        return false;
    // While another station has the file open, it is left without a pause:
    // one of the two makes it once it is alone.
    m_releaseFile();
    if (!m_db.IsAlone())
        return false;
    if (const char* why = Build(m_wanted.front()); why != nullptr) {
        ++m_failures;
        m_lastFailure = why;
        m_pause = caller_db_compaction::PauseAfter(m_pause);
        m_nextAttempt = m_settings.clock() + m_pause;
        return true;
    }
    ++m_builds;
    m_wanted.pop_front();
    m_pause = {};
    m_nextAttempt = {};
    return true;
}

const char* Builder::Build(const LateIndex& index)
{
    // The commit of the index's pages would run the engine's checkpoint of
    // them on this thread: the store has it run on its own.
    const SqliteHeldCheckpoints held(m_db);
    const char* why = "gave way to a request";
    auto nextLook = std::chrono::steady_clock::now();
    bool stopped = false;
    const SqliteStopCheck stopCheck(
        m_db.Handle(),
        [&] {
            if (m_settings.giveWay && m_settings.giveWay())
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (now < nextLook)
                return false;
            nextLook = now + kLookEvery;
            if (m_db.IsStillAlone())
                return false;
            why = "gave way to another station";
            return true;
        },
        stopped);
    // Ended early, the statement rolls back what it made.
    if (m_db.Execute(index.createSql))
        return nullptr;
    return stopped ? why : "the index could not be made";
}

void Builder::Forget()
{
    m_wanted.clear();
    m_pause = {};
    m_nextAttempt = {};
    m_builds = 0;
    m_failures = 0;
    m_lastFailure = "";
}

} // namespace caller_db_late_indexes
