#include "callerdb/worker_database.h"

#include "callerdb/caller_db_path.h"
#include "platform/folders.h"
#include "platform/format.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

// The worker looks at its run flag at least this often while no request comes.
constexpr auto kIdleWake = std::chrono::milliseconds(2000);

// Set on the worker thread while it tries again to open a file it could not
// reach: the reasons were said at the first attempt.
thread_local bool tQuietReopen = false;

} // namespace

CWorkerDatabase::~CWorkerDatabase()
{
    // A derived back end stops its worker in its own destructor, while its
    // handlers still exist; this one only makes sure.
    StopWorker();
}

bool CWorkerDatabase::IsOpen() const
{
    return m_run && m_opened && IsBackendUsable();
}

bool CWorkerDatabase::IsConnectionLost() const
{
    return m_run && !IsOpen();
}

bool CWorkerDatabase::IsOtherKindConfigured(const CallerDbConfig& config, int) const
{
    return config.Kind() == caller_db_kind::kSqlServer;
}

bool CWorkerDatabase::CheckLocation(const CallerDbConfig& config, int) const
{
    return config.IsActive() && ResolveCallerDbPath(config.path).empty();
}

bool CWorkerDatabase::HasConfigChanged(const CallerDbConfig& config, int) const
{
    if (config.IsActive() != IsOpen())
        return true;
    // File names are compared as the file system does: with their case.
    return IsPathDifferent(ResolveCallerDbPath(config.path)) || config.Kind() != GetKind();
}

void CWorkerDatabase::ApplyConfig(const CallerDbConfig& config, int index)
{
    SetPath(ResolveCallerDbPath(config.path), index);
    m_pathNamed = NamesCallerDbFile(config.path);
    m_oldTables = config.Kind() == caller_db_kind::kLocalOldTables;
}

bool CWorkerDatabase::ApplyNumberTypes(const CallerDbConfig& config, int, int)
{
    SetNumberTypes(MakeNumberTypes(config.numberTypeNames));
    NumberTypeMap copy;
    return CopyNumberTypes(copy);
}

void CWorkerDatabase::SetPath(std::string path, int unitIndex)
{
    {
        platform::MutexLock lock(m_pathLock);
        m_path = std::move(path);
    }
    SetUnitIndex(unitIndex);
}

std::string CWorkerDatabase::GetPath() const
{
    platform::MutexLock lock(m_pathLock);
    return m_path;
}

bool CWorkerDatabase::IsPathDifferent(std::string_view path) const
{
    platform::MutexLock lock(m_pathLock);
    return m_path != path;
}

bool CWorkerDatabase::StartWorker()
{
    StopWorker();
    ClaimJournal(false);
    m_started = true;
    m_run = true;
    m_worker = platform::Thread("callerdb",
                                [this, path = GetPath()](const std::stop_token& stop) { WorkerThread(stop, path); });
    return m_worker.IsRunning();
}

bool CWorkerDatabase::StopWorker()
{
    m_started = false;
    if (!m_worker.IsRunning())
        return false;
    m_run = false;
    QueueRequest(nullptr);
    m_worker.Stop();
    m_worker = platform::Thread();
    return true;
}

void CWorkerDatabase::WorkerThread(const std::stop_token& stop, const std::string& path)
{
    bool opened = OpenBackend(path);
    if (!opened && IsOpenFailurePassing() && !path.empty()) {
        CloseBackend();
        NotifyState(false, 0);
        // Tried again while the worker runs; the reasons were said once.
        tQuietReopen = true;
        while (!opened && m_run && !stop.stop_requested()) {
            RequestEvent().Wait(kReopenWait, stop);
            if (!m_run || stop.stop_requested())
                break;
            opened = OpenBackend(path);
            if (!opened)
                CloseBackend();
        }
        tQuietReopen = false;
    }
    if (!opened) {
        m_run = false;
        CloseBackend();
        NotifyState(false, 0);
        return;
    }
    m_opened = true;
    NotifyState(true, 0);
    // Records the last worker held wait first, in their order.
    m_held = HeldWrites(kHeldPause, kHeldPauseMost);
    // Upkeep with work left goes on step by step, the queue served between
    // two steps, so that a ringing line's look-up waits one step at most.
    // Between two steps the storage is left to others for the back end's
    // pause; requests served meanwhile do not cut it short.
    bool upkeepLeft = false;
    auto nextStep = std::chrono::steady_clock::now();
    while (m_run && !stop.stop_requested()) {
        const auto untilStep =
            std::chrono::ceil<std::chrono::milliseconds>(nextStep - std::chrono::steady_clock::now());
        RequestEvent().Wait(m_held.UntilDue(upkeepLeft ? std::max(untilStep, std::chrono::milliseconds(0)) : kIdleWake),
                            stop);
        m_held.ReturnTo(*this, m_retryNow.exchange(false));
        ServeQueue();
        if (upkeepLeft && std::chrono::steady_clock::now() < nextStep)
            continue;
        upkeepLeft = m_run && !stop.stop_requested() && DoUpkeepStep();
        nextStep = std::chrono::steady_clock::now() + UpkeepPause();
        // Look-ups that came during the step go before the pause's work.
        if (m_run && !stop.stop_requested()) {
            ServeQueue();
            DoUpkeepPauseWork();
        }
    }
    // Held records wait in the queue for the next worker (they stay on the list).
    m_held.ReturnTo(*this, true);
    m_opened = false;
    NotifyState(false, 0);
    CloseBackend();
}

bool CWorkerDatabase::HoldHistoryWrite(std::string why)
{
    HoldRequestInHand();
    const bool first = m_held.Failed();
    platform::MutexLock lock(m_reasonLock);
    m_heldReason = std::move(why);
    return first;
}

void CWorkerDatabase::RefuseHistoryWrite(const CDbMessageData& request)
{
    bool setAside = false;
    {
        platform::MutexLock lock(m_journalLock);
        setAside = m_journal && SetAsideRefused(*m_journal, request, "the caller database file");
    }
    if (!setAside)
        HoldHistoryWrite("cannot write a record");
}

void CWorkerDatabase::HoldRequest(DbRequest request)
{
    m_held.Add(std::move(request));
}

void CWorkerDatabase::ReportError(const std::string& text)
{
    if (!tQuietReopen)
        CDatabase::ReportError(text);
}

std::string CWorkerDatabase::JournalStem() const
{
    return platform::Format("qx4-caller-file-%d", GetUnitIndex());
}

std::filesystem::path CWorkerDatabase::GetJournalPath() const
{
    platform::MutexLock lock(m_journalLock);
    return m_journal ? m_journal->Path() : write_journal::SlotPath(platform::PerUserDataFolder(), JournalStem(), 1);
}

bool CWorkerDatabase::ClaimJournal(bool wanted)
{
    std::vector<JournalEntry> left;
    std::string problem;
    {
        platform::MutexLock lock(m_journalLock);
        if (m_journal)
            return true;
        const std::filesystem::path folder = platform::PerUserDataFolder();
        bool leftOver = false;
        for (int slot = 1; slot <= write_journal::kMaxSlots && !leftOver; ++slot) {
            std::error_code error;
            leftOver = std::filesystem::exists(write_journal::SlotPath(folder, JournalStem(), slot), error);
        }
        if (!wanted && !leftOver)
            return false;
        m_journal = WriteJournal::Claim(folder, JournalStem(), "the caller database file", problem);
        if (!problem.empty())
            CDatabase::ReportError(problem);
        left = m_journal->Load(problem);
    }
    if (!problem.empty())
        CDatabase::ReportError(problem);
    // Records an earlier run could not write go first, in their order.
    QueueWaitingRecords(std::move(left));
    return true;
}

bool CWorkerDatabase::PostCallHistory(const CallHistoryRecord& record, std::function<void()> written)
{
    // Kept on the list until the file has it: it may be away, or refuse the
    // write for a while, also across a restart of the program.
    if (!m_started)
        return false;
    DbRequest request = MakeHistoryRequest(record, std::move(written));
    bool kept = false;
    if (ClaimJournal(true)) {
        platform::MutexLock lock(m_journalLock);
        kept = KeepOnWaitingList(*m_journal, *request);
    }
    const bool taken = kept || m_run;
    // Records held after a refused write are tried again at once.
    m_retryNow = true;
    QueueRequest(std::move(request));
    RequestEvent().Set();
    return taken;
}

void CWorkerDatabase::NoteHistoryWritten(const CDbMessageData& request)
{
    {
        platform::MutexLock lock(m_reasonLock);
        m_heldReason.clear();
    }
    m_held.Written();
    if (request.m_writeKey.empty())
        return;
    // The file keeps the key with the row: a record struck off later than
    // written (the program killed in between) is not written twice.
    platform::MutexLock lock(m_journalLock);
    if (m_journal)
        m_journal->Done(request.m_writeKey);
}

std::size_t CWorkerDatabase::GetWaitingWrites() const
{
    platform::MutexLock lock(m_journalLock);
    return m_journal ? m_journal->Count() : 0;
}

std::string CWorkerDatabase::GetWaitingText() const
{
    const std::size_t waiting = GetWaitingWrites();
    const bool away = !IsOpen();
    // A started database that is away says so also while no call waits: it is
    // why the history is not listed.
    if (waiting == 0)
        return away && m_started ? std::string("Caller database file away") : std::string();
    const std::string calls = WaitingCallsText(waiting);
    if (away)
        return "Caller database file away: " + calls;
    platform::MutexLock lock(m_reasonLock);
    return (m_heldReason.empty() ? "Caller database file: " : "Caller database file " + m_heldReason + ": ") + calls;
}

std::string ResolveCallerDbPath(std::string_view configured)
{
    return ResolveConfiguredCallerDbPath(configured).string();
}
