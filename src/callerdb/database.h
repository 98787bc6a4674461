#pragma once
// CDatabase: the caller database as its users see it. All database work runs
// on one worker thread that the back end starts; the user-interface thread only
// builds requests (CDbMessageData), queues them and either waits for the answer
// while its event loop keeps running, or gets it later as a notification: the
// answer goes to the notification list and the notify window receives a posted
// command to fetch it.
//
// Three locks, never held together: the request queue's, the reply and
// notification lists', and the number-type map's.
//
// Number types are one map for the whole program: ids 1..3 are the ordinary
// types named by the settings "NumberType1".."NumberType3" (Private, Mobile,
// Office), id 4 is HD. A number whose type is not known reads as type 1.
#include "callerdb/caller_db_config.h"
#include "callerdb/caller_db_notification.h"
#include "callerdb/db_message_data.h"
#include "callerdb/number_type_kinds.h"
#include "callerdb/number_type_text.h"
#include "callerdb/write_journal.h"
#include "platform/event.h"
#include "platform/locks.h"
#include "platform/window.h"
#include "unit/line_caller_lookup.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace number_type_id {
inline constexpr std::int32_t kPrivate = 1;
inline constexpr std::int32_t kMobile = 2;
inline constexpr std::int32_t kOffice = 3;
inline constexpr std::int32_t kHd = 4;
} // namespace number_type_id

namespace caller_db_wait {
inline constexpr std::uint32_t kDefaultMs = 5000;
inline constexpr std::uint32_t kTelBookMs = 30000;
} // namespace caller_db_wait

// How a waiting asker lets the user-interface thread go on. Tests replace the
// pump to step a controlled tick instead of waiting for real.
struct CallerDbWaitServices {
    // Runs the calling thread's events for at most ms, or until done() is true.
    // Empty: the platform's event loop.
    std::function<void(std::uint32_t ms, const std::function<bool()>& done)> pump;
    // The main window's input is off while an asker waits; both may be empty.
    std::function<bool()> isInputEnabled;
    std::function<void(bool)> enableInput;
};

// One row of the phone-book search list: "name, first name" and the caller id.
struct TelBookListRow {
    std::string text;
    std::int32_t callerId = 0;
    bool operator==(const TelBookListRow&) const = default;
};

// One entry of the number-type menu of the caller editor.
struct NumberTypeMenuEntry {
    std::int32_t id = 0; // the menu command
    int itemValue = 0;   // the selected item value for the selected id, else the normal one
    int secondValue = 0;
    std::string name;
    bool operator==(const NumberTypeMenuEntry&) const = default;
};

// The rows a list request is answered with, each one "|"-joined text.
struct TextRowsPayload : CallerDbPayload {
    std::vector<std::string> rows;
};

// The rows of the call-history list ("start|start as text|number|name|duration|flags|caller id").
struct CallHistoryRows : TextRowsPayload {};

// Generic lists (request type 19) by subtype.
namespace db_generic_list {
inline constexpr std::int32_t kCallerHistory = 6;
inline constexpr std::int32_t kMessages = 11;
inline constexpr std::int32_t kAccounts = 12;
} // namespace db_generic_list

// The arguments of a caller's call history (type 19, subtype 6): the caller
// (below 0: every caller), the first day as a day count (0.0: no limit) and
// the most rows; answered with the rows of the call-history list.
struct CallerHistoryListArguments : CallHistoryRows {
    std::int32_t callerId = 0;
    double fromDays = 0.0;
    std::int32_t maxRows = 0;
};

// The arguments of a message list (type 19, subtype 11).
struct MessageListArguments : TextRowsPayload {
    std::int32_t value = 0;
    std::string text;
    std::int32_t value2 = 0;
    double fromDays = 0.0;
    std::int32_t value3 = 0;
};

// The numbers (and for some requests further texts) a request carries in its data block.
struct NumberListPayload : CallerDbPayload {
    CCallerInfo::NumberList parts;
    std::uint8_t flag = 0;
};

// The number-type map a request reads or fills.
struct NumberTypeMapPayload : CallerDbPayload {
    std::map<std::int32_t, std::string> map;
};

class CDatabase : public LineCallerDatabase, public ICallerDbNotificationSource, public NumberTypeKinds {
public:
    using NumberTypeMap = std::map<std::int32_t, std::string>;

    explicit CDatabase(CallerDbWaitServices waits = {});
    ~CDatabase() override;
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Back end: worker, state and configuration.
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    bool IsOpen() const override = 0;
    virtual bool IsConnectionLost() const = 0;
    virtual void ReloadInterface() = 0;
    virtual int GetKind() const = 0;
    virtual bool IsOtherKindConfigured(const CallerDbConfig& config, int index) const = 0;
    virtual bool CheckLocation(const CallerDbConfig& config, int index) const = 0;
    virtual bool HasConfigChanged(const CallerDbConfig& config, int index) const = 0;
    virtual void ApplyConfig(const CallerDbConfig& config, int index) = 0;
    virtual bool ApplyNumberTypes(const CallerDbConfig& config, int index, int mode) = 0;
    virtual int GetBackendValue() const = 0;

    // Writes the caller and marks it stored (state 4); false, and the record
    // unchanged, when the write did not succeed.
    virtual bool SaveCaller(CCallerInfo& record);

    // Handlers: run on the worker thread, write the answer into the request,
    // true on success.
    virtual bool HandleLookupCaller(CDbMessageData& request) = 0;
    virtual bool HandleWriteCaller(CDbMessageData& request) = 0;
    virtual bool HandleFillTelBook(CDbMessageData& request) = 0;
    virtual bool HandleFillCities(CDbMessageData& request) = 0;
    virtual bool HandleFillZipCodes(CDbMessageData& request) = 0;
    virtual bool HandleFillCountries(CDbMessageData& request) = 0;
    virtual bool HandleDeleteCaller(CDbMessageData& request) = 0;
    virtual bool HandleIsNumberInUse(CDbMessageData& request) = 0;
    virtual bool HandleLoadNumberTypes(CDbMessageData& request) = 0;
    virtual bool HandleFillCallHistory(CDbMessageData& request) = 0;
    virtual bool HandleWriteNumberTypes(CDbMessageData& request) = 0;
    virtual bool HandleWriteCallHistory(CDbMessageData& request) = 0;
    virtual bool HandleWriteCallBackStates(CDbMessageData& request) = 0;
    virtual bool HandleGetCityAndCountry(CDbMessageData& request) = 0;
    virtual bool HandleSetParam(CDbMessageData& request) = 0;
    virtual bool HandleNormalizeNumber(CDbMessageData& request) = 0;
    virtual bool HandleGenericList(CDbMessageData& request) = 0;

    // Operations (each false, or empty, at once while the database is not open).
    // Posts a look-up; the answer comes as a type 2 notification with the id.
    bool PostRequest(int subtype, std::string_view text, std::int32_t value, bool flag, int context,
                     std::int32_t& requestId);
    bool FindCallers(int subtype, std::string_view text, std::int32_t value, bool flag, int context,
                     CCallerInfo& record, std::list<CCallerInfo>& callers);
    bool FindCaller(int subtype, std::string_view text, std::int32_t value, bool flag, int context,
                    CCallerInfo& record);
    // True only when the write succeeded: the record then takes the caller id,
    // the numbers and the current number the database gave it, and state 4.
    bool WriteCallerSync(CCallerInfo& record);
    bool DeleteCaller(std::int32_t callerId);
    bool GetNumberOfRecord(std::int32_t numberId, std::string& number);
    // The phone-book search list: the rows are emptied first. False when the
    // search failed (the rows then stay empty: no list is the answer), with
    // the reason in why.
    virtual bool FillTelBookCombo(std::string_view searchText, std::vector<TelBookListRow>& rows, std::string& why);
    bool FillTelBookCombo(std::string_view searchText, std::vector<TelBookListRow>& rows)
    {
        std::string why;
        return FillTelBookCombo(searchText, rows, why);
    }
    // The city, ZIP and country choices (rows as the back end gives them); the
    // rows are emptied first. Cities: byAreaCode searches the area codes
    // instead of the names, value narrows the search (a country); ZIP codes:
    // exact asks for the whole code.
    virtual bool FillCityCombo(std::string_view searchText, std::int32_t value, bool byAreaCode, int flag,
                               std::vector<std::string>& rows);
    virtual bool FillZipCombo(std::string_view searchText, bool exact, std::vector<std::string>& rows);
    virtual bool FillCountryCombo(std::string_view searchText, std::int32_t value, int flag,
                                  std::vector<std::string>& rows);
    // True when some of the numbers belongs to another caller; those go to inUse.
    // A check that failed says false too: a window that stores by the answer
    // asks FindNumbersInUse, which tells the two apart.
    bool IsNumberInUse(const CCallerInfo::NumberList& numbers, std::int32_t callerId,
                       CCallerInfo::NumberList* inUse = nullptr);
    // The numbers that belong to callers other than callerId (empty: none),
    // or nothing when the check failed (why: GetLastError).
    std::optional<CCallerInfo::NumberList> FindNumbersInUse(const CCallerInfo::NumberList& numbers,
                                                            std::int32_t callerId);
    virtual bool ReloadNumberTypes();
    bool WriteNumberTypes(NumberTypeMapPayload& types);
    // Queues one call-history record; the answer comes as a type 12 notification,
    // which carries written (run by RunIfHistoryWritten once the record was
    // written). True when the record is in the back end's hands (the server
    // back end keeps it on disk until the server has it).
    virtual bool PostCallHistory(const CallHistoryRecord& record, std::function<void()> written = {});
    bool WriteCallHistory(const CallHistoryRecord& record, std::function<void()> written) override
    {
        return PostCallHistory(record, std::move(written));
    }
    // A line for the operator while the back end cannot serve (the server is
    // away and writes wait for it); empty when all is well.
    virtual std::string GetWaitingText() const { return {}; }
    bool WriteCallBackStates(const std::array<std::int32_t, 4>& values, const std::array<std::uint8_t, 5>& bytes);
    bool GetCityAndCountry(std::string_view number, std::int32_t value, std::string& city, std::string& country,
                           std::uint8_t& flag);
    int SetParam(std::int32_t value, CallerDbPayload* data);
    bool NormalizeNumber(std::string_view number, int context, std::int32_t value, std::string& normalised,
                         std::string& formatted);
    // Generic lists, answered as type 19 notifications whose data holds the
    // rows (TextRowsPayload); target goes with the answer as its value 2, so
    // the notify window knows whose list it is. A caller's call history from
    // a date (noDate: from the first) with at most maxRows rows:
    bool RequestGenericList(std::int32_t callerId, const platform::DateTime& from, bool noDate, std::int32_t maxRows,
                            std::int32_t target);
    bool RequestListType11(std::int32_t value, std::string_view text, std::int32_t value2,
                           const platform::DateTime& from, bool noDate, std::int32_t value3, std::int32_t target);
    bool RequestListType12(std::int32_t value, std::string_view text, std::int32_t target);
    // The call history, newest first, as a type 16 notification (CallHistoryRows).
    bool RequestCallHistory(std::string_view filter);
    // The same, waited for.
    bool FillCallHistory(std::string_view filter, std::vector<std::string>& rows);

    // The line's look-up and history (the unit layer's view of the database).
    void PostRequest(int kind, std::string_view number, std::int32_t callerId, int lineKind, int& requestId) override;

    // Reports: a notification for the notify window; the reply event is pulsed.
    virtual void ReportError(const std::string& text);
    virtual void ReportException(const std::exception* exception);
    virtual void ReportDisaster(const std::string& text);
    std::string GetLastError() const;

    // Mechanism.
    void SetNotifyTarget(platform::WindowHandle window, std::uint32_t commandId, int unitIndex);
    int GetUnitIndex() const { return m_unitIndex; }
    void SetUnitIndex(int index) { m_unitIndex = index; }
    // A waiting request goes to the head of the queue, any other to the tail; the
    // worker is woken only when the queue was empty (it always drains it), and
    // always for a null request.
    void QueueRequest(DbRequest request);
    // Call records a waiting list kept (an earlier run's among them): queued
    // in their order, to be written and struck off the list, each with its key.
    void QueueWaitingRecords(std::vector<JournalEntry> entries);
    // A call record as the worker writes it, with a fresh write key: what the
    // waiting list keeps until it is written.
    DbRequest MakeHistoryRequest(const CallHistoryRecord& record, std::function<void()> written);
    // Keeps the record on the list; false (and said) when it could not be
    // kept there and waits in memory only.
    bool KeepOnWaitingList(WriteJournal& journal, const CDbMessageData& request);
    // A record the database refused for its content (it would refuse it
    // again): put aside into the list's file of refused records, said; false
    // (and said) when that file could not take it, the record then staying
    // on the list. refuser names the database: "the server", "the file".
    bool SetAsideRefused(WriteJournal& journal, const CDbMessageData& request, std::string_view refuser);
    // Answers every waiting request in the queue as failed at once (the back
    // end cannot serve them now); the other requests keep their places.
    void RefuseWaitingRequests();
    // Answers a queued request as failed, unless its asker withdrew it.
    void Refuse(DbRequest request);
    // Puts a request back at the head of the queue (it keeps its place before the ones that came later).
    void QueueFirst(DbRequest request);
    bool PopRequest(DbRequest& request);
    bool Dispatch(CDbMessageData& request);
    void DeliverAnswer(DbRequest request);
    // Waits for the answer while the user-interface thread's events run; true
    // when it came in time. The request stays alive for twice the time (its
    // purge deadline), so a late answer still finds it.
    bool WaitForAnswer(CDbMessageData* request, std::uint32_t ms);
    void PurgeExpiredReplies();
    bool PopNotification(DbRequest& request);
    std::optional<CallerDbNotification> PopNotification() override;
    void NotifyState(bool open, std::int32_t value);
    std::int32_t GetStateValue() const { return m_stateValue; }
    void SetSearchFilter(bool includeOrdinary, bool includeHd);
    bool IncludesOrdinary() const { return m_includeOrdinary; }
    bool IncludesHd() const { return m_includeHd; }
    // On the worker, while it handles a request: whether any request waits
    // behind it, or one of the type.
    bool IsRequestQueued() const;
    bool IsRequestQueued(DbRequestType type) const;
    // On the worker, from a handler: the request in hand is not answered now
    // but goes back to the tail of the queue, behind every request that waits
    // (a long search gives way to a ringing line's look-up).
    void SetAsideRequestInHand() { m_setAside = true; }
    // On the worker, from a handler: the request in hand is not answered now
    // but handed to HoldRequest (a record to be tried again later).
    void HoldRequestInHand() { m_hold = true; }
    // Requests queued for the worker, and answers kept in the reply list.
    std::size_t GetQueuedCount() const;
    std::size_t GetReplyCount() const;
    // The worker's wake-up event.
    platform::Event& RequestEvent() { return m_requestEvent; }

    // Number types.
    int GetNumberTypeKind(std::int32_t typeId) const override;
    bool GetNumberTypeInfo(std::int32_t typeId, NumberTypeInfo& info) const;
    std::string GetNumberTypeName(std::int32_t typeId) const;
    std::int32_t FindNumberTypeIdByName(std::string_view name) const;
    bool FindNumberType(int kind, std::int32_t flags, std::int32_t extra, std::int32_t& id) const;
    bool CopyNumberTypes(NumberTypeMap& out) const;
    void SetNumberTypes(NumberTypeMap map);
    bool GetNumberTypeNames(CCallerInfo::NumberList& names, bool allKinds) const;
    bool FillNumberTypeList(std::int32_t selectedId, bool showHd, bool showExtended, int normalValue, int secondValue,
                            int selectedValue, std::vector<NumberTypeMenuEntry>& menu) const;
    // The fixed number types 1..4 with the given names.
    static NumberTypeMap MakeNumberTypes(const std::array<std::string, 4>& names);

    // Id of an asynchronous look-up: (tick << 8) | a counter shared by every database.
    static std::int32_t NextRequestId();

protected:
    // Runs the worker's side of one wake-up: every queued request is handled and answered.
    void ServeQueue();
    // Queues a waiting request, waits and purges; true when the answer came
    // and the work was done. A request not answered in time is withdrawn:
    // it never runs later (one the worker has in hand is answered to nobody).
    bool Ask(const DbRequest& request, std::uint32_t ms);
    // IsOpen(), telling the back end of a request it refuses (so that it can
    // try the server again at once).
    bool Usable();
    virtual void OnRefusedWhileClosed() {}
    // Takes a request a handler held (HoldRequestInHand); by default it goes
    // back to the tail of the queue.
    virtual void HoldRequest(DbRequest request);
    // A choice list: the request with the search text, answered with rows.
    bool AskForRows(const DbRequest& request, std::string_view searchText, std::vector<std::string>& rows);
    // Queues a generic list request (type 19) of the subtype.
    bool PostList(std::int32_t subtype, std::unique_ptr<TextRowsPayload> data, std::string_view text,
                  std::int32_t value, std::int32_t target);

private:
    void Notify(DbRequestType type, const std::string& text);
    void PumpFor(std::uint32_t ms, const std::function<bool()>& done);

    CallerDbWaitServices m_waits;
    platform::WindowHandle m_notifyWindow;
    std::uint32_t m_notifyCommand = 0;
    platform::Event m_replyEvent{false};
    platform::Event m_requestEvent{false};
    mutable platform::Mutex m_queueLock;
    std::deque<DbRequest> m_queue;
    bool m_setAside = false; // worker only
    bool m_hold = false;     // worker only
    mutable platform::Mutex m_listLock;
    std::list<DbRequest> m_replies;
    std::deque<DbRequest> m_notifications;
    mutable platform::Mutex m_typeLock;
    NumberTypeMap m_numberTypes;
    std::atomic<int> m_unitIndex{0};
    mutable platform::Mutex m_errorLock;
    std::string m_lastError;
    std::atomic<std::int32_t> m_stateValue{0};
    std::atomic<bool> m_includeOrdinary{true};
    std::atomic<bool> m_includeHd{false};
};
