// Whether a set's contents agree with its tables, range by range: its rows'
// count and checksum, and whether its full-text index finds them; and after
// damage whether the caller tables themselves are sound.
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace caller_db_search_index {

namespace {

// Rows of a table one step compares with its full-text tables.
constexpr int kCountRows = 20000;

// ", c0, c1 ...": the columns of a full-text table's content table.
std::string ContentColumns(const IndexOfRows& index)
{
    std::string columns = ", c0";
    int column = 1;
    for (const char* c = index.columns; *c != '\0'; ++c) {
        if (*c == ',')
            columns += platform::Format(", c%d", column++);
    }
    return columns;
}

// " AND <key> < ?2" when the range ends before the last row.
std::string Below(bool bounded, const char* key)
{
    return bounded ? platform::Format(" AND %s < ?2", key) : std::string();
}

// The checksum of a range: of the table's rows as the index keeps them, or
// of what the full-text table's own copy (its content table) holds. Rows
// listed as long are left out on both sides: every search takes them as
// candidates whatever the index holds, and reading one whole may cost a step
// megabytes. A row that is long and not listed counts as disagreeing.
std::string RangeChecksum(const SearchIndexForm& form, const IndexedTable& table, const IndexOfRows& index,
                          bool ofTheRows, bool bounded)
{
    const std::string unlisted =
        platform::Format("NOT IN (SELECT Id FROM %s WHERE Kind = %d)", form.longTexts, table.kind);
    if (ofTheRows)
        return platform::Format("SELECT COUNT(*), qx4_index_checksum(%s, %s, (%s)) FROM %s WHERE %s >= ?1%s AND %s %s",
                                table.key, ValuesOf(index), IsLong(table), table.table, table.key,
                                Below(bounded, table.key), table.key, unlisted);
    return platform::Format("SELECT COUNT(*), qx4_index_checksum(id%s, 0) FROM %s_content WHERE id >= ?1%s AND id %s",
                            ContentColumns(index), index.index, Below(bounded, "id"), unlisted);
}

// One row in this many of a range is probed, another share each pass: a
// probe is a look-up in the full-text index, and probing every row of a
// range of 20,000 takes seconds, far beyond a step's bound. Zeroed blocks
// hide the words of many rows, so a share finds them within a few passes.
constexpr int kProbedRowEvery = 127;

// The probed rows of a range the full-text index does not find by a few
// characters of what it holds (three of one of its values, chosen by the pass
// and the id): blocks of the index that were zeroed read as an index without
// those words, with no error.
std::string RangeProbe(const IndexOfRows& index, bool bounded)
{
    return platform::Format("SELECT COUNT(*) FROM (SELECT id, qx4_index_probe(?3, id%s) AS probe FROM %s_content WHERE "
                            "id >= ?1%s AND (id + ?3) %% %d = 0) WHERE probe IS NOT NULL AND NOT EXISTS (SELECT 1 "
                            "FROM %s WHERE %s MATCH probe AND rowid = id)",
                            ContentColumns(index), index.index, Below(bounded, "id"), kProbedRowEvery, index.index,
                            index.index);
}

} // namespace

bool SearchIndexUpkeep::NextRangeAgrees()
{
    // Every full-text table holds in its own copy the values of each row of
    // its table, and its index finds them, range by range of ids: the whole
    // tables of a million callers would keep the worker from the look-ups for
    // seconds. A checksum, not the count alone: a row changed while its note
    // was lost leaves every count as it was. A table the engine cannot open
    // agrees with nothing.
    const SearchIndexForm& form = FormOf(m_which);
    if (m_countedTable == 0 && m_countFrom == std::numeric_limits<std::int64_t>::min() &&
        !UnopenedTables(m_db, form).empty()) {
        m_countedTable = -1;
        return false;
    }
    // A kind without full-text tables of its own is passed over, the parts of
    // long topics among them: comparing parts with their topics would read
    // every long topic whole, the cost the parts are there to spare, just as
    // the long rows are left out of the checksums. The parts' objects are
    // held to their form with the set's others, and their full-text table to
    // being one the engine opens and whose pages it reads.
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
    bool agrees = true;
    for (std::size_t i = 0; i < table.indexCount && agrees; ++i) {
        const IndexOfRows& index = table.indexes[i];
        std::int64_t sums[2][2] = {};
        for (const bool ofTheRows : {true, false}) {
            SqliteStatement sum = m_db.Prepare(RangeChecksum(form, table, index, ofTheRows, !last));
            sum.Bind(1, m_countFrom);
            if (!last)
                sum.Bind(2, to);
            if (!sum.Step())
                return !Failed();
            sums[ofTheRows][0] = sum.Int(0);
            sums[ofTheRows][1] = sum.Int(1);
        }
        SqliteStatement probe = m_db.Prepare(RangeProbe(index, !last));
        probe.Bind(1, m_countFrom).Bind(3, m_checkPass);
        if (!last)
            probe.Bind(2, to);
        if (!probe.Step())
            return !Failed();
        agrees = sums[0][0] == sums[1][0] && sums[0][1] == sums[1][1] && probe.Int(0) == 0;
    }
    if (!agrees) {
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
        ++m_checkPass;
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
