// Whether a set's contents agree with its tables: the row counts, range by
// range, and after damage whether the caller tables themselves are sound.
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace caller_db_search_index {

namespace {

// Rows of a table whose count one step compares with its full-text tables'.
constexpr int kCountRows = 100000;

} // namespace

bool SearchIndexUpkeep::NextRangeAgrees()
{
    // Every full-text table holds one row per row of its table (its content
    // table counts them without reading the index), range by range of ids:
    // the whole tables of a million callers would keep the worker from the
    // look-ups for most of a second. A table the engine cannot open agrees
    // with nothing.
    const SearchIndexForm& form = FormOf(m_which);
    if (m_countedTable == 0 && m_countFrom == std::numeric_limits<std::int64_t>::min() &&
        !UnopenedTables(m_db, form).empty()) {
        m_countedTable = -1;
        return false;
    }
    while (m_countedTable < static_cast<int>(std::size(form.tables)) && form.tables[m_countedTable].indexCount == 0)
        ++m_countedTable;
    if (m_countedTable >= static_cast<int>(std::size(form.tables))) {
        m_countedTable = -1;
        return true;
    }
    const IndexedTable& table = form.tables[m_countedTable];
    SqliteStatement end = m_db.Prepare(platform::Format("SELECT %s FROM %s WHERE %s >= ? ORDER BY %s LIMIT 1 OFFSET %d",
                                                        table.key, table.table, table.key, table.key, kCountRows));
    const bool last = !end.Bind(1, m_countFrom).Step();
    if (end.Failed())
        return !Failed();
    const std::int64_t to = last ? 0 : end.Int(0);
    end = SqliteStatement();
    const std::string keyBelow = last ? std::string() : platform::Format(" AND %s < ?2", table.key);
    const char* idBelow = last ? "" : " AND id < ?2";
    std::string agree = "SELECT 1";
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        agree += platform::Format(" AND (SELECT COUNT(*) FROM %s WHERE %s >= ?1%s) = (SELECT COUNT(*) FROM %s_content "
                                  "WHERE id >= ?1%s)",
                                  table.table, table.key, keyBelow, table.indexes[i].index, idBelow);
    }
    SqliteStatement counts = m_db.Prepare(agree);
    counts.Bind(1, m_countFrom);
    if (!last)
        counts.Bind(2, to);
    if (!counts.Step())
        return !counts.Failed() || !Failed();
    if (counts.Int(0) != 1) {
        m_countedTable = -1;
        return false;
    }
    if (last) {
        ++m_countedTable;
        m_countFrom = std::numeric_limits<std::int64_t>::min();
    } else {
        m_countFrom = to;
    }
    return true;
}

bool SearchIndexUpkeep::CallerTablesSound()
{
    for (const IndexedTable& table : FormOf(m_which).tables) {
        SqliteStatement check = m_db.Prepare(platform::Format("PRAGMA quick_check(%s)", table.table));
        const bool read = check.Step();
        const std::string answer = read ? check.Text(0) : m_db.LastError();
        if (!read && !IsDamage(m_db.LastErrorCode()))
            continue; // the check itself could not run: nothing is known
        if (!read || answer != "ok") {
            m_damageReport = platform::Format("%s: %s", table.table, answer);
            return false;
        }
    }
    return true;
}

std::optional<bool> SearchIndexUpkeep::CheckCountsUnlessWork()
{
    // Whether there is work and the counts of a range are read in one
    // snapshot: another station's change between the two is either noted
    // work or counted on both sides.
    const SqliteReadTransaction snapshot(m_db);
    if (HasWork())
        return std::nullopt;
    if (m_countedTable < 0) {
        if (!m_countCheckDue && m_budget.clock() - m_lastCountCheck < kCountCheckInterval)
            return false;
        m_countCheckDue = false;
        m_lastCountCheck = m_budget.clock();
        m_countedTable = 0;
        m_countFrom = std::numeric_limits<std::int64_t>::min();
    }
    const bool agrees = NextRangeAgrees();
    if (m_failureCode != SQLITE_OK) {
        m_countedTable = -1;
        return Failing();
    }
    m_remake = !agrees;
    return m_remake || m_countedTable >= 0;
}

} // namespace caller_db_search_index
