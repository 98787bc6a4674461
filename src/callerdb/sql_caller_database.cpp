// The server back end's life: the library, the settings, and the worker that
// keeps the connection and serves the queue. The request handlers are in
// sql_caller_handlers.cpp.
#include "callerdb/sql_caller_database.h"

#include "platform/folders.h"
#include "platform/format.h"
#include "platform/trim.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kIdleTest = 2000ms;          // without requests, the link is tested this often
constexpr auto kRetryWait = 15500ms;        // between failed connection attempts without requests
constexpr std::uint64_t kRetryGapMs = 1000; // attempts are at least this far apart
constexpr auto kWatchStep = 200ms;          // the watchdog looks at the worker this often
constexpr auto kStopStep = 10ms;            // a stop looks at a worker in a connect this often

} // namespace

std::uint64_t CSqlDatabase::TickMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    return ms == 0 ? 1 : ms;
}

namespace {

// Sleeps for the time, or until the worker is asked to stop.
void SleepUnlessStopped(std::chrono::milliseconds time, const std::stop_token& stop)
{
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, stop, time, [] { return false; });
}

// The connection texts are read without their leading blanks.
std::string TrimLeft(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kWhiteSpaceChars);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

bool SameLettersAnyCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

CSqlDatabase::CSqlDatabase(CallerDbWaitServices waits, std::string libraryPath)
    : CDatabase(std::move(waits)),
      m_libraryPath(libraryPath.empty() ? SqlWrapperLibrary::DefaultPath() : std::move(libraryPath)),
      m_library(SqlWrapperLibrary::Acquire(m_libraryPath))
{
}

CSqlDatabase::~CSqlDatabase()
{
    // The worker calls the handlers and the library: it ends before they go.
    StopWorker();
}

bool CSqlDatabase::Start()
{
    return IsLibraryLoaded() && StartWorker();
}

bool CSqlDatabase::Stop()
{
    return StopWorker();
}

bool CSqlDatabase::IsOpen() const
{
    return m_running && m_connected && !m_connecting;
}

bool CSqlDatabase::IsConnectionLost() const
{
    return m_running && !IsOpen();
}

void CSqlDatabase::ReloadInterface()
{
    if (m_worker.IsRunning())
        return;
    m_library.reset();
    m_library = SqlWrapperLibrary::Acquire(m_libraryPath);
}

bool CSqlDatabase::CheckLocation(const CallerDbConfig& config, int index) const
{
    return index == 0 && config.IsActive() && TrimWhiteSpace(config.serverTexts[0]).empty();
}

bool CSqlDatabase::IsOtherKindConfigured(const CallerDbConfig& config, int) const
{
    return config.Kind() != caller_db_kind::kSqlServer;
}

bool CSqlDatabase::HasConfigChanged(const CallerDbConfig& config, int index) const
{
    if ((index == 0 && config.IsActive()) != m_running)
        return true;
    platform::MutexLock lock(m_settingsLock);
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const std::string text = TrimLeft(config.serverTexts[i]);
        // Server and database names are the same in any letter case.
        if (i < 2 ? !SameLettersAnyCase(text, m_texts[i]) : text != m_texts[i])
            return true;
    }
    return false;
}

void CSqlDatabase::ApplyConfig(const CallerDbConfig& config, int index)
{
    SetConnectionTexts(config.serverTexts);
    m_index = static_cast<std::uint16_t>(index);
    SetUnitIndex(index);
}

bool CSqlDatabase::ApplyNumberTypes(const CallerDbConfig& config, int, int mode)
{
    SetNumberTypes(MakeNumberTypes(config.numberTypeNames));
    const CallerDbUnitParams unit = config.unitParams.value_or(CallerDbUnitParams{});
    SetNumberTypeParam(unit.locationTexts);
    SetLineParam(unit);
    SetSystemParam(unit);
    if (mode != 0)
        ReloadNumberTypes();
    NumberTypeMap copy;
    return CopyNumberTypes(copy);
}

void CSqlDatabase::SetConnectionTexts(const std::array<std::string, 5>& texts)
{
    platform::MutexLock lock(m_settingsLock);
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_texts[i] = TrimLeft(texts[i]);
}

void CSqlDatabase::SendParam(int number, const sqlwrap::Texts& values)
{
    {
        platform::MutexLock lock(m_settingsLock);
        m_params[static_cast<std::size_t>(number)] = values;
    }
    if (!IsOpen())
        return;
    NumberListPayload payload;
    for (const std::string& value : values)
        payload.parts.AppendPart(value);
    CDatabase::SetParam(number, &payload);
}

void CSqlDatabase::SetNumberTypeParam(const sqlwrap::Texts& texts)
{
    SendParam(0, texts);
}

void CSqlDatabase::SetLineParam(const CallerDbUnitParams& unit)
{
    SendParam(2, {std::to_string(unit.lineKind), std::to_string(unit.insideLength1), unit.lineText1,
                  std::to_string(unit.insideLength2), unit.lineText2});
}

void CSqlDatabase::SetSystemParam(const CallerDbUnitParams& unit)
{
    SendParam(3, {std::to_string(unit.systemIndex), std::to_string(unit.operationNumber),
                  std::to_string(unit.operationFlag)});
}

sqlwrap::Texts CSqlDatabase::GetParamSet(int number) const
{
    platform::MutexLock lock(m_settingsLock);
    return m_params.at(static_cast<std::size_t>(number));
}

bool CSqlDatabase::TestServerConnection(std::string& message, std::string* searchNote) const
{
    if (!IsLibraryLoaded()) {
        message = "SQL Interface Dll not loaded!";
        return false;
    }
    std::array<std::string, 5> texts;
    {
        platform::MutexLock lock(m_settingsLock);
        texts = m_texts;
    }
    sqlwrap::Texts out;
    const bool ok = Call().SqlServerConnectionTest(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                                   texts[3].c_str(), texts[4].c_str(), &out);
    message = out.empty() ? std::string() : out.front();
    if (searchNote != nullptr)
        *searchNote = ok && out.size() > 1 ? out[1] : std::string();
    return ok;
}

std::filesystem::path CSqlDatabase::GetJournalPath() const
{
    return m_journal ? m_journal->Path() : write_journal::SlotPath(platform::PerUserDataFolder(), JournalStem(), 1);
}

std::string CSqlDatabase::JournalStem() const
{
    return platform::Format("qx4-caller-server-%d", int{m_index});
}

void CSqlDatabase::OpenJournal()
{
    if (m_journal)
        return;
    // A list of its own, held while the program runs: another program of
    // this user on the same index keeps another.
    std::string problem;
    m_journal =
        WriteJournal::Claim(platform::PerUserDataFolder(), JournalStem(), "the caller database server", problem);
    if (!problem.empty())
        ReportError(problem);
    // Records an earlier run could not hand over go first, in their order,
    // then those of programs that ended without handing theirs over.
    QueueWaitingRecords(m_journal->Load(problem));
    if (!problem.empty())
        ReportError(problem);
}

bool CSqlDatabase::StartWorker()
{
    StopWorker();
    OpenJournal();
    m_running = true;
    m_connected = false;
    m_silent = false;
    m_workerEnded = false;
    m_worker = platform::Thread("callerdb-sql", [this](const std::stop_token& stop) { WorkerThread(stop); });
    m_watch = platform::Thread("callerdb-watch", [this](const std::stop_token& stop) { WatchThread(stop); });
    StartSearcher();
    return m_worker.IsRunning();
}

bool CSqlDatabase::StopWorker()
{
    if (!m_worker.IsRunning())
        return false;
    m_running = false;
    QueueRequest(nullptr);
    // Asks both and joins them: a library call in hand ends first (the
    // watchdog, still running, cuts one short that a silent server holds).
    // A connect in hand would wait for the driver's login timeout: its
    // socket is shut down, so that stopping is prompt.
    m_searcher.RequestStop();
    m_worker.RequestStop();
    while (!m_workerEnded || m_searchConnecting) {
        if (m_connecting)
            Call().AbandonConnection(Index());
        if (m_searchConnecting)
            Call().AbandonConnection(SearchIndex());
        std::this_thread::sleep_for(kStopStep);
    }
    m_worker.Stop();
    m_worker = platform::Thread();
    StopSearcher();
    m_watch.Stop();
    m_watch = platform::Thread();
    m_connected = false;
    m_connecting = false;
    return true;
}

bool CSqlDatabase::PostCallHistory(const CallHistoryRecord& record, std::function<void()> written)
{
    if (!m_running || !m_journal)
        return false;
    DbRequest request = MakeHistoryRequest(record, std::move(written));
    const bool taken = KeepOnWaitingList(*m_journal, *request) || IsOpen();
    QueueRequest(std::move(request));
    return taken;
}

std::size_t CSqlDatabase::GetWaitingWrites() const
{
    return m_journal ? m_journal->Count() : 0;
}

std::string CSqlDatabase::GetWaitingText() const
{
    if (!m_running)
        return {};
    const std::size_t waiting = GetWaitingWrites();
    const std::string calls = WaitingCallsText(waiting);
    if (!IsOpen())
        return waiting == 0 ? std::string("Caller server away") : "Caller server away: " + calls;
    return waiting == 0 ? std::string() : "Caller server: " + calls;
}

void CSqlDatabase::OnRefusedWhileClosed()
{
    // The server is tried again at once (the worker keeps its own pace).
    if (m_running && !m_connecting)
        RequestEvent().Set();
}

int CSqlDatabase::OnLibraryMessage(void* owner, int kind, int code, const char* text)
{
    if (kind != 0 || owner == nullptr)
        return 0;
    auto* database = static_cast<CSqlDatabase*>(owner);
    database->ReportError(text == nullptr ? std::string() : std::string(text));
    database->m_callFailure = text == nullptr || *text == '\0' ? std::string("The server gave no reason.") : text;
    if (code > 10) {
        database->m_connected = false;
        database->m_lostInCall = true;
    }
    if (code == sqlwrap::kCodeRefused)
        database->m_refusedInCall = true;
    return 0;
}

bool CSqlDatabase::Connect()
{
    m_connecting = true;
    Call().InitMsgHandler(Index(), this, &CSqlDatabase::OnLibraryMessage);
    // A wake-up left from before is spent: this attempt takes every request
    // waiting, so a failure waits its full time unless a new request comes.
    RequestEvent().Reset();
    std::array<std::string, 5> texts;
    std::array<sqlwrap::Texts, 4> params;
    {
        platform::MutexLock lock(m_settingsLock);
        texts = m_texts;
        params = m_params;
    }
    const int result = Call().ConnectSqlServer(Index(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                               texts[3].c_str(), texts[4].c_str());
    // Set 1 last: nothing fills it, and the library takes the sets in this order.
    if (result >= 0)
        for (const int number : {0, 2, 3, 1})
            Call().SetParam(Index(), number, &params[static_cast<std::size_t>(number)]);
    m_connecting = false;
    return result >= 0;
}

void CSqlDatabase::ServeRequests()
{
    m_held.ReturnTo(*this, false);
    DbRequest request;
    while (m_connected && PopRequest(request)) {
        if (!request)
            continue;
        // A search goes to the search thread; the worker goes on with the queue.
        if (request->m_type == static_cast<std::int32_t>(DbRequestType::FillTelBook)) {
            PostSearch(std::move(request));
            continue;
        }
        if (!ServeOne(std::move(request)))
            return;
    }
}

bool CSqlDatabase::ServeOne(DbRequest request)
{
    if (!request->Take())
        return true; // its asker stopped waiting: withdrawn, never run
    const auto type = static_cast<DbRequestType>(request->m_type);
    const bool kept = type == DbRequestType::WriteCallHistory && !request->m_writeKey.empty();
    if (kept && !m_held.Empty()) {
        // Behind the records that wait to be tried again, in its order.
        request->PutBack();
        m_held.Add(std::move(request));
        return true;
    }
    Call().SetWriteKey(Index(), kept ? request->m_writeKey.c_str() : "");
    m_lostInCall = false;
    m_refusedInCall = false;
    m_callFailure.clear();
    {
        platform::MutexLock lock(m_handLock);
        m_inHand = request;
    }
    m_callSince = TickMs();
    const bool handled = Dispatch(*request);
    m_callSince = 0;
    {
        platform::MutexLock lock(m_handLock);
        m_inHand.reset();
    }
    if (m_lostInCall || m_silent) {
        m_connected = false;
        if (!request->IsWaiting()) {
            // Cut short by the lost link: it runs again, in its place, once the server is back.
            request->PutBack();
            QueueFirst(std::move(request));
        } else {
            // Its asker learns at once that it failed, and may ask again.
            request->m_refused = true;
            if (request->Complete())
                DeliverAnswer(std::move(request));
        }
        return false;
    }
    // A record the server refused for its content would be refused for ever:
    // it goes to the refused file. After any other failure it stays on the
    // list and waits to be tried again.
    const bool retry = kept && !handled && !(m_refusedInCall && SetAsideRefused(*m_journal, *request, "the server"));
    if (type != DbRequestType::SetParam && type != DbRequestType::FillCallHistory)
        Call().DisconnectServer(Index());
    if (retry) {
        request->PutBack();
        m_held.Add(std::move(request));
        m_held.Failed();
        return true;
    }
    if (handled)
        request->m_result = 1;
    if (kept && handled) {
        m_journal->Done(request->m_writeKey);
        m_held.Written();
    }
    if (request->Complete())
        DeliverAnswer(std::move(request));
    return true;
}

void CSqlDatabase::GiveUpInHand(platform::Mutex& lock, const DbRequest& held)
{
    DbRequest inHand;
    {
        platform::MutexLock hold(lock);
        inHand = held;
    }
    // The asker is answered now; the answer of the thread that has the
    // request will go to nobody. A request whose data block is the asker's
    // own is left to that thread.
    if (inHand && inHand->IsWaiting() && !inHand->BorrowsData() && inHand->GiveUp()) {
        inHand->m_refused = true;
        DeliverAnswer(inHand);
    }
}

void CSqlDatabase::NoteSilentServer()
{
    m_silent = true;
    const bool wasOpen = m_connected.exchange(false);
    ReportError(platform::Format("The caller database server has not answered for %.1f s: it counts as gone until "
                                 "it answers again.",
                                 kSilentMs / 1000.0));
    GiveUpInHand(m_handLock, m_inHand);
    if (wasOpen)
        NotifyState(false, GetStateValue());
    RefuseWaitingRequests();
    Call().AbandonConnection(Index());
}

namespace {

// How often a thread of this process has waited and been woken again: a
// driver waiting for its connection wakes each time bytes arrive or room to
// send them comes, and not at all while the server is silent. 0 when the
// system does not tell.
std::uint64_t ThreadWakeUps(pid_t thread)
{
    if (thread <= 0)
        return 0;
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string line;
    constexpr std::string_view kName = "voluntary_ctxt_switches:";
    while (std::getline(status, line))
        if (line.starts_with(kName))
            return std::strtoull(line.c_str() + kName.size(), nullptr, 10);
    return 0;
}

// The watchdog's view of one thread's library calls: a call counts as
// waiting on a silent server once its thread has not been woken (the driver
// reads and writes its connection on the calling thread) for the whole
// time, however long it has run.
class QuietCall {
public:
    // True when the call that began at since (0: none) has been quiet for ms.
    template <class Progress>
    bool IsQuietFor(std::uint64_t since, std::uint64_t now, std::uint64_t ms, Progress progress)
    {
        if (since == 0)
            return false;
        const std::uint64_t moved = progress();
        if (since != m_call) {
            m_call = since;
            m_moved = moved;
            m_quietSince = since;
        } else if (moved != m_moved) {
            m_moved = moved;
            m_quietSince = now;
        }
        return now - m_quietSince >= ms;
    }

private:
    std::uint64_t m_call = 0;
    std::uint64_t m_moved = 0;
    std::uint64_t m_quietSince = 0;
};

} // namespace

void CSqlDatabase::WatchThread(const std::stop_token& stop)
{
    // A server that is sending or receiving is not silent: the count starts
    // again whenever the call's thread was woken meanwhile.
    QuietCall worker;
    QuietCall search;
    while (!stop.stop_requested()) {
        SleepUnlessStopped(kWatchStep, stop);
        const std::uint64_t now = TickMs();
        if (!m_silent && worker.IsQuietFor(m_callSince, now, kSilentMs, [this] { return ThreadWakeUps(m_workerTid); }))
            NoteSilentServer();
        if (!m_searchSilent &&
            search.IsQuietFor(m_searchSince, now, kSilentMs, [this] { return ThreadWakeUps(m_searchTid); }))
            NoteSilentSearch();
    }
}

void CSqlDatabase::WorkerThread(const std::stop_token& stop)
{
    m_workerTid = ::gettid();
    m_running = IsLibraryLoaded();
    std::uint32_t attempts = 0;
    std::uint64_t lastAttempt = 0;
    bool lastSucceeded = false;
    while (m_running && !stop.stop_requested()) {
        if (m_connected && lastSucceeded) {
            if (RequestEvent().Wait(kIdleTest, stop)) {
                ServeRequests();
            } else if (m_running) {
                m_callSince = TickMs();
                const bool alive = Call().TestSqlServerConnection(Index());
                m_callSince = 0;
                if (!alive || m_silent) {
                    m_connected = false;
                } else if (!m_held.Empty()) {
                    ServeRequests(); // the held records, once their pause is over
                }
            }
            if (!m_connected) {
                // Lost, seen by the test, by a library message or by the watchdog:
                // nobody waits for the reconnection.
                lastSucceeded = false;
                RefuseWaitingRequests();
                if (!m_silent)
                    NotifyState(false, static_cast<std::int32_t>(attempts));
            }
        } else {
            if (attempts < std::numeric_limits<std::uint32_t>::max())
                ++attempts;
            // However many requests wake the worker, attempts keep their distance.
            const std::uint64_t now = TickMs();
            if (lastAttempt != 0 && now - lastAttempt < kRetryGapMs) {
                SleepUnlessStopped(std::chrono::milliseconds(kRetryGapMs - (now - lastAttempt)), stop);
                if (!m_running || stop.stop_requested())
                    break;
            }
            lastAttempt = TickMs();
            lastSucceeded = Connect();
            m_silent = false;
            m_connected = lastSucceeded;
            NotifyState(lastSucceeded, static_cast<std::int32_t>(attempts));
            if (lastSucceeded) {
                m_held.ReturnTo(*this, true);
                ServeRequests(); // requests that waited for the server
            } else {
                RefuseWaitingRequests();
                RequestEvent().Wait(kRetryWait, stop);
            }
        }
        if (Call().IsDatabaseDisaster())
            ReportDisaster({});
    }
    m_connected = false;
    NotifyState(false, 0);
    m_running = false;
    m_connecting = false;
    Call().DisconnectServer(Index());
    m_workerEnded = true;
}
