#pragma once
// CallerDbStore: the storage of the local caller database, an SQLite file with
// the tables of the caller database (callers, their numbers, the call history)
// and the SQL that answers each request the database's worker takes. It has no
// thread and no queue of its own: the database front end's worker owns one
// store, calls it, and turns its answers and errors into notifications.
//
// Tables (current names; the old set is T_Anrufer, T_PhoneNumbers, T_History):
//   QX4_Anrufer       Telefon, Name, Vorname, AnruferID (key), Ort, Geschlecht,
//                     Stimmung, Thema, PLZ, Strasse, Gesperrt
//   QX4_PhoneNumbers  ID (key), PhoneNumber, Typ (type text), AnruferID
//   QX4_History       ID (key), AnruferID, Thema, Letzter_Anruf, Prize, Winner,
//                     PhoneNumber, Duration, Name, Flags
// Further tables: the places (caller_db_places.h), the number types
// (caller_db_number_types_table.h), the call-back states
// (caller_db_call_back_states.h) and the keys of the call records written
// from a waiting list (caller_db_history_store.h).
// Missing tables are created in a file of ours (one without tables, or with a
// caller table and its key columns); a file of another application and a
// damaged file are refused unwritten, as is one that cannot take the missing
// tables. A
// history table of an older program gains the columns PhoneNumber, Duration,
// Name and Flags. Texts compare without regard
// to the case of ASCII letters, as look-ups and searches always have. Caller
// ids and history row ids start at 2: id 1 is the placeholder that lists
// leave out, so no real caller may get it.
//
// Every value reaches the engine as a bound parameter; in search words "*" and
// "?" are wildcards and every other character (a quote, "%", "_") matches only
// itself.
// The file is opened in WAL journal mode, so a second program instance reads
// while this one writes, and every write is one transaction synced to disk.
#include "callerdb/caller_db_compaction.h"
#include "callerdb/caller_db_late_number_indexes.h"
#include "callerdb/caller_db_places.h"
#include "callerdb/caller_db_search_upkeep.h"
#include "callerdb/caller_info.h"
#include "callerdb/number_type_kinds.h"
#include "callerdb/sqlite_checkpointer.h"
#include "callerdb/sqlite_connection.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace caller_db_search {
struct SearchStatement;
}

// What the store asks of the database's number-type map.
class CallerDbNumberTypes : public NumberTypeKinds {
public:
    // The id of the first type of that name (case-insensitive); 1 when none has it.
    virtual std::int32_t FindNumberTypeIdByName(std::string_view name) const = 0;
};

enum class CallerDbOpenStatus {
    Opened,
    NoHistory, // callers and numbers usable, the history table is not: not open
    NotSqlite, // not a caller database: not SQLite (an Access file, say) or
               // another application's SQLite file; left untouched
    Damaged,   // the engine's check found damaged pages; left untouched
    Failed,    // missing folder, unreadable file ...
};

class CallerDbStore {
public:
    // Rows the phone-book search reads at most, and the history list's limits
    // (without and with a filter); each list stops after the row past its limit.
    static constexpr int kSearchLimit = 100;
    static constexpr int kHistoryLimit = 100;
    static constexpr int kFilteredHistoryLimit = 10000;

    CallerDbStore();
    ~CallerDbStore();
    CallerDbStore(const CallerDbStore&) = delete;
    CallerDbStore& operator=(const CallerDbStore&) = delete;

    // Opens the file with the current or the old tables; a missing file is
    // created, a file without write permission opened for reading only. The
    // reason of a failure is GetLastError().
    CallerDbOpenStatus Open(const std::filesystem::path& file, bool oldTables);
    void Close();
    // What the operator is told once about a file opened as it was not
    // configured: created because it was missing, or read-only. Empty otherwise.
    std::string OpenNotice() const;
    bool IsReadOnly() const { return m_readOnly; }
    // The last Open created the file because it did not exist.
    bool WasCreated() const { return m_created; }
    // A request failed because the engine found the file damaged.
    bool IsDamaged() const { return m_damaged; }
    // Callers, numbers and history all usable.
    bool IsOpen() const { return m_open; }
    bool UsesOldTables() const { return m_oldTables; }
    const std::filesystem::path& GetPath() const { return m_path; }
    // The text of the last failure; every false answer of a request sets it.
    const std::string& GetLastError() const { return m_lastError; }
    // The engine's result code behind the last failure (SQLITE_BUSY ...); 0 when it was none of the engine's.
    int GetFailureCode() const { return m_failureCode; }

    // ---- requests ----
    // Look-up (request type 2): subtype 1 by the number in text (the number
    // table first, then the callers' "Telefon"), subtype 3 by the caller id in
    // value; other subtypes find nobody. Found: the record becomes the caller
    // (state 4) with its numbers, type texts and type ids. Not found: the
    // record keeps its values in state 3. False (state 3) only when the engine
    // failed.
    bool LookupCaller(int subtype, std::string_view text, std::int32_t value, CCallerInfo& record,
                      const CallerDbNumberTypes* types);
    // The id of the caller who owns the number, in any spelling of it
    // (SameNumberKeys), of several the lowest; false when nobody does.
    bool FindCallerIdByNumber(std::string_view number, std::int32_t& callerId);
    // The home location of the place tables; none in a file without them.
    bool ReadHomeLocation(HomeLocation& home);
    // Write (request type 3): updates the caller of the record's id, or adds a
    // new caller whose id the record takes; then stores the numbers (the
    // current number is added to the record's numbers when missing; a caller
    // without numbers gets the placeholder "?<id>" of type "?"). A record
    // without name and first name is refused (false).
    bool WriteCaller(CCallerInfo& record);
    // Delete (request type 8): the caller of exactly this id and its numbers;
    // false when there is none.
    bool DeleteCaller(std::int32_t callerId);
    // Numbers in use (request type 9): the numbers that belong to a caller
    // other than callerId (any caller when callerId is 0 or less).
    bool FindNumbersInUse(const CCallerInfo::NumberList& numbers, std::int32_t callerId,
                          CCallerInfo::NumberList& inUse);
    // Phone-book search (request type 4, subtype 5): callers whose name or
    // first name starts with a word, whose number ends with a word that is a
    // dial string, or whose topic holds every word as a whole word; ordered by
    // name and first name. At most kSearchLimit + 1 rows are read; rows of ids
    // 0 and 1 and callers the number filter refuses are counted but not listed.
    bool SearchPhoneBook(std::string_view text, bool includeOrdinary, bool includeHd, const CallerDbNumberTypes* types,
                         std::list<CCallerInfo>& results);
    // Asked now and then while a phone-book search runs: true ends the search
    // at once; it then fails and WasSearchStopped() is true. Empty: never.
    void SetSearchStop(std::function<bool()> stop) { m_searchStop = std::move(stop); }
    bool WasSearchStopped() const { return m_searchStopped; }
    // Searches read every row instead of the few their words lead to through
    // the search index and the index of the numbers' ends: what they find is
    // the same, only slower.
    void IgnoreSearchIndex() { m_searchIndexed = false; }
    // One step of the search index's upkeep (caller_db_search_upkeep.h): its
    // filling, and the changes other programs made; once it is caught up, the
    // index of the numbers' ends a large file lacked, and the compaction;
    // true while more remains, and while the last step's checkpoint runs (the
    // step then waits).
    // The database's worker runs it between requests; stop (asked now and
    // then) ends it at once. Damage it meets in the caller tables makes the
    // file damaged, as a request's would (IsDamaged, GetLastError).
    bool MaintainSearchIndex(const std::function<bool()>& stop = {});
    // The checkpoint the upkeep steps leave out of their commits, once the
    // WAL has grown to its size; started between steps on a connection and a
    // thread of its own (sqlite_checkpointer.h), and the next step waits for
    // its end. True when it was started or ran.
    bool CheckpointAfterUpkeep();
    // A checkpoint CheckpointAfterUpkeep() started has not ended yet.
    bool IsCheckpointRunning() const { return m_checkpointer.IsRunning(); }
    // The bounds of each upkeep step (by default a fraction of a second).
    void SetSearchUpkeepBudget(const caller_db_search_index::StepBudget& budget);
    // How the file is compacted once a repair left pages unused
    // (caller_db_compaction.h): the probe of free space, the clock of its
    // pauses, the pages of a piece, and what has it give way to requests.
    // The same pauses and test of waiting requests serve the making of the
    // numbers' later indexes on a file that lacks them
    // (caller_db_late_number_indexes.h), which the upkeep does once the search
    // index is caught up.
    void SetCompaction(caller_db_compaction::Settings settings)
    {
        m_lateIndexes.SetSettings(settings);
        m_compaction.SetSettings(std::move(settings));
    }
    const caller_db_compaction::Compaction& GetCompaction() const { return m_compaction; }
    const caller_db_late_indexes::Builder& GetLateNumberIndexes() const { return m_lateIndexes; }
    // The compaction's copy is being made on its own thread.
    bool IsMakingCompactedCopy() const { return m_compaction.IsMakingCopy(); }
    // Call history row (request type 12) from the call-history record text
    // (call_history_text.h); key: its key on a list of waiting writes, kept
    // with the row (caller_db_history::Write); a record of a known key is not
    // written again.
    bool WriteCallHistory(std::string_view recordText, std::string_view key = {});
    // History list (request type 16, subtype 5): rows "%s|%s|%s|%s|%d|%d|%d",
    // newest first, at most kHistoryLimit + 1 (kFilteredHistoryLimit + 1 with
    // a filter). The filter is one of the last-calls panel's filter texts
    // (history_filter.h); a text it does not know is refused (false).
    bool ListCallHistory(std::string_view filter, std::vector<std::string>& rows);

    // A caller's call history (request type 19, subtype 6): rows as in the
    // history list, of callerId (every caller when it is below 0), from the
    // moment on (Null: from the first), newest first, at most maxRows (0 or
    // less: kHistoryLimit; never more than kFilteredHistoryLimit).
    bool ListCallerHistory(std::int32_t callerId, const platform::DateTime& from, int maxRows,
                           std::vector<std::string>& rows);

    // Places (request types 5, 6, 7, 14 and 18; caller_db_places.h).
    bool ListCities(std::string_view search, std::int32_t countryId, bool byAreaCode, std::vector<std::string>& rows);
    bool ListZipCodes(std::string_view search, bool exact, std::vector<std::string>& rows);
    bool ListCountries(std::string_view search, std::vector<std::string>& rows);
    // found: the number lies in a known country.
    bool LocateNumber(std::string_view number, caller_db_places::NumberPlace& place, bool& found);
    bool FormatNumber(std::string_view number, caller_db_places::FormattedNumber& out);
    // Number types (request types 10 and 11; caller_db_number_types_table.h).
    bool LoadNumberTypes(std::map<std::int32_t, std::string>& types);
    bool WriteNumberTypes(const std::map<std::int32_t, std::string>& types);
    // Call-back states (request type 13): the text of nine fields; entryId
    // becomes its first field. A text of another form is refused.
    bool WriteCallBackStates(std::string_view text, std::int32_t& entryId);

private:
    bool Fail(std::string message);
    // A write into table failed. The engine's "database or disk is full"
    // also comes when the table has no id left to give a new row (it gives
    // one above every id it ever gave, and another program stored the
    // largest): the message then says so, naming the kind of row.
    bool FailWrite(const std::string& table, const char* row);
    // Runs a request's body on the open file; a false body without a reason of
    // its own fails with the engine's.
    template <class Body>
    bool Answer(Body&& body);
    // Refuses an existing file that is another application's or damaged;
    // Opened when it may be used.
    CallerDbOpenStatus CheckExistingFile();
    bool HasCoreTables();
    // WAL journal, synced writes and the tables a file still lacks.
    // why: the engine's reason when it failed.
    bool PrepareForWriting(std::string& why);
    bool CreateTables(std::string& why);
    bool UpgradeHistory(bool& usable);
    bool LoadNumbersOf(std::int32_t callerId, CCallerInfo::NumberList& numbers, CCallerInfo::NumberList& types);
    bool CompleteRecord(CCallerInfo& record, const CallerDbNumberTypes* types);
    bool WriteNumbersOf(std::int32_t callerId, const CCallerInfo::NumberList& numbers,
                        const CCallerInfo::NumberList& types);
    // The search whose every word is "*".
    bool ListEveryone(bool includeOrdinary, bool includeHd, const CallerDbNumberTypes* types,
                      std::list<CCallerInfo>& results);
    // The phone-book search, through the search index or reading every row.
    bool SearchCallers(std::string_view text, bool includeOrdinary, bool includeHd, const CallerDbNumberTypes* types,
                       std::list<CCallerInfo>& results, bool indexReady);
    // Compacts the file once the search index's upkeep left pages unused and
    // no other station has the file open; trims the WAL after it. True while
    // either is under way.
    bool CompactLeftPages();
    // byPass: the statement's first column is each row's pass
    // (caller_db_search::SearchStatement::bothPasses); the rows of the first
    // row's pass are read.
    bool RunSearch(const std::string& sql, const std::vector<std::string>& parameters, bool includeOrdinary,
                   bool includeHd, const CallerDbNumberTypes* types, std::list<CCallerInfo>& results, int& rows,
                   bool byPass = false);
    // The search tried in name order (caller_db_search::SearchStatement's
    // walk): decided when it found the list (results, rows), else it gave up
    // after a while and the search reads its rows as they lie. False when the
    // engine failed.
    bool SearchInNameOrder(const caller_db_search::SearchStatement& statement, bool includeOrdinary, bool includeHd,
                           const CallerDbNumberTypes* types, std::list<CCallerInfo>& results, int& rows, bool& decided);
    // The callers' table has rowids (caller_db_search::SearchTables).
    bool CallerTableHasRowids();

    SqliteConnection m_db;
    SqliteCheckpointer m_checkpointer;
    caller_db_compaction::Compaction m_compaction{m_db, [this] {
                                                      m_checkpointer.Stop();
                                                  }};
    caller_db_late_indexes::Builder m_lateIndexes{m_db, [this] {
                                                      m_checkpointer.Stop();
                                                  }};
    bool m_walToTrim = false;
    bool m_trimTried = false;
    caller_db_search_index::SearchIndexUpkeep m_searchUpkeep{m_db,
                                                             caller_db_search_index::SearchIndex::NumbersAndTopics};
    caller_db_search_index::SearchIndexUpkeep m_wordUpkeep{m_db, caller_db_search_index::SearchIndex::NamesAndLetters};
    caller_db_search_index::SearchIndexUpkeep m_partsUpkeep{m_db, caller_db_search_index::SearchIndex::TopicParts};
    std::filesystem::path m_path;
    bool m_open = false;
    bool m_oldTables = false;
    bool m_readOnly = false;
    bool m_created = false;
    bool m_damaged = false;
    bool m_searchIndexed = false;
    bool m_callerRowids = true; // CallerTableHasRowids, as the open found it
    std::function<bool()> m_searchStop;
    bool m_searchStopped = false;
    std::string m_callers;
    std::string m_numbers;
    std::string m_history;
    std::string m_lastError;
    int m_failureCode = 0; // the engine's code behind m_lastError
};
