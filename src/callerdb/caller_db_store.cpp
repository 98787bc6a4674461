#include "callerdb/caller_db_store.h"

#include "callerdb/call_history_text.h"
#include "callerdb/caller_db_call_back_states.h"
#include "callerdb/caller_db_caller_row.h"
#include "callerdb/caller_db_history_store.h"
#include "callerdb/caller_db_number_types_table.h"
#include "callerdb/caller_db_places.h"
#include "callerdb/caller_db_search_functions.h"
#include "callerdb/caller_db_search_index.h"
#include "callerdb/caller_db_search_sql.h"
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/history_filter.h"
#include "callerdb/search_words.h"
#include "callerdb/sqlite_stop_check.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "platform/trim.h"
#include "util/field_excerpt.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::int32_t kPlaceholderId = 1;

// Replaces every "{0}" with the name.
std::string WithName(std::string_view text, std::string_view name)
{
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = text.find("{0}", pos);
        out.append(text.substr(pos, at - pos));
        if (at == std::string_view::npos)
            break;
        out.append(name);
        pos = at + 3;
    }
    return out;
}

// NumberLookupKey (phone_number_form.h) of a number column, in the engine's
// terms: the key's index and the look-ups by a whole number use it.
std::string NumberLookupKeySql(std::string_view column)
{
    std::string key(column);
    for (const char separator : kNumberSeparators)
        key = platform::Format("replace(%s, '%c', '')", key, separator);
    return "upper(" + key + ")";
}

// The engine found the file damaged or not a database at all.
bool IsDamageCode(int code)
{
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The engine makes the WAL and its index beside the file with the file's
// permissions, also for a connection that only reads, and leaves them. Once
// the file may be written again, those of this user are made as writable as
// it: else every write would be refused as to a read-only file.
void MakeCompanionsWritable(const std::filesystem::path& file)
{
    struct stat fileInfo {};
    if (::stat(file.c_str(), &fileInfo) != 0)
        return;
    for (const char* ending : {"-wal", "-shm"}) {
        const std::string companion = file.string() + ending;
        struct stat info {};
        if (::lstat(companion.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::access(companion.c_str(), W_OK) != 0)
            (void)::chmod(companion.c_str(), (info.st_mode | (fileInfo.st_mode & 0666)) & 07777);
    }
}

} // namespace

CallerDbStore::CallerDbStore() = default;

CallerDbStore::~CallerDbStore()
{
    Close();
}

bool CallerDbStore::Fail(std::string message)
{
    const int code = m_db.LastErrorCode();
    m_lastError = m_readOnly && code == SQLITE_READONLY
                      ? platform::Format("The caller database \"%s\" is read-only: the change was not saved.",
                                         platform::QuotableText(m_path.string()))
                      : std::move(message);
    m_damaged = m_damaged || IsDamageCode(code);
    m_failureCode = code;
    return false;
}

bool CallerDbStore::FailWrite(const std::string& table, const char* row)
{
    const int code = m_db.LastErrorCode();
    if (code != SQLITE_FULL)
        return Fail(m_db.LastError());
    std::string why = m_db.LastError();
    SqliteStatement last = m_db.Prepare(
        WithName("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), coalesce((SELECT "
                 "max(rowid) FROM {0}), 0))",
                 table));
    if (last.Bind(1, table).Step() && last.Int(0) == std::numeric_limits<std::int64_t>::max())
        why = platform::Format("The caller database \"%s\" cannot take a new %s: the table %s holds the id %lld, the "
                               "largest an id can be, which another program stored, and each new %s gets an id "
                               "above every id the table ever gave. Nothing was changed. Give that row a smaller id "
                               "in the program that stored it.",
                               m_path.string(), row, table, static_cast<long long>(last.Int(0)), row);
    last = SqliteStatement();
    Fail(why);
    m_failureCode = code;
    return false;
}

CallerDbOpenStatus CallerDbStore::Open(const std::filesystem::path& file, bool oldTables)
{
    Close();
    m_path = file;
    m_oldTables = oldTables;
    m_callers = oldTables ? "T_Anrufer" : "QX4_Anrufer";
    m_numbers = oldTables ? "T_PhoneNumbers" : "QX4_PhoneNumbers";
    m_history = oldTables ? "T_History" : "QX4_History";
    m_readOnly = false;
    m_created = false;
    m_damaged = false;
    m_searchIndexed = false;
    if (file.empty()) {
        Fail("No caller database file is set.");
        return CallerDbOpenStatus::Failed;
    }
    // The file is looked at by its path only: a descriptor of the program's
    // own, once closed, would drop every lock the process holds on the file,
    // those of another connection's engine among them. The head is read
    // through the engine once it has the file open; its open takes a regular
    // file only, so a FIFO put in the file's place cannot hold it up.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(file, statusError);
    if (statusError && status.type() != std::filesystem::file_type::not_found) {
        Fail(platform::Format("The caller database \"%s\" cannot be read (%s); it was left untouched.",
                              platform::QuotableText(file.string()), statusError.message()));
        return CallerDbOpenStatus::Failed;
    }
    if (std::filesystem::is_directory(status)) {
        Fail(platform::Format("The caller database \"%s\" cannot be read (it is a folder); it was left untouched.",
                              platform::QuotableText(file.string())));
        return CallerDbOpenStatus::Failed;
    }
    m_created = status.type() == std::filesystem::file_type::not_found;
    if (!m_created && !std::filesystem::is_regular_file(status)) {
        Fail(platform::Format("The caller database \"%s\" is not a regular file; it was left untouched.",
                              platform::QuotableText(file.string())));
        return CallerDbOpenStatus::NotSqlite;
    }
    if (!m_created && ::access(file.c_str(), R_OK) != 0 && errno != ENOENT) {
        Fail(platform::Format("The caller database \"%s\" cannot be read (%s); it was left untouched.",
                              platform::QuotableText(file.string()), std::strerror(errno)));
        return CallerDbOpenStatus::Failed;
    }
    // A file that went away since the check is not taken for a read-only one:
    // the engine opens a read-only file for reading alone.
    m_readOnly = !m_created && ::access(file.c_str(), W_OK) != 0 && errno != ENOENT;
    if (!m_readOnly)
        MakeCompanionsWritable(file);
    if (!(m_readOnly ? m_db.OpenReadOnly(file.string()) : m_db.Open(file.string(), m_created))) {
        Fail(platform::Format("The caller database \"%s\" cannot be opened: %s", platform::QuotableText(file.string()),
                              m_db.LastError()));
        return CallerDbOpenStatus::Failed;
    }
    // Searches read the same index pages and long topics again and again: a
    // page cache that holds them (32 MB) spares reading them from the file
    // each time. The engine checks it against the file at each transaction,
    // so another program's writes are seen; a refusal only costs speed.
    m_db.Execute("PRAGMA cache_size=-32768");
    std::string head;
    if (!m_db.ReadFileStart(kSqliteMagic.size(), head)) {
        Fail(platform::Format("The caller database \"%s\" cannot be read; it was left untouched.",
                              platform::QuotableText(file.string())));
        m_db.Close();
        return CallerDbOpenStatus::Failed;
    }
    if (!head.empty() && head != kSqliteMagic) {
        Fail(platform::Format("The caller database \"%s\" is not an SQLite database (it may be an Access file "
                              "from another installation); it was left untouched. Choose another file in the "
                              "database settings.",
                              platform::QuotableText(file.string())));
        m_db.Close();
        return CallerDbOpenStatus::NotSqlite;
    }
    sqlite3_busy_timeout(m_db.Handle(), 2000);
    RegisterSearchFunctions(m_db.Handle());
    // Nothing is written before the file is known to be ours and sound.
    if (const CallerDbOpenStatus refused = CheckExistingFile(); refused != CallerDbOpenStatus::Opened) {
        m_db.Close();
        return refused;
    }
    if (std::string why; !m_readOnly && !PrepareForWriting(why)) {
        Fail(platform::Format("The caller database \"%s\" cannot be used: %s", platform::QuotableText(file.string()),
                              why));
        m_db.Close();
        return CallerDbOpenStatus::Failed;
    }
    // A compacted copy a station left when it was ended while making it; one
    // that a running station makes or keeps stays.
    if (!m_readOnly)
        caller_db_compaction::RemoveLeftoverCopy(file);
    bool historyUsable = false;
    UpgradeHistory(historyUsable);
    if (!historyUsable) {
        Fail(platform::Format("The call history of the caller database \"%s\" cannot be used: %s",
                              platform::QuotableText(file.string()), m_db.LastError()));
        return CallerDbOpenStatus::NoHistory;
    }
    // The index is only made here, not filled: the worker fills it in steps
    // between requests, and until then the search reads rows. Without it (an
    // engine without full-text search) the search works on, only slower.
    m_searchIndexed = !m_oldTables;
    m_callerRowids = CallerTableHasRowids();
    if (m_searchIndexed && !m_readOnly) {
        m_searchUpkeep.Prepare();
        m_wordUpkeep.Prepare();
        m_partsUpkeep.Prepare();
    }
    m_open = true;
    m_lastError.clear();
    return CallerDbOpenStatus::Opened;
}

bool CallerDbStore::MaintainSearchIndex(const std::function<bool()>& stop)
{
    if (!m_open || m_readOnly || m_damaged || !m_searchIndexed)
        return false;
    // The next step waits for the last one's checkpoint: its pages would go
    // on to the end of a WAL that cannot begin anew while one runs.
    if (m_checkpointer.IsRunning())
        return true;
    // The numbers and topics first: until they are filled, every search
    // reads rows.
    const bool more = m_searchUpkeep.Step(stop) || m_wordUpkeep.Step(stop) || m_partsUpkeep.Step(stop);
    for (const caller_db_search_index::SearchIndexUpkeep* upkeep : {&m_searchUpkeep, &m_wordUpkeep, &m_partsUpkeep}) {
        if (upkeep->FoundDamagedTables()) {
            m_damaged = true;
            m_lastError = upkeep->DamageReport();
            return false;
        }
    }
    return more || m_lateIndexes.Step() || CompactLeftPages();
}

bool CallerDbStore::CompactLeftPages()
{
    // The pages a repair left unused are given back once the index is caught
    // up. The checkpoints' connection is one of the file's: the compaction
    // closes it while it looks for other stations' and copies back, and the
    // next checkpoint opens it again.
    const bool compacting = m_compaction.Step();
    if (m_compaction.TakeWalToTrim()) {
        m_walToTrim = true;
        m_trimTried = false;
    }
    if (compacting || !m_walToTrim || m_compaction.KeepsCopy())
        return compacting;
    // The copy back left a WAL as large as the file: once its pages are back
    // in the file it is cut, at once and then at the idle steps until no
    // reader of older pages is in the way.
    if (m_checkpointer.TrimmedLast()) {
        m_walToTrim = false;
        return false;
    }
    const bool first = !std::exchange(m_trimTried, true);
    return m_checkpointer.Post(m_db.FilePath(), true) && first;
}

bool CallerDbStore::CheckpointAfterUpkeep()
{
    if (!m_open || m_readOnly || !m_db.TakeCheckpointHeldBack())
        return false;
    // It runs on a thread of its own, so that the requests are served while
    // it writes the step's pages back; where no thread can be had, here.
    return m_checkpointer.Post(m_db.FilePath()) || m_db.CheckpointPassively();
}

void CallerDbStore::SetSearchUpkeepBudget(const caller_db_search_index::StepBudget& budget)
{
    m_searchUpkeep.SetBudget(budget);
    m_wordUpkeep.SetBudget(budget);
    m_partsUpkeep.SetBudget(budget);
}

CallerDbOpenStatus CallerDbStore::CheckExistingFile()
{
    if (m_created)
        return CallerDbOpenStatus::Opened;
    // A caller database holds a caller table with its key columns. Another
    // application's file that merely has a table of one of the other names
    // (a "T_History" is no rare name) is not one; a file without any table is
    // an empty one of ours.
    SqliteStatement tables = m_db.Prepare(
        "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table'), "
        "(SELECT COUNT(*) FROM pragma_table_info('QX4_Anrufer') WHERE name COLLATE NOCASE IN ('AnruferID', "
        "'Telefon', 'Name', 'Vorname')) = 4 OR (SELECT COUNT(*) FROM pragma_table_info('T_Anrufer') WHERE name "
        "COLLATE NOCASE IN ('AnruferID', 'Telefon', 'Name', 'Vorname')) = 4");
    const bool read = tables.Step();
    if (!read) {
        Fail(platform::Format("The caller database \"%s\" cannot be read: %s; it was left untouched.",
                              platform::QuotableText(m_path.string()), m_db.LastError()));
        return IsDamageCode(m_db.LastErrorCode()) ? CallerDbOpenStatus::Damaged : CallerDbOpenStatus::Failed;
    }
    if (tables.Int(0) != 0 && tables.Int(1) == 0) {
        Fail(platform::Format("The file \"%s\" is an SQLite database of another application: it holds no caller "
                              "table (QX4_Anrufer or T_Anrufer with the columns AnruferID, Telefon, Name and "
                              "Vorname). It was left untouched. Choose another file in the database settings.",
                              platform::QuotableText(m_path.string())));
        return CallerDbOpenStatus::NotSqlite;
    }
    tables = SqliteStatement();
    // Damaged pages of the caller data are found now, once, rather than by
    // every later request: each plain table (the schema's own among them) is
    // checked with its indexes. The full-text tables of the search index are
    // left out, with the tables that hold their data: the upkeep makes an
    // index anew when it cannot be read, and engines from 3.44 on check a
    // full-text table whole, even in a quick check, which took most of the
    // open's time and refused a file for an index it would have made anew.
    SqliteStatement check = m_db.Prepare(
        "SELECT q.quick_check FROM pragma_table_list t, pragma_quick_check(t.name) q WHERE t.schema = 'main' AND "
        "t.type = 'table' AND q.quick_check <> 'ok' LIMIT 1");
    const bool stepped = check.Step();
    if (stepped || check.Failed()) {
        const std::string why = stepped ? check.Text(0) : m_db.LastError();
        Fail(platform::Format("The caller database \"%s\" is damaged (%s); it was left untouched. The console "
                              "works on without caller look-ups. Restore the file from a copy or choose another "
                              "file in the database settings.",
                              platform::QuotableText(m_path.string()), why));
        return CallerDbOpenStatus::Damaged;
    }
    if (m_readOnly && !HasCoreTables()) {
        Fail(platform::Format("The caller database \"%s\" is read-only and lacks the caller tables; it was left "
                              "untouched.",
                              platform::QuotableText(m_path.string())));
        return CallerDbOpenStatus::Failed;
    }
    return CallerDbOpenStatus::Opened;
}

bool CallerDbStore::PrepareForWriting(std::string& why)
{
    // The tables first: when they cannot be made, the file is left as it was,
    // its journal mode included.
    if (!CreateTables(why))
        return false;
    SqliteStatement journal = m_db.Prepare("PRAGMA journal_mode=WAL");
    if (!(journal.Step() && journal.Text(0) == "wal") || !m_db.Execute("PRAGMA synchronous=FULL")) {
        why = m_db.LastError();
        return false;
    }
    return true;
}

bool CallerDbStore::HasCoreTables()
{
    SqliteStatement present = m_db.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                           "(?, ?, ?) COLLATE NOCASE");
    present.Bind(1, m_callers).Bind(2, m_numbers).Bind(3, m_history);
    return present.Step() && present.Int(0) == 3;
}

std::string CallerDbStore::OpenNotice() const
{
    if (m_created)
        return platform::Format("No caller database was found at \"%s\": a new, empty one was created there. If "
                                "the path is mistyped, correct it in the database settings.",
                                platform::QuotableText(m_path.string()));
    if (m_readOnly)
        return platform::Format("The caller database \"%s\" is read-only: callers are looked up, but none is saved "
                                "in it, and the calls wait to be written until it may be written again.",
                                platform::QuotableText(m_path.string()));
    return {};
}

void CallerDbStore::Close()
{
    m_open = false;
    // Its connection goes first: the last one of the process to close runs
    // the engine's own checkpoint of the file, which is the store's own.
    m_compaction.Forget();
    m_lateIndexes.Forget();
    m_walToTrim = false;
    m_checkpointer.Stop();
    m_db.Close();
}

bool CallerDbStore::CreateTables(std::string& why)
{
    // Ids start at 2 (the sequence starts at 1): id 1 is the placeholder that lists leave out.
    std::string text =
        "CREATE TABLE IF NOT EXISTS {C} (Telefon TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, "
        "Vorname TEXT COLLATE NOCASE, AnruferID INTEGER PRIMARY KEY AUTOINCREMENT, Ort TEXT, "
        "Geschlecht INTEGER NOT NULL DEFAULT 0, Stimmung INTEGER NOT NULL DEFAULT 0, Thema TEXT, PLZ TEXT, "
        "Strasse TEXT, Gesperrt INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX IF NOT EXISTS {C}_Telefon ON {C}(Telefon);"
        "CREATE INDEX IF NOT EXISTS {C}_Name ON {C}(Name, Vorname);"
        "CREATE INDEX IF NOT EXISTS {C}_Vorname ON {C}(Vorname);"
        "CREATE TABLE IF NOT EXISTS {N} (ID INTEGER PRIMARY KEY AUTOINCREMENT, PhoneNumber TEXT COLLATE NOCASE, "
        "Typ TEXT, AnruferID INTEGER);"
        "CREATE INDEX IF NOT EXISTS {N}_PhoneNumber ON {N}(PhoneNumber);"
        "CREATE INDEX IF NOT EXISTS {N}_AnruferID ON {N}(AnruferID);"
        "CREATE TABLE IF NOT EXISTS {H} (ID INTEGER PRIMARY KEY AUTOINCREMENT, AnruferID INTEGER, Thema TEXT, "
        "Letzter_Anruf TEXT, Prize TEXT, Winner INTEGER NOT NULL DEFAULT 0, PhoneNumber TEXT DEFAULT '', "
        "Duration INTEGER NOT NULL DEFAULT 0, Name TEXT DEFAULT '', Flags INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX IF NOT EXISTS {H}_Letzter_Anruf ON {H}(Letzter_Anruf);"
        "INSERT INTO sqlite_sequence (name, seq) SELECT '{C}', 1 WHERE NOT EXISTS "
        "(SELECT 1 FROM sqlite_sequence WHERE name = '{C}') AND NOT EXISTS (SELECT 1 FROM {C});"
        "INSERT INTO sqlite_sequence (name, seq) SELECT '{H}', 1 WHERE NOT EXISTS "
        "(SELECT 1 FROM sqlite_sequence WHERE name = '{H}') AND NOT EXISTS (SELECT 1 FROM {H});";
    const auto replace = [&text](std::string_view key, const std::string& value) {
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    };
    replace("{C}", m_callers);
    replace("{N}", m_numbers);
    replace("{H}", m_history);
    // The place, number-type and call-back tables came later: a file without
    // them gets them when it is opened.
    text += caller_db_places::kCreateSql;
    text += caller_db_number_types::kCreateSql;
    text += caller_db_call_back_states::kCreateSql;
    text += caller_db_history::kCreateKeysSql;
    // A file that has everything is only read: a second program instance opens
    // it while the first one writes.
    std::vector<std::string> names = {m_callers,
                                      m_callers + "_Telefon",
                                      m_callers + "_Name",
                                      m_callers + "_Vorname",
                                      m_numbers,
                                      m_numbers + "_PhoneNumber",
                                      m_numbers + "_AnruferID",
                                      m_history,
                                      m_history + "_Letzter_Anruf"};
    names.insert(names.end(), caller_db_places::kObjects.begin(), caller_db_places::kObjects.end());
    names.insert(names.end(), caller_db_number_types::kObjects.begin(), caller_db_number_types::kObjects.end());
    names.insert(names.end(), caller_db_call_back_states::kObjects.begin(), caller_db_call_back_states::kObjects.end());
    names.emplace_back(caller_db_history::kKeysTable);
    SqliteStatement present =
        m_db.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE name IN (SELECT value FROM json_each(?))");
    std::string list = "[";
    for (const std::string& name : names)
        list += (list.size() > 1 ? ",\"" : "\"") + name + "\"";
    present.Bind(1, list + "]");
    const bool complete = present.Step() && present.Int(0) == static_cast<std::int64_t>(names.size());
    present = SqliteStatement();
    // The indexes of the numbers' ends and look-up keys came later. They are
    // made with the rest only while the numbers are few; else the upkeep makes
    // them once the station is alone with the file
    // (caller_db_late_number_indexes.h), and until then an open that finds
    // only them missing writes nothing.
    m_lateIndexes.Forget();
    bool lateIndexesNow = false;
    // So are the indexes of the topics' starts and the callers' own numbers'
    // ends, by the number of callers.
    const bool fewNumbers = caller_db_late_indexes::FewNumbers(m_db, m_numbers);
    const bool fewCallers = caller_db_late_indexes::FewNumbers(m_db, m_callers);
    const std::pair<caller_db_late_indexes::LateIndex, bool> late[] = {
        {{m_numbers + "_PhoneNumberEnd", caller_db_search_index::NumberEndIndexSql(m_numbers)}, fewNumbers},
        {{m_numbers + "_PhoneNumberKey", platform::Format("CREATE INDEX %s_PhoneNumberKey ON %s(%s)", m_numbers,
                                                          m_numbers, NumberLookupKeySql("PhoneNumber"))},
         fewNumbers},
        {{m_callers + "_ThemaStart", caller_db_search_index::TopicStartIndexSql(m_callers)}, fewCallers},
        {{m_callers + "_TelefonEnd", caller_db_search_index::TelefonEndIndexSql(m_callers)}, fewCallers}};
    // A caller table of another program's making may lack the topic; one
    // made now has it.
    SqliteStatement topics =
        m_db.Prepare("SELECT COUNT(*) = 0 OR SUM(name = 'Thema' COLLATE NOCASE) > 0 FROM pragma_table_info(?)");
    const bool hasTopics = topics.Bind(1, m_callers).Step() && topics.Int(0) != 0;
    topics = SqliteStatement();
    for (const auto& [index, few] : late) {
        // The old tables' searches read every row: the callers' indexes serve none.
        if (caller_db_late_indexes::HasIndex(m_db, index.name) ||
            (m_oldTables && index.name.starts_with(m_callers + "_")) ||
            (!hasTopics && index.name == m_callers + "_ThemaStart"))
            continue;
        if (few) {
            // Another station may make it meanwhile.
            text +=
                "CREATE INDEX IF NOT EXISTS " + index.createSql.substr(std::string_view("CREATE INDEX ").size()) + ";";
            lateIndexesNow = true;
        } else {
            m_lateIndexes.Want(index);
        }
    }
    if (complete && !lateIndexesNow)
        return true;
    // The engine's reason is kept before the rollback replaces it.
    SqliteTransaction transaction(m_db);
    if (transaction.Started() && m_db.Execute(text) && transaction.Commit())
        return true;
    why = m_db.LastError() + "; it was left untouched";
    return false;
}

bool CallerDbStore::UpgradeHistory(bool& usable)
{
    usable = false;
    struct Wanted {
        const char* name;
        const char* definition;
    };
    static constexpr Wanted kWanted[] = {
        {"PhoneNumber", "TEXT DEFAULT ''"},
        {"Duration", "INTEGER NOT NULL DEFAULT 0"},
        {"Name", "TEXT DEFAULT ''"},
        {"Flags", "INTEGER NOT NULL DEFAULT 0"},
    };
    bool present[std::size(kWanted)] = {};
    SqliteStatement columns = m_db.Prepare("SELECT name FROM pragma_table_info(?)");
    columns.Bind(1, m_history);
    bool any = false;
    while (columns.Step()) {
        any = true;
        const std::string name = columns.Text(0);
        for (std::size_t i = 0; i < std::size(kWanted); ++i)
            present[i] = present[i] || sqlite3_stricmp(name.c_str(), kWanted[i].name) == 0;
    }
    if (!any || columns.Failed())
        return false;
    bool added = false;
    for (std::size_t i = 0; i < std::size(kWanted); ++i) {
        if (present[i])
            continue;
        if (!m_db.Execute(
                platform::Format("ALTER TABLE %s ADD COLUMN %s %s", m_history, kWanted[i].name, kWanted[i].definition)))
            return added;
        added = true;
    }
    usable = m_db.Prepare(WithName("SELECT ID, AnruferID, Letzter_Anruf, PhoneNumber, Name, Duration, Flags FROM {0} "
                                   "LIMIT 0",
                                   m_history))
                 .IsValid();
    return added;
}

bool CallerDbStore::LoadNumbersOf(std::int32_t callerId, CCallerInfo::NumberList& numbers,
                                  CCallerInfo::NumberList& types)
{
    numbers.Clear();
    types.Clear();
    SqliteStatement rows =
        m_db.Prepare(WithName("SELECT PhoneNumber, Typ FROM {0} WHERE AnruferID = ? ORDER BY ID", m_numbers));
    rows.Bind(1, callerId);
    int index = 0;
    while (rows.Step()) {
        numbers.SetPart(index, rows.Text(0));
        types.SetPart(index, rows.Text(1));
        ++index;
    }
    if (rows.Failed())
        return Fail(m_db.LastError());
    return index > 0;
}

bool CallerDbStore::CompleteRecord(CCallerInfo& record, const CallerDbNumberTypes* types)
{
    LoadNumbersOf(record.m_callerId, record.m_numbers, record.m_numberTypes);
    if (!m_lastError.empty())
        return false;
    if (record.m_number.empty())
        return true;
    const int count = record.m_numbers.GetPartCount();
    const std::size_t wanted = std::max<std::size_t>(static_cast<std::size_t>(count), caller_record::kInitialIdCount);
    if (record.m_typeIds.size() < static_cast<std::size_t>(count))
        record.m_typeIds.resize(wanted, caller_record::kDefaultTypeId);
    for (int i = 0; i < count; ++i) {
        const std::string typeText = record.m_numberTypes.GetPart(i);
        record.m_typeIds[static_cast<std::size_t>(i)] =
            types != nullptr ? types->FindNumberTypeIdByName(typeText) : caller_record::kDefaultTypeId;
    }
    if (record.m_numbers.FindPart(record.m_number, true) < 0) {
        const int index = record.m_numbers.AppendPart(record.m_number);
        record.m_numberTypes.SetPart(index, "");
    }
    return true;
}

bool CallerDbStore::ReadHomeLocation(HomeLocation& home)
{
    // A read-only file of an earlier version may lack the place tables: it
    // knows no home location, and its look-ups go on without one.
    SqliteStatement present =
        m_db.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'QX4_Parameters' "
                     "COLLATE NOCASE");
    if (!present.Step())
        return false;
    home = {};
    return present.Int(0) == 0 || caller_db_places::ReadHomeLocation(m_db, home);
}

bool CallerDbStore::FindCallerIdByNumber(std::string_view number, std::int32_t& callerId)
{
    // The callers with a number row of any spelling of the number (its
    // international form with the home location of the place tables), of
    // several the one stored first, the lowest id, as on a caller server:
    // which spelling was written when does not change who a call shows; else
    // a caller whose current number is the text itself.
    HomeLocation home;
    if (!ReadHomeLocation(home))
        return Fail(m_db.LastError());
    std::vector<std::string> keys = SameNumberKeys(number, home);
    // A read-only file of an earlier version lacks the index of the keys:
    // reading every number's key would hold a ringing line for seconds, so
    // there the spellings are compared as stored, through the numbers' own
    // index (one stored with separators is found only as asked).
    const bool indexed = caller_db_late_indexes::HasIndex(m_db, m_numbers + "_PhoneNumberKey");
    if (!indexed && !keys.empty())
        keys.emplace_back(number);
    if (!keys.empty()) {
        std::string marks;
        for (std::size_t i = 0; i < keys.size(); ++i)
            marks += i == 0 ? "?" : ", ?";
        SqliteStatement rows =
            m_db.Prepare(platform::Format("SELECT AnruferID FROM %s WHERE %s IN (%s)", m_numbers,
                                          indexed ? NumberLookupKeySql("PhoneNumber") : "PhoneNumber", marks));
        for (std::size_t i = 0; i < keys.size(); ++i)
            rows.Bind(static_cast<int>(i) + 1, keys[i]);
        std::optional<std::int64_t> lowest;
        while (rows.Step()) {
            if (!lowest || rows.Int(0) < *lowest)
                lowest = rows.Int(0);
        }
        if (rows.Failed())
            return Fail(m_db.LastError());
        if (lowest) {
            callerId = static_cast<std::int32_t>(*lowest);
            return true;
        }
    }
    SqliteStatement find =
        m_db.Prepare(WithName("SELECT AnruferID FROM {0} WHERE Telefon = ? ORDER BY AnruferID LIMIT 1", m_callers));
    find.Bind(1, number);
    if (find.Step()) {
        callerId = static_cast<std::int32_t>(find.Int(0));
        return true;
    }
    if (find.Failed())
        return Fail(m_db.LastError());
    return false;
}

bool CallerDbStore::LookupCaller(int subtype, std::string_view text, std::int32_t value, CCallerInfo& record,
                                 const CallerDbNumberTypes* types)
{
    m_lastError.clear();
    if (!m_open) {
        record.m_state = caller_record::kNotFound;
        return Fail("The caller database is not open.");
    }
    std::int32_t callerId = 0;
    bool known = false;
    if (subtype == 1)
        known = FindCallerIdByNumber(text, callerId);
    else if (subtype == 3) {
        callerId = value;
        known = true;
    }
    if (!m_lastError.empty()) {
        record.m_state = caller_record::kNotFound;
        return false;
    }
    if (known) {
        SqliteStatement find = m_db.Prepare(
            platform::Format("SELECT %s FROM %s WHERE AnruferID = ?", CallerColumns(m_callers), m_callers));
        find.Bind(1, callerId);
        if (find.Step()) {
            CCallerInfo found = ReadCallerRow(find, 0, m_oldTables);
            if (!CompleteRecord(found, types)) {
                record.m_state = caller_record::kNotFound;
                return false;
            }
            record = found;
            return true;
        }
        if (find.Failed()) {
            record.m_state = caller_record::kNotFound;
            return Fail(m_db.LastError());
        }
    }
    record.m_state = caller_record::kNotFound;
    return true;
}

bool CallerDbStore::WriteNumbersOf(std::int32_t callerId, const CCallerInfo::NumberList& numbers,
                                   const CCallerInfo::NumberList& types)
{
    SqliteStatement stored = m_db.Prepare(
        WithName("SELECT ID, Typ FROM {0} WHERE AnruferID = ? AND PhoneNumber = ? ORDER BY ID LIMIT 1", m_numbers));
    SqliteStatement update = m_db.Prepare(WithName("UPDATE {0} SET Typ = ? WHERE ID = ?", m_numbers));
    SqliteStatement insert =
        m_db.Prepare(WithName("INSERT INTO {0} (PhoneNumber, Typ, AnruferID) VALUES (?, ?, ?)", m_numbers));
    const auto upsert = [&](const std::string& number, std::string type) {
        if (number.empty())
            return true;
        if (type.empty())
            type = caller_record::kUnknownTypeText;
        stored.Reset();
        stored.Bind(1, callerId).Bind(2, number);
        if (stored.Step()) {
            if (stored.Text(1) == type)
                return true;
            update.Reset();
            return update.Bind(1, type).Bind(2, stored.Int(0)).Run();
        }
        if (stored.Failed())
            return false;
        insert.Reset();
        return insert.Bind(1, number).Bind(2, type).Bind(3, callerId).Run();
    };
    const int count = numbers.GetPartCount();
    bool anyNumber = false;
    for (int i = 0; i < count; ++i) {
        const std::string number = numbers.GetPart(i);
        anyNumber = anyNumber || !number.empty();
        if (!upsert(number, types.GetPart(i)))
            return FailWrite(m_numbers, "phone number");
    }
    if (!anyNumber && !upsert(platform::Format("?%d", callerId), std::string(caller_record::kUnknownTypeText)))
        return FailWrite(m_numbers, "phone number");
    return true;
}

bool CallerDbStore::WriteCaller(CCallerInfo& record)
{
    m_lastError.clear();
    if (!m_open)
        return Fail("The caller database is not open.");
    if (record.m_name.empty() && record.m_firstName.empty())
        return Fail(caller_record::kNamelessRefused);
    std::int32_t gender = record.m_gender;
    std::int32_t mood = record.m_mood;
    if (m_oldTables) {
        mood = record.m_mood == 1 ? 0 : record.m_mood == 2 ? 1 : record.m_mood == 3 ? 2 : 255;
        gender = record.m_gender == 1 ? 0 : record.m_gender == 2 ? 1 : 255;
    }
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return Fail(m_db.LastError());
    bool updated = false;
    if (record.m_callerId > 0) {
        SqliteStatement update = m_db.Prepare(WithName(
            "UPDATE {0} SET Telefon = ?, Name = ?, Vorname = ?, Ort = ?, Geschlecht = ?, Stimmung = ?, Thema = ?, "
            "PLZ = ?, Strasse = ?, Gesperrt = ? WHERE AnruferID = ?",
            m_callers));
        update.Bind(1, record.m_number).Bind(2, record.m_name).Bind(3, record.m_firstName).Bind(4, record.m_town);
        update.Bind(5, gender & 0xFF).Bind(6, mood & 0xFF).Bind(7, record.m_topic).Bind(8, record.m_zip);
        update.Bind(9, record.m_street).Bind(10, record.IsBlocked() ? 1 : 0).Bind(11, record.m_callerId);
        if (!update.Run())
            return Fail(m_db.LastError());
        updated = m_db.Changes() > 0;
    }
    if (!updated) {
        SqliteStatement insert = m_db.Prepare(
            WithName("INSERT INTO {0} (Telefon, Name, Vorname, Ort, Geschlecht, Stimmung, Thema, PLZ, Strasse, "
                     "Gesperrt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     m_callers));
        insert.Bind(1, record.m_number).Bind(2, record.m_name).Bind(3, record.m_firstName).Bind(4, record.m_town);
        insert.Bind(5, gender & 0xFF).Bind(6, mood & 0xFF).Bind(7, record.m_topic).Bind(8, record.m_zip);
        insert.Bind(9, record.m_street).Bind(10, record.IsBlocked() ? 1 : 0);
        if (!insert.Run())
            return FailWrite(m_callers, "caller");
        // A caller id is 32 bits wide in the program: the write is undone
        // rather than have the numbers land on the caller of the cut id.
        const std::int64_t id = m_db.LastInsertId();
        if (id > std::numeric_limits<std::int32_t>::max())
            return Fail(platform::Format("The caller database \"%s\" cannot take a new caller: the table %s gives "
                                         "each new caller an id above every id it ever gave, and another program "
                                         "stored one above %d, the largest this program handles. Nothing was "
                                         "changed. Give that caller a smaller id in the program that stored it.",
                                         m_path.string(), m_callers, std::numeric_limits<std::int32_t>::max()));
        record.m_callerId = static_cast<std::int32_t>(id);
    }
    CCallerInfo::NumberList storedNumbers;
    CCallerInfo::NumberList storedTypes;
    LoadNumbersOf(record.m_callerId, storedNumbers, storedTypes);
    if (!m_lastError.empty())
        return false;
    if (!record.m_number.empty() && record.m_numbers.FindPart(record.m_number, true) < 0) {
        const int index = record.m_numbers.AppendPart(record.m_number);
        record.m_numberTypes.SetPart(index, "");
    }
    // Stored numbers the record no longer has (exactly, so a number whose
    // letters changed case is written anew) go, and so do empty ones.
    SqliteStatement remove = m_db.Prepare(WithName("DELETE FROM {0} WHERE ID = ?", m_numbers));
    SqliteStatement rows = m_db.Prepare(WithName("SELECT ID, PhoneNumber FROM {0} WHERE AnruferID = ?", m_numbers));
    rows.Bind(1, record.m_callerId);
    std::vector<std::int64_t> obsolete;
    while (rows.Step()) {
        const std::string number = rows.Text(1);
        if (number.empty() || record.m_numbers.FindPart(number, true) < 0)
            obsolete.push_back(rows.Int(0));
    }
    if (rows.Failed())
        return Fail(m_db.LastError());
    for (const std::int64_t id : obsolete) {
        remove.Reset();
        if (!remove.Bind(1, id).Run())
            return Fail(m_db.LastError());
    }
    if (!WriteNumbersOf(record.m_callerId, record.m_numbers, record.m_numberTypes))
        return false;
    if (!transaction.Commit())
        return Fail(m_db.LastError());
    return true;
}

bool CallerDbStore::DeleteCaller(std::int32_t callerId)
{
    m_lastError.clear();
    if (!m_open)
        return Fail("The caller database is not open.");
    SqliteTransaction transaction(m_db);
    if (!transaction.Started())
        return Fail(m_db.LastError());
    SqliteStatement caller = m_db.Prepare(WithName("DELETE FROM {0} WHERE AnruferID = ?", m_callers));
    if (!caller.Bind(1, callerId).Run())
        return Fail(m_db.LastError());
    if (m_db.Changes() == 0)
        return Fail(platform::Format("There is no caller with the id %d.", callerId));
    SqliteStatement numbers = m_db.Prepare(WithName("DELETE FROM {0} WHERE AnruferID = ?", m_numbers));
    if (!numbers.Bind(1, callerId).Run() || !transaction.Commit())
        return Fail(m_db.LastError());
    return true;
}

bool CallerDbStore::FindNumbersInUse(const CCallerInfo::NumberList& numbers, std::int32_t callerId,
                                     CCallerInfo::NumberList& inUse)
{
    m_lastError.clear();
    if (!m_open)
        return Fail("The caller database is not open.");
    SqliteStatement find = m_db.Prepare(
        WithName("SELECT 1 FROM {0} WHERE PhoneNumber = ? AND (? <= 0 OR AnruferID <> ?) LIMIT 1", m_numbers));
    const int count = numbers.GetPartCount();
    for (int i = 0; i < count; ++i) {
        const std::string number = numbers.GetPart(i);
        if (number.empty())
            continue;
        find.Reset();
        find.Bind(1, number).Bind(2, callerId).Bind(3, callerId);
        if (find.Step())
            inUse.AppendPart(number);
        else if (find.Failed())
            return Fail(m_db.LastError());
    }
    return true;
}

bool CallerDbStore::RunSearch(const std::string& sql, const std::vector<std::string>& parameters, bool includeOrdinary,
                              bool includeHd, const CallerDbNumberTypes* types, std::list<CCallerInfo>& results,
                              int& rows, bool byPass)
{
    SqliteStatement query = m_db.Prepare(sql);
    if (!query.IsValid())
        return Fail(m_db.LastError());
    for (std::size_t i = 0; i < parameters.size(); ++i)
        query.Bind(static_cast<int>(i + 1), parameters[i]);
    rows = 0;
    // A list shows the start of each caller's topic (ListColumns).
    TopicStarts topics(m_db.Handle(), m_callers);
    std::int64_t firstPass = 0;
    while (rows <= kSearchLimit && query.Step()) {
        if (byPass) {
            if (rows == 0)
                firstPass = query.Int(0);
            else if (query.Int(0) != firstPass)
                break;
        }
        ++rows;
        // The pass, when the statement selects one, comes before the caller's
        // columns and their rowid.
        const int first = byPass ? 1 : 0;
        CCallerInfo record = ReadCallerRow(query, first, m_oldTables);
        if (record.m_callerId <= kPlaceholderId)
            continue;
        const int rowid = first + kListRowidColumn;
        if (!m_oldTables && !(query.IsNull(rowid) ? topics.ReadOfCaller(record.m_callerId, record.m_topic)
                                                  : topics.Read(query.Int(rowid), record.m_topic)))
            return Fail(m_db.LastError());
        if (!CompleteRecord(record, types))
            return false;
        if (record.PickByHdNumbers(includeOrdinary, includeHd, types))
            results.push_back(std::move(record));
    }
    if (query.Failed())
        return Fail(m_db.LastError());
    return true;
}

bool CallerDbStore::CallerTableHasRowids()
{
    // Another program may have made the table WITHOUT ROWID; an engine that
    // cannot tell has no such tables.
    SqliteStatement table = m_db.Prepare("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?");
    table.Bind(1, m_callers);
    return !table.Step() || table.Int(0) == 0;
}

bool CallerDbStore::SearchInNameOrder(const caller_db_search::SearchStatement& statement, bool includeOrdinary,
                                      bool includeHd, const CallerDbNumberTypes* types, std::list<CCallerInfo>& results,
                                      int& rows, bool& decided)
{
    // So many callers are tried at most, a few milliseconds' reading: a word
    // that matches fewer of them than fill the list is left to its rows read
    // as they lie, whose order costs less.
    const int mostTried = statement.mostTriedInNameOrder;
    decided = false;
    std::vector<std::int64_t> found;
    const auto bindAll = [](SqliteStatement& query, const std::vector<std::string>& parameters) {
        for (std::size_t i = 0; i < parameters.size(); ++i)
            query.Bind(static_cast<int>(i + 1), parameters[i]);
    };
    // The first callers whose name starts with a word: the others that come
    // before the last of them are all that are left to find.
    std::optional<std::int64_t> last;
    if (!statement.namedSql.empty()) {
        SqliteStatement named = m_db.Prepare(statement.namedSql);
        bindAll(named, statement.namedParameters);
        while (named.Step())
            found.push_back(named.Int(0));
        if (named.Failed())
            return Fail(m_db.LastError());
        if (found.size() > static_cast<std::size_t>(kSearchLimit))
            last = found.back();
    }
    // Without the name index the rows are read as they lie.
    SqliteStatement walk = m_db.Prepare(statement.walkSql);
    if (!walk.IsValid())
        return true;
    bindAll(walk, statement.walkParameters);
    int hits = 0;
    for (int tried = 0;; ++tried) {
        if (tried == mostTried)
            return true;
        if (!walk.Step()) {
            if (walk.Failed())
                return Fail(m_db.LastError());
            break;
        }
        const std::int64_t id = walk.Int(0);
        if (last && id == *last)
            break;
        if (walk.Int(1) != 0) {
            found.push_back(id);
            if (++hits > kSearchLimit)
                break;
        }
    }
    walk = SqliteStatement();
    decided = true;
    std::string ids = "[";
    for (const std::int64_t id : found)
        ids += (ids.size() > 1 ? "," : "") + std::to_string(id);
    return RunSearch(statement.listSql, {ids + "]"}, includeOrdinary, includeHd, types, results, rows);
}

bool CallerDbStore::SearchPhoneBook(std::string_view text, bool includeOrdinary, bool includeHd,
                                    const CallerDbNumberTypes* types, std::list<CCallerInfo>& results)
{
    const bool wasDamaged = m_damaged;
    bool indexed = false;
    bool searched = false;
    {
        // Whether the index is ready and what it holds are read from one
        // state of the file: another station may make the index anew, empty,
        // between two statements.
        const SqliteReadTransaction snapshot(m_db);
        using caller_db_search_index::SearchIndex;
        indexed = m_open && m_searchIndexed && !m_oldTables && !m_searchUpkeep.MustBeMadeAnew() &&
                  caller_db_search_index::IsReady(m_db, SearchIndex::NumbersAndTopics);
        searched = SearchCallers(text, includeOrdinary, includeHd, types, results, indexed);
    }
    if (searched || !indexed)
        return searched;
    // The tables are the truth, the index only a help: an index the engine
    // cannot read (another program left it out of step, say) neither ends the
    // search nor counts as a damaged file. It is made anew, and the rows are
    // read meanwhile.
    if (m_failureCode != SQLITE_CORRUPT && m_failureCode != SQLITE_ERROR)
        return false;
    if (m_failureCode == SQLITE_CORRUPT) {
        m_searchUpkeep.Rebuild();
        m_wordUpkeep.Rebuild();
        m_partsUpkeep.Rebuild();
    }
    m_damaged = wasDamaged;
    return SearchCallers(text, includeOrdinary, includeHd, types, results, false);
}

bool CallerDbStore::SearchCallers(std::string_view text, bool includeOrdinary, bool includeHd,
                                  const CallerDbNumberTypes* types, std::list<CCallerInfo>& results, bool indexReady)
{
    m_lastError.clear();
    results.clear();
    const SqliteStopCheck stopCheck(m_db.Handle(), m_searchStop, m_searchStopped);
    if (!m_open)
        return Fail("The caller database is not open.");
    const std::string search = StripSearchPrefix(TrimWhiteSpace(text));
    const std::vector<std::string> words = SplitSearchWords(search);
    if (const std::string refusal = SearchWordsRefusal(words); !refusal.empty())
        return Fail(refusal);
    const caller_db_search::SearchTables tables{m_callers, m_numbers, m_callerRowids};
    int rows = 0;
    if (m_oldTables) {
        const caller_db_search::SearchStatement statement =
            caller_db_search::OldTablesSearch(search, tables, kSearchLimit + 1);
        return RunSearch(statement.sql, statement.parameters, includeOrdinary, includeHd, types, results, rows);
    }
    if (SearchListsEveryone(search))
        return ListEveryone(includeOrdinary, includeHd, types, results);
    const SearchClauses clauses = BuildSearchClauses(search);
    using caller_db_search_index::SearchIndex;
    const bool wordIndex = indexReady && !m_wordUpkeep.MustBeMadeAnew() &&
                           caller_db_search_index::IsReady(m_db, SearchIndex::NamesAndLetters);
    const bool topicParts =
        indexReady && !m_partsUpkeep.MustBeMadeAnew() && caller_db_search_index::IsReady(m_db, SearchIndex::TopicParts);
    // First the callers that have number rows, matched against those numbers;
    // when that finds no row at all, the callers' own "Telefon" column.
    for (const bool numberTable : {true, false}) {
        const caller_db_search::SearchStatement statement =
            caller_db_search::WordSearch(m_db, words, clauses, numberTable,
                                         {indexReady, wordIndex, topicParts, m_searchIndexed}, tables, kSearchLimit + 1,
                                         m_searchIndexed);
        if (!statement.walkSql.empty()) {
            bool decided = false;
            if (!SearchInNameOrder(statement, includeOrdinary, includeHd, types, results, rows, decided))
                return false;
            if (decided && rows > 0)
                break;
            results.clear();
            if (decided)
                continue;
        }
        if (!RunSearch(statement.sql, statement.parameters, includeOrdinary, includeHd, types, results, rows,
                       statement.bothPasses))
            return false;
        if (rows > 0 || statement.bothPasses)
            break;
    }
    return true;
}

bool CallerDbStore::ListEveryone(bool includeOrdinary, bool includeHd, const CallerDbNumberTypes* types,
                                 std::list<CCallerInfo>& results)
{
    int rows = 0;
    for (const bool numberTable : {true, false}) {
        const caller_db_search::SearchStatement statement =
            caller_db_search::EveryoneSearch(numberTable, {m_callers, m_numbers, m_callerRowids}, kSearchLimit + 1);
        if (!RunSearch(statement.sql, statement.parameters, includeOrdinary, includeHd, types, results, rows,
                       statement.bothPasses))
            return false;
        if (rows > 0 || statement.bothPasses)
            break;
    }
    return true;
}

bool CallerDbStore::WriteCallHistory(std::string_view recordText, std::string_view key)
{
    m_lastError.clear();
    if (!m_open)
        return Fail("The caller database is not open.");
    return caller_db_history::Write(m_db, m_history, recordText, key,
                                    [this] { return FailWrite(m_history, "call history entry"); });
}

bool CallerDbStore::ListCallHistory(std::string_view filter, std::vector<std::string>& rows)
{
    m_lastError.clear();
    rows.clear();
    if (!m_open)
        return Fail("The caller database is not open.");
    const platform::DateTime now = platform::DateTime::Now();
    const std::optional<HistoryDateRange> range = ParseHistoryFilter(filter, now);
    if (!range)
        return Fail(platform::Format("The call history filter \"%s\" is not known.", FieldExcerpt(filter)));
    const bool filtered = !TrimWhiteSpace(filter).empty();
    if (!caller_db_history::List(m_db, m_history, range->from, range->until, now,
                                 filtered ? kFilteredHistoryLimit : kHistoryLimit, rows))
        return Fail(m_db.LastError());
    return true;
}

bool CallerDbStore::ListCallerHistory(std::int32_t callerId, const platform::DateTime& from, int maxRows,
                                      std::vector<std::string>& rows)
{
    m_lastError.clear();
    rows.clear();
    if (!m_open)
        return Fail("The caller database is not open.");
    const int limit = maxRows <= 0 ? kHistoryLimit : std::min(maxRows, kFilteredHistoryLimit);
    if (!caller_db_history::ListOfCaller(m_db, m_history, callerId, from, limit, rows))
        return Fail(m_db.LastError());
    return true;
}

template <class Body>
bool CallerDbStore::Answer(Body&& body)
{
    m_lastError.clear();
    if (!m_open)
        return Fail("The caller database is not open.");
    if (!body())
        return m_lastError.empty() ? Fail(m_db.LastError()) : false;
    return true;
}

bool CallerDbStore::ListCities(std::string_view search, std::int32_t countryId, bool byAreaCode,
                               std::vector<std::string>& rows)
{
    return Answer([&] { return caller_db_places::ListCities(m_db, search, countryId, byAreaCode, rows); });
}

bool CallerDbStore::ListZipCodes(std::string_view search, bool exact, std::vector<std::string>& rows)
{
    return Answer([&] { return caller_db_places::ListZipCodes(m_db, search, exact, rows); });
}

bool CallerDbStore::ListCountries(std::string_view search, std::vector<std::string>& rows)
{
    return Answer([&] { return caller_db_places::ListCountries(m_db, search, rows); });
}

bool CallerDbStore::LocateNumber(std::string_view number, caller_db_places::NumberPlace& place, bool& found)
{
    found = false;
    return Answer([&] { return caller_db_places::LocateNumber(m_db, number, place, found); });
}

bool CallerDbStore::FormatNumber(std::string_view number, caller_db_places::FormattedNumber& out)
{
    return Answer([&] { return caller_db_places::FormatNumber(m_db, number, out); });
}

bool CallerDbStore::LoadNumberTypes(std::map<std::int32_t, std::string>& types)
{
    return Answer([&] { return caller_db_number_types::Load(m_db, types); });
}

bool CallerDbStore::WriteNumberTypes(const std::map<std::int32_t, std::string>& types)
{
    std::string refused;
    const bool written = Answer([&] { return caller_db_number_types::Write(m_db, types, refused); });
    return written || refused.empty() ? written : Fail(refused);
}

bool CallerDbStore::WriteCallBackStates(std::string_view text, std::int32_t& entryId)
{
    caller_db_call_back_states::States states;
    if (!caller_db_call_back_states::Parse(text, states))
        return Fail(platform::Format("The call-back states \"%s\" are not nine numbers.", FieldExcerpt(text)));
    entryId = states.values[0];
    return Answer([&] { return caller_db_call_back_states::Write(m_db, states); });
}
