#pragma once
// The caller database on an SQL server, as the access library keeps it: one
// connection, the library's own tables (created when missing, with their
// version in qx4_schema) and the statements that answer the library's exports.
// The SQL is the common part of PostgreSQL and Microsoft SQL Server; every
// value is a bound parameter. Each operation is one transaction: it commits
// on success and rolls back on failure, so a lost connection never leaves
// half a caller behind.
//
// Tables:
//   qx4_schema        version
//   qx4_counters      name, next_id (the ids of callers, numbers and history rows)
//   qx4_callers       caller_id, name, first_name (each with a key that
//                     only stations of earlier versions search: on
//                     PostgreSQL, capitals of A-Z for a new caller, and a
//                     caller saved again keeps the form its row has, the
//                     one the version that wrote it searches; elsewhere
//                     its letters' case folded, case_fold.h),
//                     street, zip, town, topic, gender, mood, value1, value2,
//                     date1, blocked_until, date3, date4, flag1, flag2, current_number
//   qx4_numbers       number_id, caller_id, number, number_key, type_id, type_text
//   qx4_history       history_id, caller_id, number, number_key, name, call_start,
//                     call_end, duration, flags, the record's other fields,
//                     entry_key (the key of the write that stored the row,
//                     unique; added when missing)
//   qx4_number_types  type_id, type_text ("name|kind|flags|extra")
//   qx4_area_codes    prefix, town, country, mobile (filled by the site)
//   qx4_write_keys    entry_key (the keys of history rows that earlier versions
//                     stored; made when missing, only read)
// On PostgreSQL a station adds the searches' indexes beside its own and the
// other stations' work (SearchIndexBuilder): folded names, numbers backwards,
// each topic's folded words and, with pg_trgm, the topics' trigrams.
// Caller ids start at 2: id 1 is the placeholder that lists leave out (a
// look-up finds it, and a save updates it, as in the file). On
// PostgreSQL every text column is TEXT (tables of earlier versions are
// widened when connecting), so the server stores any text the file stores.
#include "callerdb/phone_number_form.h"
#include "callerdb/sqlwrap/caller_server_indexes.h"
#include "callerdb/sqlwrap/odbc_connection.h"
#include "callerdb/sqlwrap/sql_wrapper_abi.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sqlwrap {

// One call-history record as the library stores it (the fields of the record
// text, the dates as day numbers).
struct HistoryRow {
    std::string number;
    std::int32_t callerId = 0;
    std::array<std::int32_t, 4> values3to6{};
    double start = 0;
    double end = 0;
    bool flag = false;
    std::array<std::int32_t, 3> values10to12{};
    std::string name;
    std::string field14;
    // Made by the writer; a row whose key the server has seen is not stored
    // again. It is kept on the stored row and goes with it.
    std::string key;
};

class CallerServerStore {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kConnectSeconds = 5;

    // The ODBC connection string of the five connection texts: server,
    // database, user, password and driver. A server text holding "=" is a
    // connection string of its own; otherwise it names the server for the
    // driver, or a data source when no driver is given.
    static std::string ConnectionString(const std::string& server, const std::string& database, const std::string& user,
                                        const std::string& password, const std::string& driver);
    // The dial characters of a number (digits, "+", "*", "#"): what look-ups compare.
    static std::string NumberKey(std::string_view number);
    // The non-empty pieces of a text between the separators.
    static Texts Split(std::string_view text, char separator);

    // Connects and makes the tables usable; false with LastError() otherwise.
    // The searches' indexes are not made here (see BuildSearchIndexesBeside).
    bool Connect(const std::string& connectionString);
    // After Connect: makes what the searches' indexes lack on a connection and
    // thread of their own while this connection serves requests; searches
    // use the indexes once they are made. The build ends with the store.
    void BuildSearchIndexesBeside();
    bool BuildingSearchIndexes() const { return m_indexBuilder.Building(); }
    // Before a search on a connection that builds nothing (another of the
    // process does): reads anew, now and then, which indexes the server
    // holds, so that the searches use those made since.
    void RefreshSearchIndexes();
    void Disconnect() { m_db.Disconnect(); }
    bool IsConnected() const { return m_db.IsConnected(); }
    bool IsAlive() { return m_db.IsAlive(); }
    // From any thread: a call blocked on a silent server fails at once (OdbcConnection::Abandon).
    void Abandon() { m_db.Abandon(); }
    const std::string& LastError() const { return m_error; }
    // What the server lacks that makes searches slow (its trigram index, or
    // indexes not made yet), and what that costs; empty when it lacks
    // nothing. Set by Connect.
    const std::string& SearchNote() const { return m_searchNote; }
    bool LostConnection() const { return m_db.LostConnection(); }
    bool RefusedContent() const { return m_db.RefusedContent(); }

    // The home location of the station's settings (the location texts of
    // parameter set 0, location_details.h): the country and area codes that
    // bring numbers into their international form for look-ups.
    void SetHomeLocation(const Texts& locationTexts);
    const HomeLocation& Home() const { return m_home; }
    // The callers with a number that is the asked one in any spelling
    // (SameNumberKeys with the home location), by id.
    int FindCallerIds(std::string_view number, IdList& ids);
    bool ReadCaller(std::int32_t callerId, CallerRecord& record);
    bool ReadCallerOfNumber(std::int32_t numberId, CallerRecord& record);
    bool WriteCaller(std::int32_t callerId, CallerRecord& record);
    // The caller's row and exactly its numbers (record.numbers, typeIds,
    // numberIds: the ids of new numbers go back there) in one transaction.
    bool WriteCallerWithNumbers(std::int32_t callerId, CallerRecord& record);
    bool DeleteCaller(std::int32_t callerId);
    bool WriteNumbers(std::int32_t callerId, const Texts& numbers, IntVector& typeIds, IntVector& numberIds);
    bool ReadNumbers(std::int32_t callerId, Texts& numbers);
    bool AddNumber(std::int32_t callerId, std::string_view number, std::int32_t typeId);
    bool DeleteNumbers(std::int32_t callerId);
    bool NumbersInUse(const Texts& numbers, std::int32_t callerId, Texts& inUse);
    bool WriteHistory(const HistoryRow& row);
    // Rows [start (day number), number, name, duration, flags, caller id],
    // newest first, at most maxRows; range is "from|until" in day numbers,
    // either may be empty. -1 on failure, else the count.
    int ListHistory(std::int32_t callerId, double since, int maxRows, std::string_view range, const RowSink& list);
    bool LastCallOf(std::string_view number, double& date);
    // Rows [caller id, name, first name]: callers whose name or first name
    // starts with a word, or who have a number ending with a word that is a
    // dial string, or (on PostgreSQL) whose topic holds every word as a
    // whole word; "*" and "?" in a word are wildcards ("*" alone lists
    // everyone); at most 101 rows, in the order of their folded names.
    void SearchPhoneBook(std::string_view text, const RowSink& list);
    // Up to so many callers of a number end or of the topic words a search
    // takes from their index and sorts by name (a few milliseconds for each
    // thousand; the server sorts four times as many of the topic words
    // itself); more stand so thick among all callers that reading them in
    // name order soon fills the list.
    static constexpr int kMostCandidates = 5000;
    void SetMostCandidates(int most) { m_mostCandidates = most; }
    int ReadNumberTypes(TypeMap& types);
    bool WriteNumberTypes(const TypeMap& types);
    // The town and country of the longest known prefix of the number: [town, country].
    bool AreaOf(std::string_view number, Texts& out, bool& mobile);

private:
    bool Fail();
    bool Finish(bool ok);
    bool CreateSchema();
    bool WidenTextColumns();
    void ReadSearchIndexes();
    // The statement of a phone-book search and its values: on PostgreSQL
    // (false when looking up the candidates of a part failed), and in the
    // SQL every server takes.
    bool PostgresSearch(const Texts& words, std::string& sql, std::vector<SqlValue>& values);
    std::string CommonSearch(const Texts& words, std::vector<SqlValue>& values) const;
    // The ids of the callers the query (of caller_id) finds, as an array
    // literal, or nothing when there are more than a search sorts.
    std::optional<std::string> FewCandidates(const std::string& sql, const std::vector<SqlValue>& values, bool& failed);
    // The same of the first callers in the list's order of those the query
    // (of caller_id, k1 and k2, the list's keys) finds, where it finds up to
    // four times as many.
    std::optional<std::string> FirstCandidates(const std::string& sql, const std::vector<SqlValue>& values,
                                               bool& failed);
    // Which of the searches' indexes are there and valid (made by some station).
    struct SearchIndexes {
        bool topicWords = false;
        bool topicTrigrams = false;
        bool fileOrder = false;
    };
    bool ValidSearchIndexes(SearchIndexes& valid);
    // Makes a piece of the tables that the probe (a query) finds missing;
    // false with the failure's reason after `failure` where it cannot.
    bool MakeWhereMissing(std::string_view probe, const std::function<bool()>& make, std::string_view failure);
    bool MakeWriteKeys();
    bool MakeHistoryKeys();
    // Parts of a transaction: nothing is committed or rolled back.
    bool PutCaller(std::int32_t& callerId, const CallerRecord& record);
    bool PutNumbers(std::int32_t callerId, const Texts& numbers, IntVector& typeIds, IntVector& numberIds);
    bool NextId(const char* counter, std::int32_t& id);
    bool LoadNumbers(CallerRecord& record);

    OdbcConnection m_db;
    std::string m_error;
    // The server is PostgreSQL: its texts are unbounded and topics are
    // searched by word (regular expressions); elsewhere the common SQL only.
    bool m_postgres = false;
    HomeLocation m_home;
    // The topics' trigram index is there (PostgreSQL with pg_trgm); set by
    // the index builder's thread too.
    std::atomic<bool> m_topicIndex = false;
    std::string m_searchNote;
    int m_mostCandidates = kMostCandidates;
    std::string m_connectionString;
    bool m_indexesWanted = false;
    std::chrono::steady_clock::time_point m_indexesRead;
    // Last: its thread, which sets m_topicIndex, ends first.
    SearchIndexBuilder m_indexBuilder{m_topicIndex};
};

} // namespace sqlwrap
