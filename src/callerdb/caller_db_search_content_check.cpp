// Whether a set's contents agree with its tables, piece by piece: its rows'
// count and checksum, and whether its full-text index finds them; and after
// damage whether the caller tables themselves are sound.
#include "callerdb/caller_db_search_long_parts_check.h"
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

namespace caller_db_search_index {

namespace {

// A step compares pieces of a table with its full-text tables for the first
// half of its time: the piece under way when that half is over ends within
// the other half, even on a busy machine.
constexpr int kCheckingShare = 2;
// A piece aims at a tenth of the step's time: its rows follow the pace of the
// last piece, since a range of long topics costs many times one of short ones.
constexpr int kPieceShare = 10;
// Rows of a piece at most (a piece grows at most twofold from one to the next).
constexpr std::int64_t kMostPieceRows = 20000;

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

// The checksum of a piece (keys ?1 to ?2): of the table's rows as the index
// keeps them, or of what the full-text table's own copy (its content table)
// holds. Rows listed as long are left out on both sides: every search takes
// them as candidates whatever the index holds, and reading one whole may cost
// a step megabytes. A row that is long and not listed counts as disagreeing.
std::string PieceChecksum(const SearchIndexForm& form, const IndexedTable& table, const IndexOfRows& index,
                          bool ofTheRows)
{
    const std::string unlisted = platform::Format("NOT IN (SELECT Id FROM %s WHERE Kind = %d AND Id BETWEEN ?1 AND ?2)",
                                                  form.longTexts, table.kind);
    if (ofTheRows)
        return platform::Format(
            "SELECT COUNT(*), qx4_index_checksum(%s, %s, (%s)) FROM %s WHERE %s BETWEEN ?1 AND ?2 AND %s %s", table.key,
            ValuesOf(index), IsLong(table), table.table, table.key, table.key, unlisted);
    return platform::Format(
        "SELECT COUNT(*), qx4_index_checksum(id%s, 0) FROM %s_content WHERE id BETWEEN ?1 AND ?2 AND id %s",
        ContentColumns(index), index.index, unlisted);
}

// One row in this many of a table is probed, another share each pass: a
// probe is a look-up in the full-text index, and probing every row of a
// range of 20,000 takes seconds, far beyond a step's bound. Zeroed blocks
// hide the words of many rows, so a share finds them within a few passes.
constexpr int kProbedRowEvery = 127;

// The probed rows of a piece the full-text index does not find by a few
// characters of what it holds (three of one of its values, chosen by the pass
// (?3) and the id): blocks of the index that were zeroed read as an index
// without those words, with no error.
std::string PieceProbe(const IndexOfRows& index)
{
    return platform::Format("SELECT COUNT(*) FROM (SELECT id, qx4_index_probe(?3, id%s) AS probe FROM %s_content WHERE "
                            "id BETWEEN ?1 AND ?2 AND (id + ?3) %% %d = 0) WHERE probe IS NOT NULL AND NOT EXISTS "
                            "(SELECT 1 FROM %s WHERE %s MATCH probe AND rowid = id)",
                            ContentColumns(index), index.index, kProbedRowEvery, index.index, index.index);
}

// The rows of the next piece: as many as fit in a piece's share of the step's
// time at the pace of the last one.
std::int64_t NextPieceRows(std::int64_t rows, std::chrono::steady_clock::duration took,
                           std::chrono::milliseconds stepTime)
{
    const auto aim = std::chrono::duration_cast<std::chrono::steady_clock::duration>(stepTime) / kPieceShare;
    const std::int64_t paced =
        took.count() <= 0 ? 2 * rows
                          : static_cast<std::int64_t>(static_cast<double>(rows) * static_cast<double>(aim.count()) /
                                                      static_cast<double>(took.count()));
    return std::clamp<std::int64_t>(paced, kFewestCheckedRows, std::min(2 * rows, kMostPieceRows));
}

// What compares the pieces of one table with its full-text tables.
struct PieceCheck {
    SqliteStatement end;                     // the key of the piece's last row
    std::vector<SqliteStatement> statements; // of each index: the two checksums and the probe
};

PieceCheck PrepareCheck(SqliteConnection& db, const SearchIndexForm& form, const IndexedTable& table)
{
    PieceCheck check;
    check.end = db.Prepare(platform::Format("SELECT %s FROM %s WHERE %s >= ?1 ORDER BY %s LIMIT 1 OFFSET ?2", table.key,
                                            table.table, table.key, table.key));
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        const IndexOfRows& index = table.indexes[i];
        check.statements.push_back(db.Prepare(PieceChecksum(form, table, index, true)));
        check.statements.push_back(db.Prepare(PieceChecksum(form, table, index, false)));
        check.statements.push_back(db.Prepare(PieceProbe(index)));
    }
    return check;
}

// Whether the piece of rows rows from the key from on agrees with the
// full-text tables (nullopt: a statement failed); last: the key of its last
// row, the largest key when no more rows follow.
std::optional<bool> PieceAgrees(PieceCheck& check, std::int64_t from, std::int64_t rows, std::int64_t pass,
                                std::int64_t& last)
{
    check.end.Reset();
    last = std::numeric_limits<std::int64_t>::max();
    if (check.end.Bind(1, from).Bind(2, rows - 1).Step())
        last = check.end.Int(0);
    else if (check.end.Failed())
        return std::nullopt;
    for (std::size_t at = 0; at < check.statements.size(); at += 3) {
        std::int64_t sums[2][2] = {};
        for (std::size_t side = 0; side < 2; ++side) {
            SqliteStatement& sum = check.statements[at + side];
            sum.Reset();
            if (!sum.Bind(1, from).Bind(2, last).Step())
                return std::nullopt;
            sums[side][0] = sum.Int(0);
            sums[side][1] = sum.Int(1);
        }
        SqliteStatement& probe = check.statements[at + 2];
        probe.Reset();
        if (!probe.Bind(1, from).Bind(2, last).Bind(3, pass).Step())
            return std::nullopt;
        if (sums[0][0] != sums[1][0] || sums[0][1] != sums[1][1] || probe.Int(0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool SearchIndexUpkeep::NextPiecesAgree()
{
    // Every full-text table holds in its own copy the values of each row of
    // its table, and its index finds them, piece by piece of ids, for as long
    // as the step's time allows: the whole tables of a million callers would
    // keep the worker from the look-ups for seconds. A checksum, not the
    // count alone: a row changed while its note was lost leaves every count
    // as it was. A table the engine cannot open agrees with nothing.
    const SearchIndexForm& form = FormOf(m_which);
    if (m_countedTable == 0 && m_countFrom == std::numeric_limits<std::int64_t>::min() &&
        !UnopenedTables(m_db, form).empty()) {
        m_countedTable = -1;
        return false;
    }
    // A kind without full-text tables of its own is passed over. The parts of
    // long topics have passes of their own (caller_db_search_long_parts_check.h),
    // which read a long topic in its parts, piece by piece, never whole in one
    // go: the long rows are left out of the other sets' checksums for that cost.
    const int tables = form.longParts ? LongPartsCheck::kPasses : static_cast<int>(std::size(form.tables));
    while (!form.longParts && m_countedTable < tables && form.tables[m_countedTable].indexCount == 0)
        ++m_countedTable;
    if (m_countedTable >= tables) {
        m_countedTable = -1;
        return true;
    }
    // A step ends with its table, so that the step after the last one, which
    // ends the pass, first looks for work that came meanwhile.
    const auto started = m_budget.clock();
    std::optional<PieceCheck> check;
    std::optional<LongPartsCheck> partsCheck;
    if (form.longParts)
        partsCheck.emplace(m_db, form, m_countedTable, m_checkPass);
    else
        check = PrepareCheck(m_db, form, form.tables[m_countedTable]);
    for (bool tableDone = false; !tableDone;) {
        const auto pieceStarted = m_budget.clock();
        std::int64_t last = 0;
        const std::optional<bool> agrees = partsCheck
                                               ? partsCheck->PieceAgrees(m_countFrom, m_pieceRows, last)
                                               : PieceAgrees(*check, m_countFrom, m_pieceRows, m_checkPass, last);
        if (!agrees)
            return !Failed();
        if (!*agrees && partsCheck && !partsCheck->MustBeMadeAnew() && partsCheck->Changed() != m_notedAgain) {
            // A caller whose change went unnoted, or whose parts were changed
            // by hand: noted now, and the piece checked again once it is up
            // to date. A caller that disagrees again right after that has its
            // set made anew.
            m_notedAgain = partsCheck->Changed();
            m_noteAgain = true;
            return true;
        }
        if (!*agrees) {
            m_countedTable = -1;
            return false;
        }
        m_notedAgain.reset();
        const auto now = m_budget.clock();
        tableDone = last == std::numeric_limits<std::int64_t>::max();
        // The next table's rows may cost many times these (a part of a long
        // topic is 64 KiB): its first piece is of the fewest.
        m_pieceRows = tableDone ? kFewestCheckedRows : NextPieceRows(m_pieceRows, now - pieceStarted, m_budget.time);
        m_countFrom = tableDone ? std::numeric_limits<std::int64_t>::min() : last + 1;
        m_countedTable += tableDone ? 1 : 0;
        if (now - started >= m_budget.time / kCheckingShare)
            break;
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
        m_notedAgain.reset();
        ++m_checkPass;
        m_pieceRows = kFewestCheckedRows;
        m_countFrom = std::numeric_limits<std::int64_t>::min();
    }
    const bool agrees = NextPiecesAgree();
    if (m_failureCode != SQLITE_OK) {
        m_countedTable = -1;
        return Failing();
    }
    m_remake = !agrees;
    // Another pass may be due at once (another program changed the file's
    // objects during this one).
    return m_remake || m_countedTable >= 0 || m_countCheckDue;
}

} // namespace caller_db_search_index
