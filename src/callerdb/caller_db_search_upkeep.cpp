#include "callerdb/caller_db_search_upkeep.h"

#include "callerdb/caller_db_search_long_parts.h"
#include "callerdb/caller_db_search_long_parts_check.h"
#include "callerdb/caller_db_search_upkeep_parts.h"
#include "callerdb/sqlite_connection.h"
#include "callerdb/sqlite_stop_check.h"
#include "platform/format.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace caller_db_search_index {

namespace {

// The connection's busy wait, cut short for as long as it lives.
class ShortBusyWait {
public:
    explicit ShortBusyWait(SqliteConnection& db) : m_db(db)
    {
        SqliteStatement current = db.Prepare("PRAGMA busy_timeout");
        m_saved = current.Step() ? static_cast<int>(current.Int(0)) : 0;
        sqlite3_busy_timeout(db.Handle(), std::min(m_saved, kUpkeepBusyWaitMs));
    }
    ~ShortBusyWait() { sqlite3_busy_timeout(m_db.Handle(), m_saved); }
    ShortBusyWait(const ShortBusyWait&) = delete;
    ShortBusyWait& operator=(const ShortBusyWait&) = delete;

private:
    static constexpr int kUpkeepBusyWaitMs = 100;
    SqliteConnection& m_db;
    int m_saved = 0;
};

// The connection's commits leave the WAL unsynced for as long as it lives:
// they end when the pages are written, not when the disk has them. The
// index is made from the caller tables, so a commit of it lost at a power
// failure is only done again; the file stays sound either way. The
// checkpoint after the step syncs the WAL.
class UnsyncedCommits {
public:
    explicit UnsyncedCommits(SqliteConnection& db) : m_db(db)
    {
        SqliteStatement current = db.Prepare("PRAGMA synchronous");
        m_saved = current.Step() ? static_cast<int>(current.Int(0)) : -1;
        current = SqliteStatement();
        if (m_saved > kNormal)
            db.Execute("PRAGMA synchronous=NORMAL");
    }
    ~UnsyncedCommits()
    {
        if (m_saved > kNormal)
            m_db.Execute(platform::Format("PRAGMA synchronous=%d", m_saved));
    }
    UnsyncedCommits(const UnsyncedCommits&) = delete;
    UnsyncedCommits& operator=(const UnsyncedCommits&) = delete;

private:
    static constexpr int kNormal = 1;
    SqliteConnection& m_db;
    int m_saved = -1;
};

} // namespace

// The engine found pages it could not read (SQLITE_CORRUPT_VTAB among them).
bool IsDamage(int code)
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool SearchIndexUpkeep::Prepare()
{
    m_unavailable = false;
    m_discardFailed = false;
    m_damageReport.clear();
    m_schemaVersion = SchemaVersion();
    m_countCheckDue = true;
    m_countedTable = -1;
    m_lastCountCheck = m_budget.clock();
    // When the file is busy now, the next step makes them. Changes of the
    // file's objects by another program since the set was last here are
    // looked at by the content check, due at every open.
    m_remake = !HasCurrentForm();
    m_accountPending = !m_remake && !SchemaChangesAccountedFor();
    return !m_remake || Remake();
}

bool SearchIndexUpkeep::Failed()
{
    if (m_failureCode == SQLITE_OK)
        m_failureCode = m_db.LastErrorCode();
    return false;
}

std::int64_t SearchIndexUpkeep::SchemaVersion()
{
    SqliteStatement version = m_db.Prepare("PRAGMA schema_version");
    return version.Step() ? version.Int(0) : -1;
}

bool SearchIndexUpkeep::Step(const std::function<bool()>& stop)
{
    if (m_unavailable || FoundDamagedTables())
        return false;
    bool stopped = false;
    const SqliteStopCheck stopCheck(m_db.Handle(), stop, stopped);
    if (const std::int64_t version = SchemaVersion(); version != m_schemaVersion) {
        // The file's objects changed. Perhaps this program made a set anew,
        // here or at another station: nothing to do. Perhaps another program
        // made an earlier version's index again or changed the set's objects:
        // the set is made anew. Perhaps a bulk load dropped the triggers and
        // put them back, and missed writes the index can no longer tell; or a
        // program made and dropped tables of its own, or a station of an
        // earlier version dropped the tables this one discarded: that is a
        // reason to look, not to remake. The content check starts at once and
        // makes anew only a set it finds wrong.
        m_schemaVersion = version;
        if (!HasCurrentForm())
            m_remake = true;
        else if (!SchemaChangesAccountedFor())
            LookAtAnotherProgramsChange();
    }
    // The write lock is taken only when there is work, and waited for only
    // briefly: a ringing line's look-up must not queue behind another
    // station's long write. A step that does not get it comes again later.
    const ShortBusyWait shortWait(m_db);
    // A step writes thousands of WAL pages, so nearly every commit would end
    // in the engine's checkpoint, which writes them all back to the file and
    // took several times the step's own time: it runs after the step, beside
    // the worker's requests (CallerDbStore::CheckpointAfterUpkeep()).
    const SqliteHeldCheckpoints heldCheckpoints(m_db);
    const UnsyncedCommits unsynced(m_db);
    m_failureCode = SQLITE_OK;
    m_remake = m_remake || IsFilledFromTheFirst();
    if (m_accountPending && !m_remake)
        AccountForAnotherProgramsChange();
    if (m_remake) {
        bool pausing = false;
        return RemakeUnlessPausing(pausing) || (!pausing && Failing());
    }
    if (m_noteAgain) {
        SqliteTransaction transaction(m_db);
        if (!transaction.Started())
            return true; // another station writes: the next step notes it
        if (!NoteCallerAgain(m_db, *m_notedAgain) || !transaction.Commit())
            return Failing();
        m_noteAgain = false;
    }
    if (std::optional<bool> more = CheckCountsUnlessWork())
        return *more;
    Work work(m_budget, stop);
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return false;
    bool remains = false;
    const std::int64_t before = SchemaVersion(); // emptied tables are dropped
    if (!StepInTransaction(work, remains) || !AccountForSchemaChanges(before, false) || !transaction.Commit())
        return Failing();
    // A caller noted again by the check: its piece is checked again next.
    return remains || m_notedAgain.has_value();
}

void SearchIndexUpkeep::LookAtAnotherProgramsChange()
{
    // A pass under way goes on (a pass begun anew at every change would
    // never end while another program changes the file more often than a
    // pass takes), and another follows it at once: it checks the pieces the
    // first one had passed before the change.
    m_countCheckDue = true;
    m_accountPending = true;
}

void SearchIndexUpkeep::AccountForAnotherProgramsChange()
{
    // Once noted, a change is this set's to look at: a later change of this
    // program's own (a discarded table dropped) is told from another
    // program's again. When the file is busy, the next step notes it.
    SqliteTransaction transaction(m_db);
    if (!transaction.Started() || SchemaVersion() != m_schemaVersion)
        return; // a change came meanwhile: the next step looks at it
    if (AccountForSchemaChanges(m_schemaVersion, true) && transaction.Commit()) {
        m_accountPending = false;
        m_schemaVersion = SchemaVersion();
    }
}

bool SearchIndexUpkeep::RemakeUnlessPausing(bool& pausing)
{
    // From a second to five minutes: damage that stays (a part the engine
    // cannot read) costs the worker next to nothing, and damage that goes
    // (the next attempt takes the part out) is mended within seconds.
    constexpr std::chrono::milliseconds kFirstPause{1000};
    constexpr std::chrono::milliseconds kLongestPause{300000};
    pausing = m_remakePause.count() > 0 && m_budget.clock() < m_remakeAt;
    if (pausing || Remake())
        return !pausing;
    const int code = m_failureCode != SQLITE_OK ? m_failureCode : m_db.LastErrorCode();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return false; // another station writes: the next step tries again
    m_remakePause = std::min(kLongestPause, std::max(kFirstPause, m_remakePause * 2));
    m_remakeAt = m_budget.clock() + m_remakePause;
    return false;
}

bool SearchIndexUpkeep::Failing()
{
    const int code = m_failureCode != SQLITE_OK ? m_failureCode : m_db.LastErrorCode();
    m_failureCode = SQLITE_OK;
    // Damage met while emptying a discarded table is left there for good;
    // damage of the caller tables is the file's; any other the index's,
    // which is made anew. Anything else (the file is busy, the step was
    // stopped) is tried again later.
    const bool discarding = std::exchange(m_discarding, false);
    if (!IsDamage(code)) {
        // A full-text table the engine cannot open fails every statement
        // that names it, damage or not.
        // That is the index's own damage: the caller tables need no check
        // (which reads them whole, seconds at a million callers).
        if (!discarding && !UnopenedTables(m_db, FormOf(m_which)).empty())
            m_remake = true;
        return false;
    }
    // A remake touches the index's own tables only: damage it meets is theirs.
    if (discarding)
        m_discardFailed = true;
    else if (m_remake || CallerTablesSound())
        m_remake = true;
    return false;
}

bool SearchIndexUpkeep::HasWork()
{
    const SearchIndexForm& form = FormOf(m_which);
    SqliteStatement more = m_db.Prepare(platform::Format(
        "SELECT EXISTS (SELECT 1 FROM %s) OR EXISTS (SELECT 1 FROM %s) OR %s OR (%d AND EXISTS (SELECT 1 FROM "
        "sqlite_master WHERE %s))",
        form.build, form.changes, LongPartsPending(form), m_discardFailed ? 0 : 1, IsDiscardedName("name")));
    // A failure here is left to the step to find and handle.
    return !more.Step() || more.Int(0) != 0;
}

bool SearchIndexUpkeep::StepInTransaction(Work& work, bool& remains)
{
    const SearchIndexForm& form = FormOf(m_which);
    // The kind still being filled first, then the notes, the parts of long
    // topics, then the discarded tables.
    const std::string next = platform::Format(
        "SELECT EXISTS (SELECT 1 FROM %s), (SELECT Kind FROM %s ORDER BY Kind LIMIT 1), (SELECT NextId FROM %s ORDER "
        "BY Kind LIMIT 1), EXISTS (SELECT 1 FROM %s), %d AND EXISTS (SELECT 1 FROM sqlite_master WHERE %s), %s",
        form.build, form.build, form.build, form.changes, m_discardFailed ? 0 : 1, IsDiscardedName("name"),
        LongPartsPending(form));
    while (work.Left()) {
        const int before = work.Rows();
        SqliteStatement pending = m_db.Prepare(next);
        if (!pending.Step())
            return Failed();
        const bool building = pending.Int(0) != 0;
        const int kind = static_cast<int>(pending.Int(1));
        const std::int64_t nextId = pending.IsNull(2) ? std::numeric_limits<std::int64_t>::min() : pending.Int(2);
        const bool noted = pending.Int(3) != 0;
        const bool discarded = pending.Int(4) != 0;
        const bool parts = pending.Int(5) != 0;
        pending = SqliteStatement();
        if (building) {
            if (!FillNext(work, kind, nextId))
                return false;
        } else if (noted) {
            if (!CatchUp(work))
                return false;
        } else if (parts) {
            if (!IndexLongPart(work))
                return false;
        } else if (discarded) {
            m_discarding = true;
            if (!Discard(work))
                return false;
            m_discarding = false;
        }
        if (work.Rows() == before)
            break;
    }
    remains = HasWork();
    return true;
}

std::string WithNotedChanges(const std::string& candidatesSql, SearchIndex which, bool longTexts,
                             const std::string& partsQuery, bool callerLongTexts)
{
    const SearchIndexForm& form = FormOf(which);
    const auto longOf = [&](const char* joiner, int kind) {
        return longTexts && (kind != 0 || callerLongTexts) ? LongRowsTerm(form, kind, joiner, partsQuery)
                                                           : std::string();
    };
    return candidatesSql +
           platform::Format(" UNION SELECT Id FROM %s WHERE Kind = 0%s UNION SELECT AnruferID FROM QX4_PhoneNumbers "
                            "WHERE ID IN (SELECT Id FROM %s WHERE Kind = 1%s)",
                            form.changes, longOf("UNION", 0), form.changes, longOf("UNION ALL", 1));
}

} // namespace caller_db_search_index
