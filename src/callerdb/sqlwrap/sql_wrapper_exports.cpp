// The exports of the access library: each finds the connection of its database
// index, runs one operation of the store and reports a failure through the
// message handler the back end registered (a lost connection with a code
// above 10, so that the back end reconnects).
#include "callerdb/sqlwrap/caller_server_store.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// Runs each database export the same way: Hold finds or creates the connection of the index and
// locks it, Ready turns the call away while the server is not connected, one method of the store
// does the work, and Reported sends a failure to the registered handler. The exports test their
// pointer arguments before Ready, so a null argument ends a call quietly instead of being reported
// as a lost connection. All indexes share one table under its own lock, while each connection has
// a lock, a store, a handler and a pending write key. A few exports work on text alone or return a
// fixed result, and these touch no connection.
#define QX4_SQLWRAP_DECLARE(name, result, parameters)                                                                  \
    extern "C" __attribute__((visibility("default"))) result name parameters;
// Expands the list once as C declarations with default visibility, so that the loader finds the
// names unmangled. The definitions below take their linkage from these declarations and must match
// them in parameter types.
QX4_SQLWRAP_EXPORTS(QX4_SQLWRAP_DECLARE)
#undef QX4_SQLWRAP_DECLARE

namespace {

using namespace sqlwrap;

// Everything one database index owns. The store and the handler can be used only after Hold has
// taken the lock; AbandonConnection and the flag read in AnotherBuilds are the two exceptions.
struct Connection {
    std::mutex lock; // two back ends of one index take turns
    CallerServerStore store;
    void* owner = nullptr;
    MessageHandler handler = nullptr;
    // Set by SetWriteKey and taken out by the next WriteCallHistoryForId on the same index.
    std::string writeKey; // for the next history row
};

std::mutex g_lock; // guards the table, not the connections (one thread each)
// A bare pointer, created on first use and freed only by DestroySqlObject, so the process ending
// does not by itself close the connections.
std::map<int, std::unique_ptr<Connection>>* g_connections = nullptr;

// Finds the entry of an index or creates an unconnected one, so any number is accepted as an
// index. The reference stays valid after the table's lock is released, because entries are held by
// pointer and leave the table only in DestroySqlObject.
Connection& ConnectionOf(int db)
{
    std::lock_guard lock(g_lock);
    if (g_connections == nullptr)
        g_connections = new std::map<int, std::unique_ptr<Connection>>();
    auto& slot = (*g_connections)[db];
    if (!slot)
        slot = std::make_unique<Connection>();
    return *slot;
}

// Carries the lock together with the connection it guards. The caller must keep it in a named
// variable: a discarded result of Hold would unlock at the end of that same statement.
struct Held {
    std::unique_lock<std::mutex> lock;
    Connection& connection;
};

Held Hold(int db)
{
    // The table's lock is already released when this returns, before the wait for the connection
    // begins. A long statement on one index therefore does not hold up another index, nor
    // AbandonConnection on the same one. Keep this order: AnotherBuilds takes the table's lock
    // while a connection is held, so waiting the other way round could deadlock.
    Connection& connection = ConnectionOf(db);
    return {std::unique_lock(connection.lock), connection};
}

std::string Text(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null becomes an empty text here
    // and the exports can pass their arguments on unchecked.
    return text == nullptr ? std::string() : std::string(text);
}

// Passes a failure of the store on to the back end.
template <class Result>
Result Reported(Connection& connection, Result result, bool failed)
{
    // A failure for which the store has no error text is not reported; the back end then sees only
    // the return value. The handler runs while the calling export still holds the connection, so
    // it must not call an export that locks the same index.
    if (failed && connection.handler != nullptr && !connection.store.LastError().empty()) {
        const CallerServerStore& store = connection.store;
        // A lost connection is tested first, so it wins over refused values when both are set, and
        // only this case gives a code above 10.
        const int code = store.LostConnection()   ? kCodeConnectionLost
                         : store.RefusedContent() ? kCodeRefused
                                                  : kCodeStatement;
        connection.handler(connection.owner, 0, code, store.LastError().c_str());
    }
    return result;
}

// Whether a connection other than this one builds the searches' indexes
// (its store's flag is read without its lock).
bool AnotherBuilds(const Connection& self)
{
    // Keeps the table from changing during the walk. The caller already holds its own connection,
    // which is allowed because no code here waits for a connection while holding this lock.
    std::lock_guard lock(g_lock);
    return g_connections != nullptr && std::ranges::any_of(*g_connections, [&](const auto& entry) {
               return entry.second.get() != &self && entry.second->store.BuildingSearchIndexes();
           });
}

// The gate in front of the store for exports that need the server. It reports the missing
// connection itself, so its callers simply return their failure value and do not go through
// Reported.
bool Ready(Connection& connection)
{
    if (connection.store.IsConnected())
        return true;
    if (connection.handler != nullptr)
        connection.handler(connection.owner, 0, kCodeConnectionLost, "The caller database server is not connected.");
    return false;
}

// "YYYY-MM-DD HH:MM:SS" (the time optional) as a day number; NaN when it is no such date.
double DayNumber(const char* text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Three fields are enough, and parts of the time that are missing stay 0. An empty text makes
    // sscanf return a negative value, which fails this test as well.
    if (text == nullptr || std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) < 3)
        return std::nan("");
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // The calendar check refuses days that fit the pattern but do not exist, such as 2023-02-30.
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nan("");
    // Both dates are counted in whole days before the time is added as a fraction: 2024-01-01
    // 18:00:00 gives 45292 days plus 64800 / 86400, which is 45292.75.
    const auto days = (sys_days{date} - sys_days{1899y / December / 30}).count();
    return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

} // namespace

void InitAssemblyResolve() {}

// Creates the entry of index 0 without connecting it. Entries of other indexes appear at their
// first use.
bool CreateSqlObject()
{
    ConnectionOf(0);
    return true;
}

// Ends every connection of the process at once. References handed out by ConnectionOf die here, so
// no export may still be running on any index. A later call starts a new table, in which handlers
// have to be registered again.
void DestroySqlObject()
{
    std::lock_guard lock(g_lock);
    delete g_connections;
    g_connections = nullptr;
}

bool IsDatabaseDisaster()
{
    return false;
}

void InitMsgHandler(int db, void* owner, MessageHandler handler)
{
    // Owner and handler change together under the lock, so a report cannot pair the old owner with
    // the new handler. A null handler turns reporting off.
    const Held held = Hold(db);
    Connection& connection = held.connection;
    connection.owner = owner;
    connection.handler = handler;
}

bool SqlServerConnectionTest(const char* server, const char* database, const char* user, const char* password,
                             const char* netlib, Texts* message)
{
    // The probe lives outside the table and ends with this function, so the test disturbs no
    // station's connection and needs no lock. It has no handler either: its error reaches the
    // caller only through the message texts.
    CallerServerStore probe;
    const bool ok = probe.Connect(
        CallerServerStore::ConnectionString(Text(server), Text(database), Text(user), Text(password), Text(netlib)));
    // What makes the server's searches slow follows as a second text.
    if (message != nullptr)
        *message = {ok ? std::string("The connection to the caller database works.") : probe.LastError()};
    if (message != nullptr && ok && !probe.SearchNote().empty())
        message->push_back(probe.SearchNote());
    return ok;
}

// From the back end's watchdog while another thread is blocked in a call on
// this connection: its lock is not taken.
void AbandonConnection(int db)
{
    // Only the table's lock is taken, and only briefly. Going through Hold would wait for the very
    // call that is to be given up.
    ConnectionOf(db).store.Abandon();
}

int ConnectSqlServer(int db, const char* server, const char* database, const char* user, const char* password,
                     const char* netlib)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    const bool ok = connection.store.Connect(
        CallerServerStore::ConnectionString(Text(server), Text(database), Text(user), Text(password), Text(netlib)));
    // A failed connect is reported with the schema code whatever its cause, so it stays below the
    // codes that mean a lost connection; the text carries the detail.
    if (!ok && connection.handler != nullptr)
        connection.handler(connection.owner, 0, kCodeSchema, connection.store.LastError().c_str());
    // A station's connection; the connection test's (SqlServerConnectionTest)
    // builds nothing, nor one beside another of the process that builds (the
    // searches' connection beside the requests').
    if (ok && !AnotherBuilds(connection))
        connection.store.BuildSearchIndexesBeside();
    // Zero means success here, unlike the exports that return a bool.
    return ok ? 0 : -1;
}

void DisconnectServer(int)
{
    // Connections stay open between requests; the back end's worker ends them
    // by connecting anew or through DestroySqlObject.
}

bool IsDatabaseOpen(int db)
{
    const Held held = Hold(db);
    return held.connection.store.IsConnected();
}

void SetParam(int db, int number, const Texts* values)
{
    // Set 0 is the station's location; the other sets change nothing here.
    if (number != 0 || values == nullptr)
        return;
    // No connection is needed, so the location can be set before the first connect.
    const Held held = Hold(db);
    held.connection.store.SetHomeLocation(*values);
}

bool TestSqlServerConnection(int db)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    // The store is asked whether the server still answers only when it holds a connection at all.
    return connection.store.IsConnected() && connection.store.IsAlive();
}

int GetIdFromPhoneNumber(int db, const char* number, int, int, IdList** ids)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    // On this early return the caller's pointer is left as it was. Past it a new list is always
    // handed over, even when the search fails, and the caller must free it with CleanupList.
    if (ids == nullptr || !Ready(connection))
        return 0;
    *ids = new IdList();
    const int count = connection.store.FindCallerIds(Text(number), **ids);
    // A failed search is returned as its negative count, while 0 means that nothing was found or
    // the search could not be started.
    return Reported(connection, count, count < 0);
}

int GetPhoneNumbersFromId(int db, std::int32_t callerId, Texts* numbers)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (numbers == nullptr || !Ready(connection))
        return 0;
    const bool ok = connection.store.ReadNumbers(callerId, *numbers);
    // A caller without numbers and a failed read both return 0; only the report to the handler
    // tells them apart.
    return Reported(connection, ok ? static_cast<int>(numbers->size()) : 0, !ok);
}

bool AddNewPhoneNumber(int db, std::int32_t callerId, const char* number, std::int32_t typeId)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (!Ready(connection))
        return false;
    const bool ok = connection.store.AddNumber(callerId, Text(number), typeId);
    return Reported(connection, ok, !ok);
}

bool WritePhoneNumbersForId(int db, std::int32_t callerId, const Texts* numbers, IntVector* typeIds,
                            IntVector* numberIds)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (numbers == nullptr || typeIds == nullptr || numberIds == nullptr || !Ready(connection))
        return false;
    const bool ok = connection.store.WriteNumbers(callerId, *numbers, *typeIds, *numberIds);
    return Reported(connection, ok, !ok);
}

bool DeletePhoneNumbersForId(int db, std::int32_t callerId)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (!Ready(connection))
        return false;
    const bool ok = connection.store.DeleteNumbers(callerId);
    return Reported(connection, ok, !ok);
}

void IsPhoneNumberInUse(int db, const char* numbers, std::int32_t callerId, Texts* inUse)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (inUse == nullptr)
        return;
    // Cleared before the connection is checked, so that a caller without a connection sees an
    // empty list and not the result of an earlier call.
    inUse->clear();
    if (!Ready(connection))
        return;
    // The numbers arrive in one text separated by bars: "123|456" is checked as two numbers.
    const bool ok = connection.store.NumbersInUse(CallerServerStore::Split(Text(numbers), '|'), callerId, *inUse);
    Reported(connection, ok, !ok);
}

// The library keeps no table of towns by id: these find nothing.
bool GetCityNameFromId(int, std::int32_t, bool, Texts*)
{
    return false;
}

bool GetAreaCodeStringFromCityId(int, std::int32_t, Texts*)
{
    return false;
}

bool GetCallerInfoFromId(int db, std::int32_t callerId, CallerRecord* record)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (record == nullptr || !Ready(connection))
        return false;
    const bool ok = connection.store.ReadCaller(callerId, *record);
    return Reported(connection, ok, !ok);
}

bool GetCallerInfoFromPhnId(int db, std::int32_t numberId, CallerRecord* record)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (record == nullptr || !Ready(connection))
        return false;
    const bool ok = connection.store.ReadCallerOfNumber(numberId, *record);
    return Reported(connection, ok, !ok);
}

// The caller with exactly its numbers, in one transaction: saved whole or not at all.
bool WriteOrAddCallerInfo(int db, std::int32_t callerId, CallerRecord* record)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (record == nullptr || !Ready(connection))
        return false;
    const bool ok = connection.store.WriteCallerWithNumbers(callerId, *record);
    return Reported(connection, ok, !ok);
}

bool DeleteCallerInfoFromId(int db, std::int32_t callerId)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (!Ready(connection))
        return false;
    const bool ok = connection.store.DeleteCaller(callerId);
    // Only a lost connection is reported here. Any other failed delete is told by the return value
    // alone.
    return Reported(connection, ok, !ok && connection.store.LostConnection());
}

bool WriteCallHistoryForId(int db, const char* number, int callerId, int f3, int f4, int f5, int f6, const char* start,
                           const char* end, bool flag, int f10, int f11, int f12, const char* name, const char* f14)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    HistoryRow row;
    // Taken before Ready can return. Otherwise the key of a row that was never written would stay
    // behind and be attached to the next call's row.
    row.key = std::exchange(connection.writeKey, {}); // for this row only, written or not
    if (!Ready(connection))
        return false;
    row.number = Text(number);
    row.callerId = callerId;
    row.values3to6 = {f3, f4, f5, f6};
    // A start or end that cannot be read becomes NaN, the mark for a date that is not set, and
    // does not stop the row from being written.
    row.start = DayNumber(start);
    row.end = DayNumber(end);
    row.flag = flag;
    row.values10to12 = {f10, f11, f12};
    row.name = Text(name);
    row.field14 = Text(f14);
    const bool ok = connection.store.WriteHistory(row);
    return Reported(connection, ok, !ok);
}

void SetWriteKey(int db, const char* key)
{
    const Held held = Hold(db);
    held.connection.writeKey = Text(key);
}

// Call-back lists are not kept by this library.
bool WriteCallBackListStates(int, int, int, int, int, bool, bool, bool, bool, bool, std::int16_t* out1,
                             std::int16_t* out2)
{
    if (out1 != nullptr)
        *out1 = 0;
    if (out2 != nullptr)
        *out2 = 0;
    return false;
}

void FillTelBookCtrlBySearchString(int db, const char* text, const RowSink* list)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (list == nullptr || !Ready(connection))
        return;
    // Must come before the search, which is to work with the refreshed indexes.
    connection.store.RefreshSearchIndexes();
    connection.store.SearchPhoneBook(Text(text), *list);
    // The outcome is read from the store's error text, since the export returns nothing; the 0
    // only fills the result parameter.
    Reported(connection, 0, !connection.store.LastError().empty());
}

void FillCityNameCtrlBySearchString(int, const char*, int, bool, const RowSink*, bool) {}

void FillZipCtrlBySearchString(int, const char*, const RowSink*, bool) {}

void FillCountryNameCtrlBySearchString(int, const char*, int, const RowSink*, bool) {}

int GetPhoneTypes(int db, TypeMap* types, bool)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (types == nullptr || !Ready(connection))
        return 0;
    const int count = connection.store.ReadNumberTypes(*types);
    // A negative count means the read failed, and it is both reported and returned.
    return Reported(connection, count, count < 0);
}

bool WritePhoneTypes(int db, const TypeMap* types)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (types == nullptr || !Ready(connection))
        return false;
    const bool ok = connection.store.WriteNumberTypes(*types);
    return Reported(connection, ok, !ok);
}

bool GetCityAndCountryNameFromPhoneNumber(int db, const char* number, int, Texts* out, bool* mobile)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (out == nullptr || !Ready(connection))
        return false;
    bool isMobile = false;
    const bool found = connection.store.AreaOf(Text(number), *out, isMobile);
    // An area that was not found never counts as mobile, whatever the store left in the variable.
    // When the call ends before the lookup, the caller's flag is not written.
    if (mobile != nullptr)
        *mobile = found && isMobile;
    // Finding no area is an ordinary answer. It becomes a report only if the store also has an
    // error text.
    return Reported(connection, found, !found && !connection.store.LastError().empty());
}

// Works on the text alone, so it needs neither a lock nor a connection. The output receives two
// texts, the search key and then the trimmed number; a blank number still fills both but returns
// false.
bool GetNormedAndFormattedPhoneNumber(int, const char* number, int, int, Texts* out)
{
    if (out == nullptr)
        return false;
    std::string formatted = Text(number);
    const std::size_t first = formatted.find_first_not_of(" \t");
    const std::size_t last = formatted.find_last_not_of(" \t");
    // Only the ends are trimmed: for " 12 34 " first is 1 and last is 5, so five characters from
    // position 1 give "12 34". A text of blanks alone has no first position and becomes empty.
    formatted = first == std::string::npos ? std::string() : formatted.substr(first, last - first + 1);
    *out = {CallerServerStore::NumberKey(formatted), formatted};
    return !formatted.empty();
}

int FillCallHistoryListCtrl(int db, std::int32_t callerId, double startDate, int maxRows, const RowSink* list, int,
                            const char* filter)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (list == nullptr || maxRows <= 0 || !Ready(connection))
        return 0;
    const int rows = connection.store.ListHistory(callerId, startDate, maxRows, Text(filter), *list);
    // Returns 1 for a list that was read, even one without rows, and 0 for a failure; the number
    // of rows is not passed on.
    return Reported(connection, rows < 0 ? 0 : 1, rows < 0);
}

bool GetLastCallerInfoFromPhoneNumber(int db, const char* number, int, int, double* date)
{
    const Held held = Hold(db);
    Connection& connection = held.connection;
    if (date == nullptr || !Ready(connection))
        return false;
    const bool found = connection.store.LastCallOf(Text(number), *date);
    // As with the area lookup, a number without an earlier call is no error, and only an error
    // text of the store leads to a report.
    return Reported(connection, found, !found && !connection.store.LastError().empty());
}

// Social media and the generic lists have no tables in this library.
int FillSocialMediaMsgListCtrl(int, int, const char*, int, double, int, const RowSink*)
{
    return 0;
}

int FillSocialMediaAccountsCtrl(int, int, const char*, const RowSink*)
{
    return 0;
}

int FillGenericListCtrl(int, int, void*, const RowSink*)
{
    return 0;
}

int UrlEncode(int, const char* text, char* out, int size, int)
{
    if (text == nullptr || out == nullptr || size < 1)
        return 0;
    static constexpr char kHex[] = "0123456789ABCDEF";
    int written = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // The unsigned value is needed because isalnum is undefined for negative characters, which
        // the bytes of non-ASCII UTF-8 would be where char is signed.
        const auto byte = static_cast<unsigned char>(*c);
        const bool plain = std::isalnum(byte) != 0 || std::strchr("-_.~", byte) != nullptr;
        const int need = plain ? 1 : 3;
        // Leaves room for the final zero and never splits an escape: with a size of 4 one escaped
        // space just fits, with a size of 3 the result is empty. Text that does not fit is dropped
        // without an error.
        if (written + need >= size)
            break;
        if (plain) {
            out[written++] = static_cast<char>(byte);
        } else {
            out[written++] = '%';
            // The high half comes first, so a space, byte 0x20, is written as %20.
            out[written++] = kHex[byte >> 4U];
            out[written++] = kHex[byte & 0x0FU];
        }
    }
    out[written] = '\0';
    return written;
}

int DecodeEscapedAscii(int, const char* text, char* out, int size)
{
    if (text == nullptr || out == nullptr || size < 1)
        return 0;
    int written = 0;
    for (const char* c = text; *c != '\0' && written + 1 < size; ++c) {
        unsigned value = 0;
        // The digits are tested from left to right, so a text that ends right after the percent
        // sign is not read past its zero. A percent sign without two hex digits is copied as it
        // stands.
        if (*c == '%' && std::isxdigit(static_cast<unsigned char>(c[1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(c[2])) != 0 && std::sscanf(c + 1, "%2x", &value) == 1) {
            // "%41" becomes the single byte 'A'. "%00" puts a zero byte inside the result, and
            // then only the returned count gives the full length.
            out[written++] = static_cast<char>(value);
            // Skips the two digits; the loop's own step passes the percent sign.
            c += 2;
        } else {
            out[written++] = *c;
        }
    }
    out[written] = '\0';
    return written;
}

// Frees the list object itself, as it was allocated in GetIdFromPhoneNumber; the caller must not
// use the pointer afterwards. Null is allowed.
void CleanupList(IdList* list)
{
    delete list;
}

void CleanupVector(IntVector* vector)
{
    // The swap releases the memory inside the library, which clear() would not have to do. The
    // vector object still belongs to the caller and can be used again, unlike a list given to
    // CleanupList.
    if (vector != nullptr)
        IntVector().swap(*vector);
}

void CleanupMap(TypeMap* map)
{
    // The entries move into a temporary and are freed with it, leaving the caller an empty map.
    if (map != nullptr)
        TypeMap().swap(*map);
}
