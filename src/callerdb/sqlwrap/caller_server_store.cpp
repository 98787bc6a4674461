/*
 * Keeps callers, their numbers, the call history, number types and area codes in the tables of an
 * SQL server. Connect comes first: it opens the one connection the requests share, learns whether
 * the server is PostgreSQL and prepares the tables. A request runs its statements and then ends
 * its transaction, with a commit or, through Fail, with a rollback that keeps the reason in
 * m_error. PutCaller, PutNumbers, LoadNumbers and NextId are steps that never commit, so that a
 * request can join several of them into one transaction that is stored whole or not at all.
 */
#include "callerdb/sqlwrap/caller_server_store.h"

#include "callerdb/sqlwrap/caller_server_expressions.h"

#include "callerdb/case_fold.h"
#include "callerdb/location_details.h"
#include "callerdb/phone_number_form.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace sqlwrap {

namespace {

// ReadCaller reads these columns by position, caller_id as 1 to current_number as 18: a column
// added or moved here shifts the numbers there.
constexpr std::string_view kCallerColumns =
    "caller_id, name, first_name, street, zip, town, topic, gender, mood, value1, value2, date1, blocked_until, "
    "date3, date4, flag1, flag2, current_number";

// Bounds the prefixes AreaOf asks for: a key of 15 characters is looked up by its first 12, 11,
// down to 1, and a longer stored prefix is never found.
constexpr int kLongestPrefix = 12;

// The moment 24 hours from now as a date of the tables: days since 30 December 1899, the time of
// day as the fraction. At noon UTC on 1 January 1900 it would give 2.5 + 1 = 3.5.
double TodayPlusOne()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto epoch = sys_days{1899y / December / 30};
    return duration<double, days::period>(now - epoch).count() + 1.0;
}

// Whether a caller's row holds its name keys folded (case_fold::SearchKey,
// by the server's Folded): the form the version before this one wrote and
// searches; a caller of that version's saved again keeps it, so that its
// stations go on finding it. A key that is also its name in capitals of A-Z
// tells nothing. Read from the row before the update.
std::string KeysFolded()
{
    const auto folded = [](const std::string& key, const std::string& name) {
        return "(" + key + " <> translate(" + name +
               ", 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') AND " + key + " = " + Folded(name) + ")";
    };
    // One telling key is enough for the row: PutCaller then writes both keys in the same form,
    // even where the other key alone would leave it open.
    return "(" + folded("name_key", "name") + " OR " + folded("first_name_key", "first_name") + ")";
}

// The name keys a caller's row keeps: on PostgreSQL those of a new caller in
// the form earlier versions wrote and still search (capitals of A-Z only),
// since this version searches the names themselves (SearchPhoneBook);
// elsewhere folded, as the search there compares them.
std::vector<SqlValue> CallerValues(const CallerRecord& record, bool earlierKeys)
{
    const auto key = [&](const std::string& text) {
        return earlierKeys ? UpperKey(text) : case_fold::SearchKey(text);
    };
    // The order is that of the placeholders in both statements of PutCaller, which also counts on
    // the two keys standing second and fourth when it inserts further values between them.
    return {record.name,   key(record.name), record.firstName, key(record.firstName), record.street,
            record.zip,    record.town,      record.topic,     record.gender,         record.mood,
            record.value1, record.value2,    record.date1,     record.blockedUntil,   record.date3,
            record.date4,  record.flag1,     record.flag2,     record.number};
}

} // namespace

// Builds the connection string from the settings. Server "desk" with database "calls" and no
// driver gives DSN=desk;DATABASE=calls, as long as ConnectionValue has nothing to quote in them.
std::string CallerServerStore::ConnectionString(const std::string& server, const std::string& database,
                                                const std::string& user, const std::string& password,
                                                const std::string& driver)
{
    std::string text;
    // The unit's settings window keeps its network library there ("net=..."):
    // that names no driver.
    const bool namesDriver = !driver.empty() && driver.rfind("net=", 0) != 0;
    // A server text with "=" in it is a ready connection string: it is taken as it stands, and a
    // driver given beside it is not used.
    if (server.find('=') != std::string::npos)
        text = server;
    else if (namesDriver)
        text = "DRIVER=" + ConnectionValue(driver) + ";SERVER=" + ConnectionValue(server);
    else
        text = "DSN=" + ConnectionValue(server);
    const auto add = [&](const char* key, const std::string& value) {
        // An empty setting adds no key at all, so it does not override with an empty value what
        // the data source or the ready string says.
        if (value.empty())
            return;
        // A ready string may already end with a semicolon; a second one is not added.
        if (!text.empty() && text.back() != ';')
            text += ';';
        text += std::string(key) + "=" + ConnectionValue(value);
    };
    add("DATABASE", database);
    add("UID", user);
    add("PWD", password);
    return text;
}

// Empty parts are dropped: "a  b " split at spaces gives "a" and "b", and a text of separators
// only gives no parts, which SearchPhoneBook takes as nothing to search.
Texts CallerServerStore::Split(std::string_view text, char separator)
{
    Texts parts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start)
            parts.emplace_back(text.substr(start, stop - start));
        // Without a further separator this lies past the end of the text, which ends the loop.
        start = stop + 1;
    }
    return parts;
}

// The dial key of a number: its digits and + * # in their order, so "+49 (30) 12-34" becomes
// "+493012" followed by "34". It is stored as number_key and computed again for look-ups, so a
// change here would part the stored rows from the searches. A text without such characters has an
// empty key.
std::string CallerServerStore::NumberKey(std::string_view number)
{
    std::string key;
    for (const char c : number)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#')
            key.push_back(c);
    return key;
}

void CallerServerStore::SetHomeLocation(const Texts& locationTexts)
{
    // The codes as the settings window keeps them, or as a person typed them.
    const auto text = [&](std::size_t index) {
        // A list shorter than expected gives an empty code instead of a read past its end.
        return index < locationTexts.size() ? std::string_view(locationTexts[index]) : std::string_view();
    };
    m_home = HomeLocationOf(text(LocationDetails::kCountryCode), text(LocationDetails::kAreaCode));
}

// Ends a failed request. The result is false in every case, so a method can return it directly,
// and "Fail() ? 0 : -1" in the methods that count comes out as -1.
bool CallerServerStore::Fail()
{
    // Taken before the rollback, which is itself a call on the connection and could replace the
    // reason.
    m_error = m_db.LastError();
    m_db.Rollback();
    // Drivers do not always say that the server went away: a failure on a
    // link that no longer answers counts as a lost connection.
    if (m_db.IsConnected() && !m_db.LostConnection() && !m_db.IsAlive())
        m_db.MarkLost();
    return false;
}

// Ends a request whose steps gave ok: a commit that fails counts as a failed request too, and is
// rolled back with its reason kept.
bool CallerServerStore::Finish(bool ok)
{
    if (ok && m_db.Commit())
        return true;
    return Fail();
}

bool CallerServerStore::Connect(const std::string& connectionString)
{
    m_error.clear();
    if (!m_db.Connect(connectionString, kConnectSeconds)) {
        m_error = m_db.LastError();
        return false;
    }
    m_postgres = m_db.IsPostgres();
    // What was known of an earlier server is forgotten first: ReadSearchIndexes leaves these
    // values as they are when it cannot read the catalog, and they must not describe another
    // database.
    m_topicIndex = false;
    m_searchNote.clear();
    m_indexesWanted = false;
    // A build for another server or database ends.
    if (m_indexBuilder.ConnectionString() != connectionString)
        m_indexBuilder.Stop();
    m_connectionString = connectionString;
    if (CreateSchema() && (!m_postgres || WidenTextColumns())) {
        if (m_postgres)
            ReadSearchIndexes();
        return true;
    }
    // Without its tables the connection is of no use to the requests, so it is closed and not left
    // half prepared.
    m_db.Disconnect();
    return false;
}

void CallerServerStore::ReadSearchIndexes()
{
    // A catalog that cannot be read leaves the searches as they are without
    // the indexes they would use: slower, not wrong.
    m_indexesRead = std::chrono::steady_clock::now();
    const std::optional<SearchIndexState> state = ReadSearchIndexState(m_db);
    // The read has nothing to store; the rollback ends its transaction, also after a failure, and
    // the error is cleared so that it is not taken for that of a later request.
    m_db.Rollback();
    m_db.ClearError();
    if (!state)
        return;
    m_topicIndex = state->topicIndex;
    m_searchNote = SearchIndexNote(*state);
    m_indexesWanted = SearchIndexesWanted(*state);
}

// Looks again whether the wanted indexes have appeared, for example by another station's work. It
// stops asking once none is wanted, and waits while this station's own build runs.
void CallerServerStore::RefreshSearchIndexes()
{
    // Counted from the start of the last attempt, failed or not: after a read at second 100 a call
    // at 104 returns at once and one at 105 reads again.
    constexpr auto kEvery = std::chrono::seconds(5);
    const auto now = std::chrono::steady_clock::now();
    if (!m_postgres || !m_indexesWanted || m_indexBuilder.Building() || !IsConnected() || now - m_indexesRead < kEvery)
        return;
    ReadSearchIndexes();
}

// The builder gets the connection string and not m_db, so the requests keep their connection to
// themselves. Before a successful read of the indexes nothing is wanted and nothing starts.
void CallerServerStore::BuildSearchIndexesBeside()
{
    if (m_postgres && m_indexesWanted && IsConnected())
        m_indexBuilder.Start(m_connectionString);
}

// Draws the next id of a counter: one that stands at 7 goes to 8 and gives 7. The update comes
// first because it locks the row until the transaction ends; reading first would let two stations
// draw the same id. A counter without a row gives false.
bool CallerServerStore::NextId(const char* counter, std::int32_t& id)
{
    OdbcStatement bump(m_db, "UPDATE qx4_counters SET next_id = next_id + 1 WHERE name = ?");
    if (!bump.Execute({std::string(counter)}))
        return false;
    OdbcStatement read(m_db, "SELECT next_id - 1 FROM qx4_counters WHERE name = ?");
    if (!read.Execute({std::string(counter)}) || !read.Fetch())
        return false;
    id = read.Int(1);
    return true;
}

// Returns how many callers have the number, or -1 on failure.
int CallerServerStore::FindCallerIds(std::string_view number, IdList& ids)
{
    ids.clear();
    // Every spelling of the number that the file finds. A stored number whose
    // look-up key is among the keys has the dial key (number_key) of that key:
    // the rows of those dial keys are read through their index and kept when
    // their look-up key is among the keys.
    const std::vector<std::string> keys = SameNumberKeys(number, m_home);
    if (keys.empty())
        return 0;
    std::string marks;
    std::vector<SqlValue> dialKeys;
    for (const std::string& key : keys) {
        marks += marks.empty() ? "?" : ", ?";
        // Two look-up keys may share a dial key; the repeated value in the IN list does no harm.
        dialKeys.emplace_back(NumberKey(key));
    }
    // Every caller of the number, as in the file: only the lists leave out
    // the placeholder id 1.
    OdbcStatement query(m_db, "SELECT caller_id, number FROM qx4_numbers WHERE number_key IN (" + marks + ")");
    if (!query.Execute(dialKeys))
        return Fail() ? 0 : -1;
    // A set, since a caller may have the number in several spellings: each id is handed over once,
    // in ascending order.
    std::set<std::int32_t> found;
    while (query.Fetch()) {
        const std::int32_t id = query.Int(1);
        if (std::ranges::find(keys, NumberLookupKey(query.Text(2))) != keys.end())
            found.insert(id);
    }
    if (query.Failed())
        return Fail() ? 0 : -1;
    m_db.Commit();
    ids.assign(found.begin(), found.end());
    return static_cast<int>(ids.size());
}

// Fills four lists that run in step, index i of each describing the same number. Needs
// record.callerId set, and leaves ending the transaction to the method that calls it.
bool CallerServerStore::LoadNumbers(CallerRecord& record)
{
    OdbcStatement numbers(m_db, "SELECT number_id, number, type_id, type_text FROM qx4_numbers WHERE caller_id = ? "
                                "ORDER BY number_id");
    if (!numbers.Execute({record.callerId}))
        return false;
    record.numbers.clear();
    record.numberTypes.clear();
    record.numberIds.clear();
    record.typeIds.clear();
    while (numbers.Fetch()) {
        record.numberIds.push_back(numbers.Int(1));
        record.numbers.push_back(numbers.Text(2));
        record.typeIds.push_back(numbers.Int(3));
        record.numberTypes.push_back(numbers.Text(4));
    }
    return !numbers.Failed();
}

bool CallerServerStore::ReadCaller(std::int32_t callerId, CallerRecord& record)
{
    OdbcStatement query(m_db, "SELECT " + std::string(kCallerColumns) + " FROM qx4_callers WHERE caller_id = ?");
    if (!query.Execute({callerId}))
        return Fail();
    // No such caller is not a failure: the result is true and only state 0 tells it, while the
    // other fields keep what they held. Whoever calls this has to look at state.
    if (!query.Fetch()) {
        record.state = 0;
        return query.Failed() ? Fail() : Finish(true);
    }
    record.callerId = query.Int(1);
    record.name = query.Text(2);
    record.firstName = query.Text(3);
    record.street = query.Text(4);
    record.zip = query.Text(5);
    record.town = query.Text(6);
    record.topic = query.Text(7);
    record.gender = query.Int(8);
    record.mood = query.Int(9);
    record.value1 = query.Int(10);
    record.value2 = query.Int(11);
    record.date1 = query.Number(12);
    record.blockedUntil = query.Number(13);
    record.date3 = query.Number(14);
    record.date4 = query.Number(15);
    record.flag1 = query.Int(16);
    record.flag2 = query.Int(17);
    record.number = query.Text(18);
    record.state = 4;
    // The numbers are read before the transaction ends. If that fails, the record is already
    // partly filled, so it counts only when the result is true.
    if (query.Failed() || !LoadNumbers(record))
        return Fail();
    return Finish(true);
}

bool CallerServerStore::ReadCallerOfNumber(std::int32_t numberId, CallerRecord& record)
{
    OdbcStatement query(m_db, "SELECT caller_id, number FROM qx4_numbers WHERE number_id = ?");
    if (!query.Execute({numberId}))
        return Fail();
    if (!query.Fetch()) {
        record.state = 0;
        return query.Failed() ? Fail() : Finish(true);
    }
    const std::int32_t callerId = query.Int(1);
    const std::string number = query.Text(2);
    // This ends the transaction, so the number was copied out of its row beforehand.
    if (!ReadCaller(callerId, record))
        return false;
    // ReadCaller has put the caller's current_number here; the number that was asked for takes its
    // place.
    if (record.state != 0)
        record.number = number;
    return true;
}

bool CallerServerStore::WriteCaller(std::int32_t callerId, CallerRecord& record)
{
    if (!Finish(PutCaller(callerId, record)))
        return false;
    // PutCaller may have replaced callerId with a fresh id. The record learns it only after the
    // commit, so it never names a caller that was rolled back.
    record.callerId = callerId;
    return true;
}

bool CallerServerStore::WriteCallerWithNumbers(std::int32_t callerId, CallerRecord& record)
{
    // PutCaller has to run first: the numbers are filed under the id it leaves in callerId, which
    // for a new caller exists only then.
    if (!Finish(PutCaller(callerId, record) && PutNumbers(callerId, record.numbers, record.typeIds, record.numberIds)))
        return false;
    record.callerId = callerId;
    return true;
}

bool CallerServerStore::PutCaller(std::int32_t& callerId, const CallerRecord& record)
{
    std::vector<SqlValue> values = CallerValues(record, m_postgres);
    bool ok = true;
    // Stays 0 when the id is 0 or less and no update is tried, so the insert below serves new
    // callers and vanished ones alike.
    long changed = 0;
    // A caller of any id the file would update (a look-up by number finds
    // the placeholder too) is updated, not stored again under a new id.
    if (callerId > 0) {
        std::vector<SqlValue> updated = values;
        std::string keys = "name_key = ?, first_name = ?, first_name_key = ?";
        if (m_postgres) {
            // Each key folded (SearchKey), then in capitals of A-Z (UpperKey).
            updated.insert(updated.begin() + 1, case_fold::SearchKey(record.name));
            // Position 4 counts the value just inserted. The list now begins name, folded key,
            // capitals key, first name, folded key, capitals key, street: the order of the
            // placeholders with their THEN and ELSE values.
            updated.insert(updated.begin() + 4, case_fold::SearchKey(record.firstName));
            const std::string folded = KeysFolded();
            keys = "name_key = CASE WHEN " + folded +
                   " THEN ? ELSE ? END, first_name = ?, first_name_key = CASE WHEN " + folded + " THEN ? ELSE ? END";
        }
        OdbcStatement update(m_db, "UPDATE qx4_callers SET name = ?, " + keys +
                                       ", street = ?, zip = ?, town = ?, topic = ?, gender = ?, mood = ?, value1 = ?, "
                                       "value2 = ?, date1 = ?, blocked_until = ?, date3 = ?, date4 = ?, flag1 = ?, "
                                       "flag2 = ?, current_number = ? WHERE caller_id = ?");
        updated.emplace_back(callerId);
        ok = update.Execute(updated);
        changed = update.RowsChanged();
    }
    if (ok && changed == 0) {
        // A new caller, or one another program deleted meanwhile: a fresh id.
        ok = NextId("caller", callerId);
        // The id goes last, as in the update: appended, no value moves.
        values.emplace_back(callerId);
        OdbcStatement insert(m_db, "INSERT INTO qx4_callers (name, name_key, first_name, first_name_key, "
                                   "street, zip, town, topic, gender, mood, value1, value2, date1, blocked_until, "
                                   "date3, date4, flag1, flag2, current_number, caller_id) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ok = ok && insert.Execute(values);
    }
    return ok;
}

// Both deletes share a transaction, so no numbers stay behind without their caller. Numbers filed
// under an id that has no caller row are removed as well, though the result is then false with a
// reason.
bool CallerServerStore::DeleteCaller(std::int32_t callerId)
{
    OdbcStatement callers(m_db, "DELETE FROM qx4_callers WHERE caller_id = ?");
    OdbcStatement numbers(m_db, "DELETE FROM qx4_numbers WHERE caller_id = ?");
    const bool ok = callers.Execute({callerId}) && numbers.Execute({callerId});
    const bool existed = ok && callers.RowsChanged() > 0;
    if (!Finish(ok))
        return false;
    if (!existed)
        m_error = "No caller has the id " + std::to_string(callerId) + ".";
    return existed;
}

bool CallerServerStore::WriteNumbers(std::int32_t callerId, const Texts& numbers, IntVector& typeIds,
                                     IntVector& numberIds)
{
    return Finish(PutNumbers(callerId, numbers, typeIds, numberIds));
}

// Makes the caller's stored numbers equal to the list. With rows 5 and 6 stored and two numbers
// given with the ids 6 and 0, the first updates row 6, the second is inserted under a fresh id and
// row 5 is deleted. An empty list deletes them all.
bool CallerServerStore::PutNumbers(std::int32_t callerId, const Texts& numbers, IntVector& typeIds,
                                   IntVector& numberIds)
{
    std::set<std::int32_t> stored;
    OdbcStatement existing(m_db, "SELECT number_id FROM qx4_numbers WHERE caller_id = ?");
    if (!existing.Execute({callerId}))
        return false;
    while (existing.Fetch())
        stored.insert(existing.Int(1));
    if (existing.Failed())
        return false;
    // The lists may be shorter than the numbers; they are filled up so that index i is valid in
    // each. A missing type becomes 1.
    if (numberIds.size() < numbers.size())
        numberIds.resize(numbers.size(), 0);
    if (typeIds.size() < numbers.size())
        typeIds.resize(numbers.size(), 1);
    bool ok = true;
    std::set<std::int32_t> kept;
    for (std::size_t i = 0; ok && i < numbers.size(); ++i) {
        const std::string key = NumberKey(numbers[i]);
        // An id counts only if it is a row of this caller, so another caller's row is never
        // overwritten. An id given twice updates its row once; the second number gets a row of its
        // own.
        if (stored.contains(numberIds[i]) && !kept.contains(numberIds[i])) {
            OdbcStatement update(m_db, "UPDATE qx4_numbers SET number = ?, number_key = ?, type_id = ? "
                                       "WHERE number_id = ?");
            const std::vector<SqlValue> values{numbers[i], key, typeIds[i], numberIds[i]};
            ok = update.Execute(values);
        } else {
            std::int32_t id = 0;
            ok = NextId("number", id);
            const std::vector<SqlValue> values{id, callerId, numbers[i], key, typeIds[i]};
            OdbcStatement insert(m_db, "INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, type_id, "
                                       "type_text) VALUES (?, ?, ?, ?, ?, '')");
            ok = ok && insert.Execute(values);
            // Handed back, so that the next write of the same list updates this row instead of
            // inserting it again.
            numberIds[i] = id;
        }
        kept.insert(numberIds[i]);
    }
    // What the list no longer names goes last, and only if every write before it succeeded.
    for (const std::int32_t id : stored) {
        if (!ok || kept.contains(id))
            continue;
        OdbcStatement remove(m_db, "DELETE FROM qx4_numbers WHERE number_id = ?");
        ok = remove.Execute({id});
    }
    return ok;
}

bool CallerServerStore::ReadNumbers(std::int32_t callerId, Texts& numbers)
{
    CallerRecord record;
    record.callerId = callerId;
    if (!LoadNumbers(record))
        return Fail();
    numbers = record.numbers;
    return Finish(true);
}

bool CallerServerStore::AddNumber(std::int32_t callerId, std::string_view number, std::int32_t typeId)
{
    std::int32_t id = 0;
    OdbcStatement insert(m_db, "INSERT INTO qx4_numbers (number_id, caller_id, number, number_key, type_id, "
                               "type_text) VALUES (?, ?, ?, ?, ?, '')");
    // The && also sets the order: NextId fills id before the values of the insert are read from
    // it.
    return Finish(NextId("number", id) &&
                  insert.Execute({id, callerId, std::string(number), NumberKey(number), typeId}));
}

bool CallerServerStore::DeleteNumbers(std::int32_t callerId)
{
    OdbcStatement remove(m_db, "DELETE FROM qx4_numbers WHERE caller_id = ?");
    return Finish(remove.Execute({callerId}));
}

bool CallerServerStore::NumbersInUse(const Texts& numbers, std::int32_t callerId, Texts& inUse)
{
    inUse.clear();
    for (const std::string& number : numbers) {
        const std::string key = NumberKey(number);
        // Numbers without any dial character share the empty key and would all seem to be in use
        // by one another.
        if (key.empty())
            continue;
        OdbcStatement query(m_db, "SELECT caller_id FROM qx4_numbers WHERE number_key = ? AND caller_id <> ?");
        // For a caller not yet stored, -1 excludes no caller with a positive id. The comparison is
        // by dial key alone: "+4930" and "030" count as different numbers here, unlike in
        // FindCallerIds.
        if (!query.Execute({key, callerId > 0 ? callerId : -1}))
            return Fail();
        if (query.Fetch())
            inUse.push_back(number);
        if (query.Failed())
            return Fail();
    }
    return Finish(true);
}

bool CallerServerStore::WriteHistory(const HistoryRow& row)
{
    // Sent again after its answer was lost: stored already (by this version,
    // or by an earlier one), nothing to do.
    const auto stored = [&] {
        // Three answers: stored, not stored, or nothing when the question itself failed, which
        // must not be taken for "not stored".
        OdbcStatement seen(m_db, "SELECT (SELECT COUNT(*) FROM qx4_history WHERE entry_key = ?) + "
                                 "(SELECT COUNT(*) FROM qx4_write_keys WHERE entry_key = ?)");
        return seen.Execute({row.key, row.key}) && seen.Fetch() ? std::optional<bool>(seen.Int(1) > 0) : std::nullopt;
    };
    if (!row.key.empty()) {
        const std::optional<bool> known = stored();
        if (!known)
            return Fail();
        if (*known)
            return Finish(true);
    }
    std::int32_t id = 0;
    // Dates count in days, so the difference times 86400 is in seconds: 0.5 to 0.501 gives 86.4,
    // rounded to 86. A missing start or end (NaN) gives 0, and an end before the start is raised
    // to 0 in the insert.
    const int duration = !std::isnan(row.start) && !std::isnan(row.end)
                             ? static_cast<int>(std::lround((row.end - row.start) * 86400.0))
                             : 0;
    // An empty key is stored as NULL, because the unique index would let an empty text in only
    // once.
    OdbcStatement insert(m_db, "INSERT INTO qx4_history (history_id, caller_id, number, number_key, name, call_start, "
                               "call_end, duration, flags, value3, value4, value5, value6, value10, value11, value12, "
                               "field14, entry_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "NULLIF(?, ''))");
    const bool ok = NextId("history", id) &&
                    insert.Execute({id, row.callerId, row.number, NumberKey(row.number), row.name, row.start, row.end,
                                    std::max(duration, 0), row.flag ? 128 : 0, row.values3to6[0], row.values3to6[1],
                                    row.values3to6[2], row.values3to6[3], row.values10to12[0], row.values10to12[1],
                                    row.values10to12[2], row.field14, row.key});
    if (Finish(ok))
        return true;
    // Two sendings at the same moment meet at the key's unique index: the one
    // refused there finds the record stored.
    if (!row.key.empty() && m_db.RefusedContent() && !m_db.LostConnection() && stored().value_or(false)) {
        // Finish has already rolled back the refused insert, so the look-up ran in a transaction
        // of its own, ended here. The reason Fail noted is dropped, since the record is there.
        m_db.Commit();
        m_error.clear();
        return true;
    }
    return false;
}

int CallerServerStore::ListHistory(std::int32_t callerId, double since, int maxRows, std::string_view range,
                                   const RowSink& list)
{
    // The range is "from|until", either side may be empty: "45000|" has no upper bound of its own,
    // and a text without a bar is a lower bound only.
    const std::size_t bar = range.find('|');
    const auto bound = [](std::string_view text) {
        return text.empty() ? std::nan("") : std::strtod(std::string(text).c_str(), nullptr);
    };
    const double from = bound(range.substr(0, bar));
    const double until = bar == std::string_view::npos ? std::nan("") : bound(range.substr(bar + 1));
    // The later of the two lower bounds holds. NaN is tested before std::max, which would not sort
    // it out; with neither bound given, -1e9 lies before any date.
    const double lowest = std::isnan(from) ? (since > 0 ? since : -1e9) : std::max(from, since);
    // Calls that start more than a day from now are left out (a clock set wrong).
    const double highest = std::isnan(until) ? TodayPlusOne() : std::min(until, TodayPlusOne());
    // The id is bound twice: a negative one lists the calls of all callers. Calls that start at
    // the same moment come with the higher history_id first.
    OdbcStatement query(m_db, "SELECT call_start, number, name, duration, flags, caller_id FROM qx4_history "
                              "WHERE (? < 0 OR caller_id = ?) AND call_start >= ? AND call_start <= ? "
                              "ORDER BY call_start DESC, history_id DESC");
    if (!query.Execute({callerId, callerId, lowest, highest}))
        return Fail() ? 0 : -1;
    int rows = 0;
    // The limit is tested before the fetch, so no row beyond it is read. Rows count even when the
    // sink takes none.
    while (rows < maxRows && query.Fetch()) {
        char start[32];
        std::snprintf(start, sizeof start, "%.9f", query.Number(1));
        const Texts fields{start,
                           query.Text(2),
                           query.Text(3),
                           std::to_string(query.Int(4)),
                           std::to_string(query.Int(5)),
                           std::to_string(query.Int(6))};
        if (list.add != nullptr)
            list.add(list.context, fields);
        ++rows;
    }
    if (query.Failed())
        return Fail() ? 0 : -1;
    m_db.Commit();
    return rows;
}

bool CallerServerStore::LastCallOf(std::string_view number, double& date)
{
    // None found is no failure: the reason of an earlier request is not said again.
    m_error.clear();
    OdbcStatement query(m_db, "SELECT MAX(call_start) FROM qx4_history WHERE number_key = ?");
    if (!query.Execute({NumberKey(number)}))
        return Fail();
    // MAX over no rows still gives one row, holding NULL: a fetched row alone does not mean a call
    // was found, so the result rests on the date not being NaN.
    const bool found = query.Fetch();
    date = found ? query.Number(1) : std::nan("");
    if (query.Failed())
        return Fail();
    m_db.Commit();
    return !std::isnan(date);
}

int CallerServerStore::ReadNumberTypes(TypeMap& types)
{
    types.clear();
    OdbcStatement query(m_db, "SELECT type_id, type_text FROM qx4_number_types ORDER BY type_id");
    if (!query.Execute())
        return Fail() ? 0 : -1;
    while (query.Fetch())
        types[query.Int(1)] = query.Text(2);
    if (query.Failed())
        return Fail() ? 0 : -1;
    m_db.Commit();
    return static_cast<int>(types.size());
}

// Replaces the whole list in one transaction: if an insert fails, the old list stays. An empty map
// leaves no types.
bool CallerServerStore::WriteNumberTypes(const TypeMap& types)
{
    bool ok = m_db.Run("DELETE FROM qx4_number_types");
    for (const auto& [id, text] : types) {
        OdbcStatement insert(m_db, "INSERT INTO qx4_number_types (type_id, type_text) VALUES (?, ?)");
        ok = ok && insert.Execute({id, text});
    }
    return Finish(ok);
}

// Finds the longest stored prefix of the number: with "+49" and "+4930" stored, "+49 30 1234" gets
// the town of "+4930". When none matches, out and mobile stay untouched.
bool CallerServerStore::AreaOf(std::string_view number, Texts& out, bool& mobile)
{
    // None found is no failure: the reason of an earlier request is not said again.
    m_error.clear();
    const std::string key = NumberKey(number);
    // Also keeps the IN list below from being empty, which is no valid SQL.
    if (key.empty())
        return false;
    std::string where;
    std::vector<SqlValue> prefixes;
    for (std::size_t length = std::min<std::size_t>(key.size(), kLongestPrefix); length > 0; --length) {
        where += where.empty() ? "?" : ", ?";
        prefixes.emplace_back(key.substr(0, length));
    }
    OdbcStatement query(m_db,
                        "SELECT prefix, town, country, mobile FROM qx4_area_codes WHERE prefix IN (" + where + ")");
    if (!query.Execute(prefixes))
        return Fail();
    std::string best;
    while (query.Fetch()) {
        std::string prefix = query.Text(1);
        // The rows come in no set order, so a shorter prefix may follow a longer one and must not
        // replace it.
        if (prefix.size() <= best.size())
            continue;
        best = std::move(prefix);
        out = {query.Text(2), query.Text(3)};
        mobile = query.Int(4) != 0;
    }
    if (query.Failed())
        return Fail();
    m_db.Commit();
    return !best.empty();
}

} // namespace sqlwrap
