// CDatabase: the request queue, the delivery of answers, the pumped wait, the
// purge of late replies, the notifications and the number-type map.
#include "callerdb/database.h"

#include "app/message_pump_wait.h"
#include "callerdb/call_history_text.h"
#include "platform/format.h"
#include "platform/tick.h"
#include "unit/ascii_compare.h"
#include "util/tick_math.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

namespace {

// The tick is read again at least this often while a wait runs the event loop.
constexpr std::uint32_t kPumpSliceMs = 10;

// Looks only at the 4-bit groups that start at the given shifts; a difference elsewhere is
// ignored. With shifts 0, 4 and 12, 0x1234 and 0x1F34 agree, because only bits 8 to 11 differ.
bool GroupsAgree(std::int32_t a, std::int32_t b, std::initializer_list<int> shifts)
{
    return std::all_of(shifts.begin(), shifts.end(),
                       [&](int shift) { return ((a >> shift) & 0xF) == ((b >> shift) & 0xF); });
}

} // namespace

CDatabase::CDatabase(CallerDbWaitServices waits) : m_waits(std::move(waits)) {}

// Does not stop the worker. The back end's part of the object is already destroyed when this runs,
// and its handlers with it, so the worker must have ended before.
CDatabase::~CDatabase() = default;

void CDatabase::SetNotifyTarget(platform::WindowHandle window, std::uint32_t commandId, int unitIndex)
{
    // The window and the command change under the lock DeliverAnswer reads them with, so a command
    // is not posted to the window of another target.
    platform::MutexLock lock(m_listLock);
    m_notifyWindow = std::move(window);
    m_notifyCommand = commandId;
    m_unitIndex = unitIndex;
}

void CDatabase::QueueWaitingRecords(std::vector<JournalEntry> entries)
{
    // A record is on the lists read once (a list taken over leaves out the
    // keys of the list that takes it); the database knows by its key whether
    // it was written before.
    for (JournalEntry& entry : entries) {
        DbRequest request = MakeDbRequest(DbRequestType::WriteCallHistory);
        request->m_text = std::move(entry.text);
        // The key from the list goes along instead of a fresh one, since a new key would make a
        // record written earlier look like a new one.
        request->m_writeKey = std::move(entry.key);
        QueueRequest(std::move(request));
    }
}

// Only builds the request; the caller has to keep it on a list or queue it. The key is made once
// here, so each later attempt with this request carries the same one.
DbRequest CDatabase::MakeHistoryRequest(const CallHistoryRecord& record, std::function<void()> written)
{
    DbRequest request = MakeDbRequest(DbRequestType::WriteCallHistory);
    request->m_text = FormatCallHistoryText(record);
    AttachWhenWritten(*request, std::move(written));
    request->m_writeKey = MakeWriteKey();
    return request;
}

bool CDatabase::KeepOnWaitingList(WriteJournal& journal, const CDbMessageData& request)
{
    if (journal.Add({request.m_writeKey, request.m_text}))
        return true;
    ReportError(platform::Format("A call-history record could not be kept in \"%s\": it waits in memory only.",
                                 journal.Path().string()));
    return false;
}

bool CDatabase::SetAsideRefused(WriteJournal& journal, const CDbMessageData& request, std::string_view refuser)
{
    const std::string refused = journal.RefusedPath().string();
    if (!journal.SetAside({request.m_writeKey, request.m_text})) {
        ReportError(platform::Format("A call-history record %s refused could not be put into \"%s\": it stays on the "
                                     "list of waiting records.",
                                     refuser, refused));
        return false;
    }
    ReportError(
        platform::Format("A call-history record %s refused for its content is kept in \"%s\".", refuser, refused));
    return true;
}

// Sets no event: ServeQueue calls this from inside its loop and goes on popping until the queue is
// empty.
void CDatabase::HoldRequest(DbRequest request)
{
    platform::MutexLock lock(m_queueLock);
    m_queue.push_back(std::move(request));
}

// Waiting requests are pushed to the head one by one, so the latest comes first: with A and B
// queued, waiting W1 and then W2 give W2, W1, A, B.
void CDatabase::QueueRequest(DbRequest request)
{
    bool wake = !request;
    if (request) {
        platform::MutexLock lock(m_queueLock);
        // Read before the push and under the same lock. A queue that was not empty needs no event,
        // because ServeQueue pops until nothing is left.
        wake = m_queue.empty();
        if (request->IsWaiting())
            m_queue.push_front(std::move(request));
        else
            m_queue.push_back(std::move(request));
    }
    if (wake)
        m_requestEvent.Set();
}

// True says that an entry was taken, not that it holds a request: the entry itself may be null,
// which ServeQueue checks.
bool CDatabase::PopRequest(DbRequest& request)
{
    platform::MutexLock lock(m_queueLock);
    if (m_queue.empty())
        return false;
    request = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

bool CDatabase::IsRequestQueued() const
{
    // The request in hand was popped before its handler ran, so it is not counted here.
    platform::MutexLock lock(m_queueLock);
    return !m_queue.empty();
}

bool CDatabase::IsRequestQueued(DbRequestType type) const
{
    platform::MutexLock lock(m_queueLock);
    return std::any_of(m_queue.begin(), m_queue.end(), [type](const DbRequest& request) {
        return request && request->m_type == static_cast<std::int32_t>(type);
    });
}

std::size_t CDatabase::GetQueuedCount() const
{
    platform::MutexLock lock(m_queueLock);
    return m_queue.size();
}

std::size_t CDatabase::GetReplyCount() const
{
    platform::MutexLock lock(m_listLock);
    return m_replies.size();
}

bool CDatabase::Dispatch(CDbMessageData& request)
{
    switch (static_cast<DbRequestType>(request.m_type)) {
    case DbRequestType::LookupCaller:
        return HandleLookupCaller(request);
    case DbRequestType::WriteCaller:
        return HandleWriteCaller(request);
    case DbRequestType::FillTelBook:
        return HandleFillTelBook(request);
    case DbRequestType::FillCities:
        return HandleFillCities(request);
    case DbRequestType::FillZipCodes:
        return HandleFillZipCodes(request);
    case DbRequestType::FillCountries:
        return HandleFillCountries(request);
    case DbRequestType::DeleteCaller:
        return HandleDeleteCaller(request);
    case DbRequestType::IsNumberInUse:
        return HandleIsNumberInUse(request);
    case DbRequestType::LoadNumberTypes:
        return HandleLoadNumberTypes(request);
    case DbRequestType::WriteNumberTypes:
        return HandleWriteNumberTypes(request);
    case DbRequestType::WriteCallHistory:
        return HandleWriteCallHistory(request);
    case DbRequestType::WriteCallBackStates:
        return HandleWriteCallBackStates(request);
    case DbRequestType::GetCityAndCountry:
        return HandleGetCityAndCountry(request);
    case DbRequestType::SetParam:
        return HandleSetParam(request);
    case DbRequestType::FillCallHistory:
        return HandleFillCallHistory(request);
    case DbRequestType::NormalizeNumber:
        return HandleNormalizeNumber(request);
    case DbRequestType::GenericList:
        return HandleGenericList(request);
    // Notifications are made by Notify and NotifyState and go straight to DeliverAnswer. One that
    // reached the queue would end as not done, as would a type value outside the enumeration.
    case DbRequestType::StateNotification:
    case DbRequestType::ErrorNotification:
    case DbRequestType::DisasterNotification:
        break;
    }
    return false;
}

// Splits on IsWaiting: a waiting asker gets the request on the reply list and its event set, any
// other answer goes to the notification list with a posted command. The request must be complete
// before it comes here, as another thread may read it at once.
void CDatabase::DeliverAnswer(DbRequest request)
{
    if (!request)
        return;
    if (request->IsWaiting()) {
        m_replyEvent.Set();
        // Held until its event is set: once listed, the asker may purge the
        // reply (its deadline passed) at any moment.
        const DbRequest held = request;
        {
            platform::MutexLock lock(m_listLock);
            m_replies.push_back(std::move(request));
        }
        // Set last: the asker may read the answer as soon as it sees the event.
        if (held->m_event)
            held->m_event->Set();
        return;
    }
    platform::WindowHandle window;
    std::uint32_t command = 0;
    {
        platform::MutexLock lock(m_listLock);
        if (!m_notifyWindow)
            return; // nobody to tell: the answer is dropped
        m_notifications.push_back(std::move(request));
        // Copied under the lock so that the post below runs without it; the target may be changed
        // meanwhile.
        window = m_notifyWindow;
        command = m_notifyCommand;
    }
    // Posted, never sent: the worker does not wait for the user-interface thread.
    window.PostCommand(command, 0);
}

// Takes each request, lets its handler run and then holds it, sets it aside or answers it.
// Requests queued meanwhile are served in the same call, as the loop ends only on an empty queue.
void CDatabase::ServeQueue()
{
    DbRequest request;
    while (PopRequest(request)) {
        if (!request || !request->Take())
            continue; // its asker stopped waiting: withdrawn, never run
        // Both flags belong to one request. Left over from the one before, they would send this
        // request back to the queue although its handler had finished.
        m_setAside = false;
        m_hold = false;
        const bool done = Dispatch(*request);
        if (m_hold) {
            // Gives up the claim made by Take, because the loop takes the request anew when it is
            // popped again. This must come before the request is handed on.
            request->PutBack();
            HoldRequest(std::move(request));
            continue;
        }
        if (m_setAside) {
            request->PutBack();
            platform::MutexLock lock(m_queueLock);
            // Pushed to the tail directly, even for a waiting request: QueueRequest would put that
            // one at the head, where the next pop would fetch it again ahead of the others.
            m_queue.push_back(std::move(request));
            continue;
        }
        if (done)
            request->m_result = 1;
        // Fails when the asker gave up while the handler ran; the answer then goes to nobody and
        // the request is let go.
        if (request->Complete())
            DeliverAnswer(std::move(request));
    }
}

void CDatabase::PumpFor(std::uint32_t ms, const std::function<bool()>& done)
{
    if (m_waits.pump) {
        m_waits.pump(ms, done);
        return;
    }
    platform::PumpFor(std::chrono::milliseconds(ms), done);
}

bool CDatabase::WaitForAnswer(CDbMessageData* request, std::uint32_t ms)
{
    if (!IsOpen() || request == nullptr)
        return false;
    // A request without an event of its own waits on the one shared by the whole database.
    platform::Event& event = request->m_event ? *request->m_event : m_replyEvent;
    const std::uint32_t start = platform::GetTickCount();
    {
        // PurgeExpiredReplies reads the deadline under this lock. With ms 5000 and a start at tick
        // 100000, the wait ends at 105000 and the reply may be purged after 110000.
        platform::MutexLock lock(m_listLock);
        request->m_tick = start + 2 * ms;
    }
    // Input is turned off only if it is on now. A wait nested inside another one, run from its
    // event loop, finds it off and so does not turn it on again too early.
    const bool disable = m_waits.isInputEnabled && m_waits.enableInput && m_waits.isInputEnabled();
    if (disable)
        m_waits.enableInput(false);
    bool answered = false;
    const auto done = [&event] {
        return event.IsSet() || IsQuitRequested();
    };
    for (;;) {
        // Tested before the quit request and the time, so an answer that is already there counts
        // even when the wait would end in this round.
        if (event.IsSet()) {
            answered = true;
            break;
        }
        if (IsQuitRequested())
            break; // the quit request stays for the program's main loop
        // A remaining time larger than the whole wait: the deadline has passed
        // (or the tick wrapped past it).
        const std::uint32_t remaining = start + ms - platform::GetTickCount();
        // The subtraction is unsigned: with start 100, ms 5000 and a tick of 5103, the result is
        // 4294967293 instead of -3, which is more than ms and ends the wait.
        if (remaining == 0 || remaining > ms)
            break;
        PumpFor(std::min(remaining, kPumpSliceMs), done);
    }
    // Reset, or the next wait on the same event would take this answer for its own.
    if (answered)
        event.Reset();
    if (disable)
        m_waits.enableInput(true);
    return answered;
}

bool CDatabase::Ask(const DbRequest& request, std::uint32_t ms)
{
    // Must be set before queueing: QueueRequest chooses the place in the queue by it, and
    // DeliverAnswer the way back.
    request->SetWaiting(true);
    // The deadline holds from the start: a worker that purges meanwhile keeps it.
    request->m_tick = platform::GetTickCount() + 2 * ms;
    QueueRequest(request);
    bool answered = WaitForAnswer(request.get(), ms);
    // GiveUp and the worker's Complete settle who was first. If GiveUp fails, the worker has
    // completed the request and its content is valid; if it succeeds, the worker will not deliver
    // it.
    if (!answered && !request->GiveUp()) {
        // Answered just as the wait ended: the answer is the one that holds.
        answered = true;
        if (request->m_event)
            request->m_event->Reset();
    }
    if (!answered && !IsQuitRequested()) {
        // The failure's own reason, not the one of an earlier failure; the
        // back end may still report what became of the request later.
        platform::MutexLock lock(m_errorLock);
        m_lastError = platform::Format("The caller database did not answer within %.1f s.", ms / 1000.0);
    }
    // The reply just answered is not taken off the list by the wait; it goes in a purge after its
    // deadline, here or in a later call.
    PurgeExpiredReplies();
    // A refused request is completed and delivered like an answer, so it has to be told apart
    // here.
    return answered && !request->m_refused;
}

void CDatabase::RefuseWaitingRequests()
{
    std::vector<DbRequest> waiting;
    {
        platform::MutexLock lock(m_queueLock);
        // Keeps the order within both groups: from N1, W1, N2, W2 the queue keeps N1, N2, while
        // W1, W2 are moved out. Null entries stay, as they have no asker to answer.
        const auto split = std::stable_partition(m_queue.begin(), m_queue.end(), [](const DbRequest& request) {
            return !request || !request->IsWaiting();
        });
        std::move(split, m_queue.end(), std::back_inserter(waiting));
        m_queue.erase(split, m_queue.end());
    }
    // Done after the queue lock is released, because DeliverAnswer takes the list lock and the two
    // are not to be held together.
    for (DbRequest& request : waiting)
        Refuse(std::move(request));
}

// Follows the same steps as ServeQueue, but without a handler. The request must not be null.
void CDatabase::Refuse(DbRequest request)
{
    if (!request->Take())
        return;
    // Set before Complete, since the asker may read it as soon as the request counts as answered.
    request->m_refused = true;
    if (request->Complete())
        DeliverAnswer(std::move(request));
}

// Unlike QueueRequest, puts the request at the head whether or not somebody waits for it.
void CDatabase::QueueFirst(DbRequest request)
{
    bool wake = false;
    {
        platform::MutexLock lock(m_queueLock);
        wake = m_queue.empty();
        m_queue.push_front(std::move(request));
    }
    if (wake)
        m_requestEvent.Set();
}

bool CDatabase::Usable()
{
    if (IsOpen())
        return true;
    OnRefusedWhileClosed();
    return false;
}

void CDatabase::PurgeExpiredReplies()
{
    std::list<DbRequest> expired;
    {
        platform::MutexLock lock(m_listLock);
        const std::uint32_t now = platform::GetTickCount();
        for (auto it = m_replies.begin(); it != m_replies.end();) {
            // Fetched before the splice, which moves the node into the other list; stepping on
            // from it afterwards would walk through the expired ones.
            auto next = std::next(it);
            // A distance below 0 means the deadline lies behind now; a reply whose deadline is
            // exactly now is kept for a later purge.
            if (!*it || TickDistance(now, (*it)->m_tick) < 0)
                expired.splice(expired.end(), m_replies, it);
            it = next;
        }
    }
    // Freed outside the lock.
}

bool CDatabase::PopNotification(DbRequest& request)
{
    platform::MutexLock lock(m_listLock);
    if (m_notifications.empty())
        return false;
    request = std::move(m_notifications.front());
    m_notifications.pop_front();
    return true;
}

// Takes one notification per call, matching DeliverAnswer, which posts one command for each it
// lists. The request is not null here, as DeliverAnswer turns null away.
std::optional<CallerDbNotification> CDatabase::PopNotification()
{
    DbRequest request;
    if (!PopNotification(request))
        return std::nullopt;
    return request->ToNotification();
}

// The request is not marked as waiting, so DeliverAnswer puts it on the notification list, or
// drops it while no window is set.
void CDatabase::Notify(DbRequestType type, const std::string& text)
{
    DbRequest request = MakeDbRequest(type);
    request->m_text = text;
    DeliverAnswer(std::move(request));
}

void CDatabase::NotifyState(bool open, std::int32_t value)
{
    DbRequest request = MakeDbRequest(DbRequestType::StateNotification);
    request->m_value = open ? 1 : 0;
    request->m_requestId = value;
    // Stored before the delivery, so whoever fetches the notification already reads this value
    // from GetStateValue.
    m_stateValue = value;
    DeliverAnswer(std::move(request));
}

void CDatabase::ReportError(const std::string& text)
{
    {
        // The error lock is released before Notify, which takes the list lock.
        platform::MutexLock lock(m_errorLock);
        m_lastError = text;
    }
    Notify(DbRequestType::ErrorNotification, text);
    m_replyEvent.Pulse();
}

// A null exception or one with an empty text is reported as "Unknown error". Unlike ReportError,
// this leaves the text of GetLastError as it was, and so does ReportDisaster.
void CDatabase::ReportException(const std::exception* exception)
{
    std::string text = exception != nullptr ? exception->what() : "";
    if (text.empty())
        text = "Unknown error";
    Notify(DbRequestType::ErrorNotification, text);
    m_replyEvent.Pulse();
}

void CDatabase::ReportDisaster(const std::string& text)
{
    Notify(DbRequestType::DisasterNotification, text);
    m_replyEvent.Pulse();
}

std::string CDatabase::GetLastError() const
{
    platform::MutexLock lock(m_errorLock);
    return m_lastError;
}

void CDatabase::SetSearchFilter(bool includeOrdinary, bool includeHd)
{
    // At least one of the two stays on: with both false, ordinary entries are included. Only HD
    // alone, false and true, turns the ordinary ones off.
    m_includeOrdinary = includeOrdinary || !includeHd;
    m_includeHd = includeHd;
}

std::int32_t CDatabase::NextRequestId()
{
    static std::atomic<std::uint8_t> counter{0};
    const std::uint8_t count = counter.fetch_add(1);
    // The shift drops the tick's top 8 bits: tick 0x00012345 and count 7 give 0x01234507. The
    // count wraps after 255, so up to 256 ids within one tick differ. An id can be negative, when
    // bit 23 of the tick is set.
    return static_cast<std::int32_t>((platform::GetTickCount() << 8) | count);
}

// Number types.

int CDatabase::GetNumberTypeKind(std::int32_t typeId) const
{
    NumberTypeInfo info;
    return GetNumberTypeInfo(typeId, info) ? info.kind : 0;
}

bool CDatabase::GetNumberTypeInfo(std::int32_t typeId, NumberTypeInfo& info) const
{
    platform::MutexLock lock(m_typeLock);
    const auto it = m_numberTypes.find(typeId);
    if (it == m_numberTypes.end()) {
        // Emptied so that a caller who ignores the result does not go on with the values of an
        // earlier look-up.
        info = NumberTypeInfo{};
        return false;
    }
    ParseNumberTypeText(it->second, info);
    return true;
}

std::string CDatabase::GetNumberTypeName(std::int32_t typeId) const
{
    NumberTypeInfo info;
    return GetNumberTypeInfo(typeId, info) ? info.name : std::string(caller_record::kUnknownTypeText);
}

std::int32_t CDatabase::FindNumberTypeIdByName(std::string_view name) const
{
    platform::MutexLock lock(m_typeLock);
    // The map runs by ascending id, so of two types with the same name the lower id is found.
    for (const auto& [id, text] : m_numberTypes) {
        NumberTypeInfo info;
        ParseNumberTypeText(text, info);
        if (EqualsAsciiNoCase(info.name, name))
            return id;
    }
    // An unknown name gives the same answer as Private; a caller cannot tell the two apart.
    return number_type_id::kPrivate;
}

bool CDatabase::FindNumberType(int kind, std::int32_t flags, std::int32_t extra, std::int32_t& id) const
{
    // Stays -1 when no type matches. Otherwise the lowest matching id is given, as the map is
    // walked in id order.
    id = -1;
    platform::MutexLock lock(m_typeLock);
    for (const auto& [key, text] : m_numberTypes) {
        NumberTypeInfo info;
        ParseNumberTypeText(text, info);
        if (info.kind != kind)
            continue;
        bool match = false;
        // Each kind has its own groups to compare: kind 5 leaves out bits 0 to 3, kind 6 looks at
        // bits 16 to 19 instead of 12 to 15, and only kinds 3 and 6 compare extra. A kind outside
        // 3 to 6 has no rule and finds nothing.
        switch (kind) {
        case 3:
            match = GroupsAgree(flags, info.flags, {0, 4, 12}) && extra == info.extra;
            break;
        case 4:
            match = GroupsAgree(flags, info.flags, {0, 4, 8, 12});
            break;
        case 5:
            match = GroupsAgree(flags, info.flags, {4, 8, 12});
            break;
        case 6:
            match = GroupsAgree(flags, info.flags, {0, 4, 16}) && extra == info.extra;
            break;
        default:
            break;
        }
        if (match) {
            id = key;
            return true;
        }
    }
    return false;
}

bool CDatabase::CopyNumberTypes(NumberTypeMap& out) const
{
    platform::MutexLock lock(m_typeLock);
    out = m_numberTypes;
    // False for an empty map, but out has been overwritten by then.
    return !out.empty();
}

void CDatabase::SetNumberTypes(NumberTypeMap map)
{
    platform::MutexLock lock(m_typeLock);
    // Replaces the whole map; types missing from the new one are gone, nothing is merged.
    m_numberTypes = std::move(map);
}

// The names go by position: the first three become ids 1 to 3, the fourth HD. The map is only
// returned; it takes effect through SetNumberTypes.
CDatabase::NumberTypeMap CDatabase::MakeNumberTypes(const std::array<std::string, 4>& names)
{
    NumberTypeMap map;
    map[number_type_id::kPrivate] = FormatNumberTypeText(names[0], number_type_kind::kOrdinary, 0, 0);
    map[number_type_id::kMobile] = FormatNumberTypeText(names[1], number_type_kind::kOrdinary, 0, 0);
    map[number_type_id::kOffice] = FormatNumberTypeText(names[2], number_type_kind::kOrdinary, 0, 0);
    map[number_type_id::kHd] = FormatNumberTypeText(names[3], number_type_kind::kHd, 0, 0);
    return map;
}

bool CDatabase::GetNumberTypeNames(CCallerInfo::NumberList& names, bool allKinds) const
{
    names.Clear();
    platform::MutexLock lock(m_typeLock);
    for (const auto& [id, text] : m_numberTypes) {
        NumberTypeInfo info;
        ParseNumberTypeText(text, info);
        // Types are left out without a gap, so a name's position in the list does not give its id.
        if (!text.empty() && (allKinds || info.kind < number_type_kind::kFirstExtended))
            names.AppendPart(info.name);
    }
    return names.GetPartCount() > 0;
}

bool CDatabase::FillNumberTypeList(std::int32_t selectedId, bool showHd, bool showExtended, int normalValue,
                                   int secondValue, int selectedValue, std::vector<NumberTypeMenuEntry>& menu) const
{
    constexpr std::size_t kMenuCapacity = 20;
    menu.clear();
    const auto add = [&](std::int32_t id, std::string name) {
        // Entries beyond the 20th are dropped without a word; as the map runs by id, these are the
        // highest ids.
        if (menu.size() < kMenuCapacity)
            menu.push_back({id, id == selectedId ? selectedValue : normalValue, secondValue, std::move(name)});
    };
    platform::MutexLock lock(m_typeLock);
    // Without a Private type the menu still offers an entry for the unknown type, with id 0.
    if (!m_numberTypes.contains(number_type_id::kPrivate))
        add(0, std::string(caller_record::kUnknownTypeText));
    for (const auto& [id, text] : m_numberTypes) {
        NumberTypeInfo info;
        if (!ParseNumberTypeText(text, info))
            continue;
        // HD appears even when not asked for if it is the selected type, so the menu can show the
        // current choice. Extended types have no such exception.
        const bool shown = info.kind == 0 || info.kind == 1 ||
                           (info.kind == number_type_kind::kHd && (showHd || id == selectedId)) ||
                           (info.kind >= number_type_kind::kFirstExtended && showExtended);
        if (shown)
            add(id, info.name);
    }
    // The map's entries come in id order already; the sort matters for the entry with id 0, which
    // was added first and belongs behind any negative id.
    std::stable_sort(menu.begin(), menu.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return !menu.empty();
}
