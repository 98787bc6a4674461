#include "callerdb/sqlite_stop_check.h"

#include <sqlite3.h>

namespace {

// Steps of the engine between two questions: a few rows of a search, so a
// stop takes effect at once; the question costs next to nothing.
constexpr int kStepsPerCheck = 100;

} // namespace

SqliteStopCheck::SqliteStopCheck(sqlite3* db, std::function<bool()> stop, bool& stopped)
    : m_db(db), m_stop(std::move(stop)), m_stopped(stopped)
{
    m_stopped = false;
    if (m_db != nullptr && m_stop)
        sqlite3_progress_handler(m_db, kStepsPerCheck, &SqliteStopCheck::OnProgress, this);
}

SqliteStopCheck::~SqliteStopCheck()
{
    if (m_db != nullptr && m_stop)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int SqliteStopCheck::OnProgress(void* self)
{
    auto* check = static_cast<SqliteStopCheck*>(self);
    if (!check->m_stop())
        return 0;
    check->m_stopped = true;
    return 1;
}
