// Filling a set from its tables and bringing it up to date from its change notes.
#include "callerdb/caller_db_search_kept_texts.h"
#include "callerdb/caller_db_search_long_parts.h"
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_connection.h"
#include "platform/format.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace caller_db_search_index {

namespace {

// Rows and bytes of row texts one piece of a fill takes at most: the step's
// bounds are looked at between pieces.
constexpr int kPieceRows = 64;
constexpr std::int64_t kPieceBytes = 64 << 10;

} // namespace

bool SearchIndexUpkeep::FillNext(Work& work, int kind, std::int64_t nextId)
{
    const SearchIndexForm& form = FormOf(m_which);
    const IndexedTable& table = TableOf(form, kind);
    // The piece's rows are looked at one by one, by their sizes, until the
    // piece or the step is full. A row that may hold a text longer than the
    // index keeps is a piece of its own, read in part: a row of megabytes
    // costs the step no more than its first pages.
    SqliteStatement rows = m_db.Prepare(
        platform::Format("SELECT %s FROM %s WHERE %s >= ? ORDER BY %s", table.key, table.table, table.key, table.key));
    rows.Bind(1, nextId);
    KeptTexts texts(m_db, table.table, table.key, table.texts, kIndexedChars);
    int count = 0;
    std::int64_t bytes = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool ended = false;
    bool readInPart = false;
    while (count < kPieceRows && bytes < kPieceBytes) {
        if (!rows.Step()) {
            if (rows.Failed())
                return Failed();
            ended = true;
            break;
        }
        if (texts.Find(rows.Int(0)) != KeptTexts::Row::Read)
            return Failed();
        const std::int64_t size = texts.Bytes();
        const bool mayBeCut = texts.MayBeCut();
        if ((mayBeCut && count > 0) || !work.Takes(count + 1, bytes + size))
            break;
        first = count == 0 ? rows.Int(0) : first;
        last = rows.Int(0);
        ++count;
        bytes += size;
        if (mayBeCut) {
            readInPart = true;
            break;
        }
    }
    rows = SqliteStatement();
    if (count == 0 && !ended)
        return true; // the step is full
    // Rows a catch-up put in already, and rows of callers that went, are
    // replaced; ids up to the last one read are done with.
    const std::string upTo = count == 0 ? std::string() : " AND rowid <= ?2";
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        const IndexOfRows& index = table.indexes[i];
        SqliteStatement clear = m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid >= ?1%s", index.index, upTo));
        clear.Bind(1, nextId);
        if (count > 0)
            clear.Bind(2, last);
        if (!clear.Run())
            return Failed();
        if (count == 0 || readInPart)
            continue;
        SqliteStatement fill = m_db.Prepare(
            platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s >= ? AND %s <= ?", index.index,
                             index.columns, table.key, ValuesOf(index), table.table, table.key, table.key));
        if (!fill.Bind(1, first).Bind(2, last).Run())
            return Failed();
    }
    SqliteStatement clearLong = m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = %d AND Id >= ?1%s",
                                                              form.longTexts, kind, count == 0 ? "" : " AND Id <= ?2"));
    clearLong.Bind(1, nextId);
    if (count > 0)
        clearLong.Bind(2, last);
    SqliteStatement listLong = m_db.Prepare(
        platform::Format("INSERT INTO %s (Kind, Id) SELECT %d, %s FROM %s WHERE %s >= ? AND %s <= ? AND (%s)",
                         form.longTexts, kind, table.key, table.table, table.key, table.key, IsLong(table)));
    if (!clearLong.Run() || (readInPart && !IndexParts(kind, texts, last)) ||
        (count > 0 && !readInPart && !listLong.Bind(1, first).Bind(2, last).Run()))
        return Failed();
    if (kind == 0 && (!ForgetLongParts(m_db, form, nextId, count == 0 ? std::nullopt : std::optional(last)) ||
                      (count > 0 && !ListLongParts(m_db, form, first, last))))
        return Failed();
    // The notes of the ids the fill has yet to reach are done with too.
    SqliteStatement noted = m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = ? AND Id >= ?", form.changes));
    const bool done = count == 0 || last == std::numeric_limits<std::int64_t>::max();
    SqliteStatement next =
        done ? m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = ?1", form.build))
             : m_db.Prepare(platform::Format("UPDATE %s SET NextId = ?2 WHERE Kind = ?1", form.build));
    if (!done)
        next.Bind(2, last + 1);
    if (!noted.Bind(1, kind).Bind(2, nextId).Run() || !next.Bind(1, kind).Run())
        return Failed();
    work.Add(std::max(count, 1), bytes);
    return true;
}

bool SearchIndexUpkeep::IndexParts(int kind, KeptTexts& texts, std::int64_t id)
{
    const IndexedTable& table = TableOf(FormOf(m_which), kind);
    std::vector<std::string> parts;
    bool cut = false;
    if (!texts.ReadParts(parts, cut))
        return false;
    // The same values as from the row, of its parts: a part is cut already.
    for (std::size_t i = 0; i < table.indexCount; ++i) {
        const IndexOfRows& index = table.indexes[i];
        SqliteStatement insert =
            m_db.Prepare(platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM (%s)", index.index,
                                          index.columns, table.key, ValuesOf(index), ParameterRow(table)));
        insert.Bind(1, id);
        // A missing text stays NULL, as the row's own substr() has it.
        for (std::size_t at = 0; at < parts.size(); ++at) {
            if (texts.IsMissing(at))
                insert.BindNull(static_cast<int>(at) + 2);
            else
                insert.Bind(static_cast<int>(at) + 2, std::string_view(parts[at]));
        }
        if (!insert.Run())
            return false;
    }
    if (!cut)
        return true;
    SqliteStatement list =
        m_db.Prepare(platform::Format("INSERT INTO %s (Kind, Id) VALUES (%d, ?)", FormOf(m_which).longTexts, kind));
    return list.Bind(1, id).Run();
}

bool SearchIndexUpkeep::CatchUp(Work& work)
{
    const SearchIndexForm& form = FormOf(m_which);
    // The statements that bring one row of a kind up to date: a row that may
    // hold a text longer than the index keeps is read in part (IndexParts).
    struct Renewal {
        std::unique_ptr<KeptTexts> texts;
        std::vector<SqliteStatement> clear;
        std::vector<SqliteStatement> fill;
    };
    Renewal renewals[2];
    for (const IndexedTable& table : form.tables) {
        Renewal& renewal = renewals[table.kind == 0 ? 0 : 1];
        renewal.texts = std::make_unique<KeptTexts>(m_db, table.table, table.key, table.texts, kIndexedChars);
        for (std::size_t i = 0; i < table.indexCount; ++i) {
            const IndexOfRows& index = table.indexes[i];
            renewal.clear.push_back(m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid = ?", index.index)));
            renewal.fill.push_back(m_db.Prepare(
                platform::Format("INSERT INTO %s (rowid, %s) SELECT %s, %s FROM %s WHERE %s = ?", index.index,
                                 index.columns, table.key, ValuesOf(index), table.table, table.key)));
        }
        renewal.clear.push_back(
            m_db.Prepare(platform::Format("DELETE FROM %s WHERE Kind = %d AND Id = ?", form.longTexts, table.kind)));
        renewal.fill.push_back(m_db.Prepare(
            platform::Format("INSERT INTO %s (Kind, Id) SELECT %d, %s FROM %s WHERE %s = ? AND (%s)", form.longTexts,
                             table.kind, table.key, table.table, table.key, IsLong(table))));
    }
    SqliteStatement pending =
        m_db.Prepare(platform::Format("SELECT rowid, Kind, Id FROM %s ORDER BY rowid", form.changes));
    std::int64_t lastNote = 0;
    bool caughtUp = false;
    while (work.Left() && pending.Step()) {
        const int kind = pending.Int(1) == 0 ? 0 : 1;
        Renewal& renewal = renewals[kind];
        std::int64_t bytes = 0;
        if (!pending.IsNull(2)) {
            const std::int64_t id = pending.Int(2);
            const KeptTexts::Row row = renewal.texts->Find(id);
            if (row == KeptTexts::Row::Failed)
                return Failed();
            const bool found = row == KeptTexts::Row::Read;
            bytes = found ? renewal.texts->Bytes() : 0;
            if (!work.Takes(1, bytes))
                break;
            for (SqliteStatement& statement : renewal.clear) {
                statement.Reset();
                if (!statement.Bind(1, id).Run())
                    return Failed();
            }
            if (found && renewal.texts->MayBeCut()) {
                if (!IndexParts(kind, *renewal.texts, id))
                    return Failed();
            } else if (found) {
                for (SqliteStatement& statement : renewal.fill) {
                    statement.Reset();
                    if (!statement.Bind(1, id).Run())
                        return Failed();
                }
            }
            if (kind == 0 && (!ForgetLongParts(m_db, form, id, id) || !ListLongParts(m_db, form, id, id)))
                return Failed();
        }
        work.Add(1, bytes);
        lastNote = pending.Int(0);
        caughtUp = true;
    }
    if (pending.Failed())
        return Failed();
    pending = SqliteStatement();
    SqliteStatement done = m_db.Prepare(platform::Format("DELETE FROM %s WHERE rowid <= ?", form.changes));
    return !caughtUp || done.Bind(1, lastNote).Run() || Failed();
}

} // namespace caller_db_search_index
