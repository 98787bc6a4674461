#include "callerdb/worker_database.h"

#include "callerdb/caller_db_path.h"

#include <algorithm>
#include <chrono>

namespace {

// The worker looks at its run flag at least this often while no request comes.
constexpr auto kIdleWake = std::chrono::milliseconds(2000);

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
    m_run = true;
    m_worker = platform::Thread("callerdb",
                                [this, path = GetPath()](const std::stop_token& stop) { WorkerThread(stop, path); });
    return m_worker.IsRunning();
}

bool CWorkerDatabase::StopWorker()
{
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
    if (!OpenBackend(path)) {
        m_run = false;
        CloseBackend();
        NotifyState(false, 0);
        return;
    }
    m_opened = true;
    NotifyState(true, 0);
    // Upkeep with work left goes on step by step, the queue served between
    // two steps, so that a ringing line's look-up waits one step at most.
    // Between two steps the storage is left to others for the back end's
    // pause; requests served meanwhile do not cut it short.
    bool upkeepLeft = false;
    auto nextStep = std::chrono::steady_clock::now();
    while (m_run && !stop.stop_requested()) {
        const auto untilStep =
            std::chrono::ceil<std::chrono::milliseconds>(nextStep - std::chrono::steady_clock::now());
        RequestEvent().Wait(upkeepLeft ? std::max(untilStep, std::chrono::milliseconds(0)) : kIdleWake, stop);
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
    m_opened = false;
    NotifyState(false, 0);
    CloseBackend();
}

std::string ResolveCallerDbPath(std::string_view configured)
{
    return ResolveConfiguredCallerDbPath(configured).string();
}
