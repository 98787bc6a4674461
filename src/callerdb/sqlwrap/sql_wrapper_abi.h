#pragma once
// The boundary between the caller database's server back end and its access
// library (libqx4sqlwrap.so, built beside the program). The library is loaded
// at run time and called only through the exports listed here; both sides are
// built from this header with the same compiler and standard library, so the
// structures are plain C++ types.
//
// Text is UTF-8. Dates are day numbers (days since 30 December 1899, the time
// as the fraction); a date that is not set is NaN. Every export takes the
// database index first (except the few that say otherwise): one connection per
// index, each used by one thread at a time.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sqlwrap {

using Texts = std::vector<std::string>;
using IdList = std::vector<std::int32_t>;
using IntVector = std::vector<std::int32_t>;
// Number type id -> "name|kind|flags|extra".
using TypeMap = std::map<std::int32_t, std::string>;

// A caller as the library reads and writes it. state 0: nothing was read.
struct CallerRecord {
    std::int32_t state = 0;
    std::int32_t callerId = 0;
    std::string name;
    std::string firstName;
    std::string street;
    std::string zip;
    std::string town;
    std::string topic;
    std::int32_t gender = 0;
    std::int32_t mood = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    double date1 = 0;
    double blockedUntil = 0;
    double date3 = 0;
    double date4 = 0;
    std::int32_t flag1 = 0;
    std::int32_t flag2 = 0;
    std::string number; // the current number
    Texts numbers;
    Texts numberTypes; // the type text of each number
    IntVector typeIds;
    IntVector numberIds;
};

// Where a list export puts its rows (in place of a list control): each row's
// fields in the order the export documents.
struct RowSink {
    void* context = nullptr;
    void (*add)(void* context, const Texts& fields) = nullptr;
};

// The message callback: (owner, kind, code, text); kind 0 is an error, a code
// above 10 means the connection is lost.
using MessageHandler = int (*)(void* owner, int kind, int code, const char* text);

// Message codes.
inline constexpr int kCodeStatement = 1;       // a statement failed; the connection is fine
inline constexpr int kCodeRefused = 2;         // the server refused the values (SQLSTATE 22xxx, 23xxx)
inline constexpr int kCodeSchema = 5;          // the database's tables cannot be used
inline constexpr int kCodeConnectionLost = 20; // the server went away

} // namespace sqlwrap

// X(name, return type, parameter list): every export of the library, in the
// order the loader checks them. A library that lacks any of them is not used.
#define QX4_SQLWRAP_EXPORTS(X)                                                                                         \
    X(InitAssemblyResolve, void, ())                                                                                   \
    X(CreateSqlObject, bool, ())                                                                                       \
    X(DestroySqlObject, void, ())                                                                                      \
    X(IsDatabaseDisaster, bool, ())                                                                                    \
    X(InitMsgHandler, void, (int db, void* owner, sqlwrap::MessageHandler handler))                                    \
    X(SqlServerConnectionTest, bool,                                                                                   \
      (const char* server, const char* database, const char* user, const char* password, const char* netlib,           \
       sqlwrap::Texts* message))                                                                                       \
    X(ConnectSqlServer, int,                                                                                           \
      (int db, const char* server, const char* database, const char* user, const char* password, const char* netlib))  \
    X(DisconnectServer, void, (int db))                                                                                \
    X(AbandonConnection, void, (int db))                                                                               \
    X(IsDatabaseOpen, bool, (int db))                                                                                  \
    X(SetParam, void, (int db, int number, const sqlwrap::Texts* values))                                              \
    X(TestSqlServerConnection, bool, (int db))                                                                         \
    X(GetIdFromPhoneNumber, int, (int db, const char* number, int flag, int lineKind, sqlwrap::IdList** ids))          \
    X(GetPhoneNumbersFromId, int, (int db, std::int32_t callerId, sqlwrap::Texts* numbers))                            \
    X(AddNewPhoneNumber, bool, (int db, std::int32_t callerId, const char* number, std::int32_t typeId))               \
    X(WritePhoneNumbersForId, bool,                                                                                    \
      (int db, std::int32_t callerId, const sqlwrap::Texts* numbers, sqlwrap::IntVector* typeIds,                      \
       sqlwrap::IntVector* numberIds))                                                                                 \
    X(DeletePhoneNumbersForId, bool, (int db, std::int32_t callerId))                                                  \
    X(IsPhoneNumberInUse, void, (int db, const char* numbers, std::int32_t callerId, sqlwrap::Texts* inUse))           \
    X(GetCityNameFromId, bool, (int db, std::int32_t id, bool withCountry, sqlwrap::Texts* out))                       \
    X(GetAreaCodeStringFromCityId, bool, (int db, std::int32_t cityId, sqlwrap::Texts* out))                           \
    X(GetCallerInfoFromId, bool, (int db, std::int32_t callerId, sqlwrap::CallerRecord* record))                       \
    X(GetCallerInfoFromPhnId, bool, (int db, std::int32_t numberId, sqlwrap::CallerRecord* record))                    \
    X(WriteOrAddCallerInfo, bool, (int db, std::int32_t callerId, sqlwrap::CallerRecord* record))                      \
    X(DeleteCallerInfoFromId, bool, (int db, std::int32_t callerId))                                                   \
    X(WriteCallHistoryForId, bool,                                                                                     \
      (int db, const char* number, int callerId, int f3, int f4, int f5, int f6, const char* start, const char* end,   \
       bool flag, int f10, int f11, int f12, const char* name, const char* f14))                                       \
    X(SetWriteKey, void, (int db, const char* key))                                                                    \
    X(WriteCallBackListStates, bool,                                                                                   \
      (int db, int v1, int v2, int v3, int v4, bool b1, bool b2, bool b3, bool b4, bool b5, std::int16_t* out1,        \
       std::int16_t* out2))                                                                                            \
    X(FillTelBookCtrlBySearchString, void, (int db, const char* text, const sqlwrap::RowSink* list))                   \
    X(FillCityNameCtrlBySearchString, void,                                                                            \
      (int db, const char* text, int value, bool withZip, const sqlwrap::RowSink* list, bool flag))                    \
    X(FillZipCtrlBySearchString, void, (int db, const char* text, const sqlwrap::RowSink* list, bool flag))            \
    X(FillCountryNameCtrlBySearchString, void,                                                                         \
      (int db, const char* text, int value, const sqlwrap::RowSink* list, bool flag))                                  \
    X(GetPhoneTypes, int, (int db, sqlwrap::TypeMap* types, bool all))                                                 \
    X(WritePhoneTypes, bool, (int db, const sqlwrap::TypeMap* types))                                                  \
    X(GetCityAndCountryNameFromPhoneNumber, bool,                                                                      \
      (int db, const char* number, int value, sqlwrap::Texts* out, bool* mobile))                                      \
    X(GetNormedAndFormattedPhoneNumber, bool,                                                                          \
      (int db, const char* number, int value1, int value2, sqlwrap::Texts* out))                                       \
    X(FillCallHistoryListCtrl, int,                                                                                    \
      (int db, std::int32_t callerId, double startDate, int maxRows, const sqlwrap::RowSink* list, int flag,           \
       const char* filter))                                                                                            \
    X(GetLastCallerInfoFromPhoneNumber, bool, (int db, const char* number, int a, int b, double* date))                \
    X(FillSocialMediaMsgListCtrl, int,                                                                                 \
      (int db, int a, const char* text, int b, double date, int c, const sqlwrap::RowSink* list))                      \
    X(FillSocialMediaAccountsCtrl, int, (int db, int value, const char* text, const sqlwrap::RowSink* list))           \
    X(FillGenericListCtrl, int, (int db, int subtype, void* data, const sqlwrap::RowSink* list))                       \
    X(UrlEncode, int, (int mode, const char* text, char* out, int size, int flags))                                    \
    X(DecodeEscapedAscii, int, (int mode, const char* text, char* out, int size))                                      \
    X(CleanupList, void, (sqlwrap::IdList * list))                                                                     \
    X(CleanupVector, void, (sqlwrap::IntVector * vector))                                                              \
    X(CleanupMap, void, (sqlwrap::TypeMap * map))
