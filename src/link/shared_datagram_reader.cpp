#include "link/shared_datagram_reader.h"

#include "link/thread_io_ring.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <liburing.h>
#include <mutex>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The id of the wake-up descriptor in the wait set; sockets count from 1.
constexpr std::uint64_t kWakeId = 0;
// Ready sockets taken with one wait; more are taken by the next.
constexpr int kEventsPerWait = 64;
// A wait's ready sockets are read ahead in one submission.
static_assert(kEventsPerWait <= static_cast<int>(ThreadIoRing::kCapacity));

// How long the reader looks for an expected answer before it sleeps. A unit
// on the local network answers within tens of microseconds, less than a
// sleeping thread takes to wake up; a later answer wakes it as before.
constexpr std::chrono::microseconds kAnswerLookout{200};

// Until when the readers look rather than sleep (steady clock ticks).
std::atomic<Clock::rep> g_lookOutUntil{0};
// Until when the readers let the answers to a round of polls come in rather
// than wake for each (steady clock ticks).
std::atomic<Clock::rep> g_collectUntil{0};

bool LookingOut()
{
    return Clock::now().time_since_epoch().count() < g_lookOutUntil.load(std::memory_order_relaxed);
}

// A thread woken on the reader's core while it looks out (the one that is to
// answer, or a link's owner) would wait for the core until the lookout ends:
// every few looks the reader lets it run first (a look and a yield each cost
// about a microsecond and a half on a virtual machine, so not after every
// look). False when that took long: another thread keeps this core busy, and
// the reader sleeps until the answer wakes it, on whichever core is free,
// instead of sharing this one by turns.
constexpr int kLooksPerYield = 4;
constexpr auto kBusyCoreYield = std::chrono::microseconds(100);

bool CoreWasFree()
{
    const auto before = Clock::now();
    sched_yield();
    return Clock::now() - before < kBusyCoreYield;
}

} // namespace

void SharedDatagramReader::ExpectAnswerSoon()
{
    g_lookOutUntil.store((Clock::now() + kAnswerLookout).time_since_epoch().count(), std::memory_order_relaxed);
}

void SharedDatagramReader::CollectAnswersFor(std::chrono::microseconds span)
{
    g_collectUntil.store((Clock::now() + span).time_since_epoch().count(), std::memory_order_relaxed);
}

// The wait set and the sockets in it. The reader thread holds it as well as
// the SharedDatagramReader, so it stays whole while the thread ends on its own.
class SharedDatagramReader::Core {
public:
    Core();
    std::uint64_t Add(int socket, ReadyHandler handler, DatagramHandler datagramHandler);
    void Remove(std::uint64_t id);
    std::size_t SocketCount() const;
    void Run();
    void RequestStop();
    void SetBeat(std::chrono::milliseconds period, std::function<void()> job);
    pid_t ThreadId() const { return m_threadId.load(); }

private:
    struct Entry {
        int socket;
        ReadyHandler handler;
        DatagramHandler datagramHandler;
        bool running = false; // its handler runs now (on the reader thread)
        bool removed = false; // no call starts any more; gone once a running one returns
        bool parked = false;  // left out of the wait until resumeAt
        Clock::time_point resumeAt{};
    };

    int WaitReady(epoll_event (&events)[kEventsPerWait], int timeoutMs);
    void DispatchAll(const std::uint64_t* ids, int count);
    void Dispatch(std::uint64_t id);
    // Marks the entry's handler running; null when it is gone, going or parked.
    Entry* BeginHandler(std::uint64_t id);
    // The same with m_mutex held.
    Entry* BeginHandlerLocked(std::uint64_t id);
    void EndHandler(std::uint64_t id, Entry& entry, std::chrono::milliseconds pause);
    // Takes a datagram from each ready socket with a datagram handler at once
    // and hands it on; the ids left for Dispatch.
    int ReadAhead(const std::uint64_t* ids, int count, std::uint64_t* left);
    void Wake();
    void RunBeatIfDue();
    int BeatTimeoutMs();
    void Park(Entry& entry, std::chrono::milliseconds pause);
    void ResumeDue();
    int WaitTimeoutMs() const;
    bool Watch(int socket, std::uint64_t id) const;
    void Unwatch(int socket) const;
    bool OnReaderThread() const { return ThreadId() == gettid(); }

    platform::UniqueFd m_epoll;
    platform::UniqueFd m_wake;
    std::vector<std::array<std::uint8_t, kMaxDatagramBytes>> m_readAhead; // a buffer per ready socket
    mutable std::mutex m_mutex; // the entries; never held while a handler runs
    std::condition_variable m_handlerDone;
    std::unordered_map<std::uint64_t, Entry> m_entries; // ids are never reused
    std::uint64_t m_nextId = kWakeId + 1;
    std::atomic<int> m_parkedCount{0}; // changed under m_mutex; read without it to skip the lock
    std::atomic<bool> m_stopping{false};
    std::atomic<pid_t> m_threadId{0};

    // The beat's job; the lock is held while it runs, so that SetBeat can wait for it.
    std::mutex m_beatMutex;
    std::function<void()> m_beatJob;
    Clock::duration m_beatPeriod{};
    Clock::time_point m_nextBeat{};
    std::atomic<bool> m_hasBeat{false};
};

SharedDatagramReader::Core::Core()
    : m_epoll(epoll_create1(EPOLL_CLOEXEC)), m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_readAhead(kEventsPerWait)
{
    if (!m_epoll.IsOpen() || !m_wake.IsOpen() || !Watch(m_wake.Get(), kWakeId))
        throw std::system_error(errno, std::generic_category(), "datagram wait set");
}

bool SharedDatagramReader::Core::Watch(int socket, std::uint64_t id) const
{
    epoll_event event{};
    event.events = EPOLLIN; // errors are always reported
    event.data.u64 = id;
    return epoll_ctl(m_epoll.Get(), EPOLL_CTL_ADD, socket, &event) == 0;
}

void SharedDatagramReader::Core::Unwatch(int socket) const
{
    epoll_ctl(m_epoll.Get(), EPOLL_CTL_DEL, socket, nullptr);
}

std::uint64_t SharedDatagramReader::Core::Add(int socket, ReadyHandler handler, DatagramHandler datagramHandler)
{
    if (socket < 0 || !handler)
        return 0;
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_nextId++;
    const auto [added, inserted] = m_entries.emplace(id, Entry{socket, std::move(handler), std::move(datagramHandler)});
    if (!Watch(socket, id)) {
        m_entries.erase(added);
        return 0;
    }
    return id;
}

void SharedDatagramReader::Core::Remove(std::uint64_t id)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    Entry& entry = found->second;
    if (entry.parked)
        --m_parkedCount;
    else
        Unwatch(entry.socket);
    entry.parked = false;
    entry.removed = true;
    if (!entry.running) {
        m_entries.erase(found);
        return;
    }
    // Its handler runs. On the reader thread that is the caller itself, and
    // the loop drops the entry once the handler returns.
    if (OnReaderThread())
        return;
    m_handlerDone.wait(lock, [&] { return !m_entries.contains(id); });
}

std::size_t SharedDatagramReader::Core::SocketCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& entry) { return !entry.second.removed; }));
}

void SharedDatagramReader::Core::RequestStop()
{
    m_stopping.store(true);
    Wake();
}

void SharedDatagramReader::Core::Wake()
{
    const std::uint64_t one = 1;
    static_cast<void>(write(m_wake.Get(), &one, sizeof one));
}

namespace {

// The first beat after `now`, on a whole period of the steady clock.
Clock::time_point NextBeatAfter(Clock::time_point now, Clock::duration period)
{
    return Clock::time_point((now.time_since_epoch() / period + 1) * period);
}

} // namespace

void SharedDatagramReader::Core::SetBeat(std::chrono::milliseconds period, std::function<void()> job)
{
    {
        std::lock_guard lock(m_beatMutex); // waits for a running job
        const bool beats = job && period.count() > 0;
        m_beatJob = beats ? std::move(job) : nullptr;
        m_beatPeriod = beats ? std::chrono::duration_cast<Clock::duration>(period) : Clock::duration{};
        if (beats)
            m_nextBeat = NextBeatAfter(Clock::now(), m_beatPeriod);
        m_hasBeat.store(beats);
    }
    Wake(); // the wait takes the beat's time into account
}

int SharedDatagramReader::Core::BeatTimeoutMs()
{
    if (!m_hasBeat.load())
        return -1;
    std::lock_guard lock(m_beatMutex);
    if (!m_beatJob)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_nextBeat - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

void SharedDatagramReader::Core::RunBeatIfDue()
{
    if (!m_hasBeat.load())
        return;
    std::lock_guard lock(m_beatMutex);
    const auto now = Clock::now();
    if (!m_beatJob || now < m_nextBeat)
        return;
    m_beatJob();
    // A whole period after the job ended: what a job sends is never closer
    // together than the period, however late the reader woke for it.
    m_nextBeat = Clock::now() + m_beatPeriod;
}

void SharedDatagramReader::Core::Run()
{
    m_threadId.store(gettid());
    epoll_event events[kEventsPerWait];
    while (!m_stopping.load()) {
        int timeoutMs = BeatTimeoutMs();
        if (m_parkedCount.load() > 0) {
            std::lock_guard lock(m_mutex);
            const int parkedMs = WaitTimeoutMs();
            timeoutMs = timeoutMs < 0 ? parkedMs : parkedMs < 0 ? timeoutMs : std::min(timeoutMs, parkedMs);
        }
        const int ready = WaitReady(events, timeoutMs);
        if (ready < 0 && errno != EINTR)
            return; // the wait set itself is broken; waiting again would spin
        std::uint64_t readyIds[kEventsPerWait];
        int readyCount = 0;
        for (int i = 0; i < ready; ++i) {
            if (events[i].data.u64 != kWakeId) {
                readyIds[readyCount++] = events[i].data.u64;
                continue;
            }
            std::uint64_t count = 0;
            static_cast<void>(read(m_wake.Get(), &count, sizeof count));
        }
        if (!m_stopping.load())
            DispatchAll(readyIds, readyCount);
        if (m_parkedCount.load() > 0) {
            std::lock_guard lock(m_mutex);
            ResumeDue();
        }
        if (!m_stopping.load())
            RunBeatIfDue();
    }
}

int SharedDatagramReader::Core::WaitReady(epoll_event (&events)[kEventsPerWait], int timeoutMs)
{
    const Clock::time_point collectUntil{Clock::duration(g_collectUntil.load(std::memory_order_relaxed))};
    if (Clock::now() < collectUntil) {
        // What is ready already is served at once; only a sleep is put off.
        const int ready = epoll_wait(m_epoll.Get(), events, kEventsPerWait, 0);
        if (ready != 0)
            return ready;
        std::this_thread::sleep_until(collectUntil);
        return epoll_wait(m_epoll.Get(), events, kEventsPerWait, 0);
    }
    // Looking out: the wait set is asked without sleeping until something is
    // ready, the lookout ends, or the beat is due.
    bool lookOut = true;
    for (int looks = 0;;) {
        const bool lookingOut = lookOut && LookingOut();
        const int ready = epoll_wait(m_epoll.Get(), events, kEventsPerWait, lookingOut ? 0 : timeoutMs);
        if (ready != 0 || !lookingOut || (timeoutMs >= 0 && BeatTimeoutMs() == 0))
            return ready;
        if (++looks == kLooksPerYield) {
            looks = 0;
            lookOut = CoreWasFree();
        }
    }
}

void SharedDatagramReader::Core::DispatchAll(const std::uint64_t* ids, int count)
{
    std::uint64_t left[kEventsPerWait];
    const int leftCount = count >= 2 ? ReadAhead(ids, count, left) : count;
    const std::uint64_t* const rest = count >= 2 ? left : ids;
    for (int i = 0; i < leftCount && !m_stopping.load(); ++i)
        Dispatch(rest[i]);
}

int SharedDatagramReader::Core::ReadAhead(const std::uint64_t* ids, int count, std::uint64_t* left)
{
    io_uring* const ring = ThreadIoRing::Get();
    if (ring == nullptr) {
        std::copy(ids, ids + count, left);
        return count;
    }
    int leftCount = 0;
    std::uint64_t takenIds[kEventsPerWait];
    Entry* taken[kEventsPerWait];
    int takenCount = 0;
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < count; ++i) {
            const auto found = m_entries.find(ids[i]);
            if (found != m_entries.end() && !found->second.datagramHandler) {
                left[leftCount++] = ids[i];
                continue;
            }
            // Running, the socket stays open until its handler has returned.
            if (Entry* const entry = BeginHandlerLocked(ids[i])) {
                takenIds[takenCount] = ids[i];
                taken[takenCount++] = entry;
            }
        }
    }
    for (int i = 0; i < takenCount; ++i) {
        io_uring_sqe* const read = io_uring_get_sqe(ring); // the ring has room for a whole wait's sockets
        io_uring_prep_recv(read, taken[i]->socket, m_readAhead[static_cast<std::size_t>(i)].data(), kMaxDatagramBytes,
                           MSG_DONTWAIT);
        io_uring_sqe_set_data64(read, static_cast<std::uint64_t>(i));
    }
    int results[kEventsPerWait];
    ThreadIoRing::SubmitAndCollect(*ring, std::span<int>(results, static_cast<std::size_t>(takenCount)));
    for (int i = 0; i < takenCount; ++i) {
        Entry& entry = *taken[i];
        bool removed = false;
        {
            std::lock_guard lock(m_mutex);
            removed = entry.removed; // by an earlier handler of this round
        }
        const auto pause = removed || m_stopping.load()
                               ? std::chrono::milliseconds(0)
                               : entry.datagramHandler(m_readAhead[static_cast<std::size_t>(i)].data(), results[i]);
        EndHandler(takenIds[i], entry, pause);
    }
    return leftCount;
}

SharedDatagramReader::Core::Entry* SharedDatagramReader::Core::BeginHandler(std::uint64_t id)
{
    std::lock_guard lock(m_mutex);
    return BeginHandlerLocked(id);
}

SharedDatagramReader::Core::Entry* SharedDatagramReader::Core::BeginHandlerLocked(std::uint64_t id)
{
    const auto found = m_entries.find(id);
    // Gone, going or parked since the wait reported it.
    if (found == m_entries.end() || found->second.removed || found->second.parked)
        return nullptr;
    found->second.running = true;
    return &found->second; // stays put: only this thread erases a running entry
}

void SharedDatagramReader::Core::EndHandler(std::uint64_t id, Entry& entry, std::chrono::milliseconds pause)
{
    std::lock_guard lock(m_mutex);
    entry.running = false;
    if (entry.removed) {
        m_entries.erase(id);
        m_handlerDone.notify_all();
        return;
    }
    if (pause.count() > 0)
        Park(entry, pause);
}

void SharedDatagramReader::Core::Dispatch(std::uint64_t id)
{
    Entry* const entry = BeginHandler(id);
    if (entry != nullptr)
        EndHandler(id, *entry, entry->handler());
}

void SharedDatagramReader::Core::Park(Entry& entry, std::chrono::milliseconds pause)
{
    Unwatch(entry.socket);
    entry.parked = true;
    entry.resumeAt = Clock::now() + pause;
    ++m_parkedCount;
}

void SharedDatagramReader::Core::ResumeDue()
{
    const auto now = Clock::now();
    for (auto& [id, entry] : m_entries) {
        if (!entry.parked || entry.resumeAt > now)
            continue;
        entry.parked = false;
        --m_parkedCount;
        Watch(entry.socket, id);
    }
}

int SharedDatagramReader::Core::WaitTimeoutMs() const
{
    auto next = Clock::time_point::max();
    for (const auto& [id, entry] : m_entries) {
        if (entry.parked)
            next = std::min(next, entry.resumeAt);
    }
    if (next == Clock::time_point::max())
        return -1; // resumed or removed meanwhile
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

namespace {

// The readers of the process, each kept while somebody holds it.
struct ReaderPool {
    std::mutex lock;
    std::array<std::weak_ptr<SharedDatagramReader>, SharedDatagramReader::kMaxReaders> readers;
};

ReaderPool& Readers()
{
    static ReaderPool pool;
    return pool;
}

} // namespace

std::shared_ptr<SharedDatagramReader> SharedDatagramReader::Acquire()
{
    ReaderPool& pool = Readers();
    std::lock_guard lock(pool.lock);
    std::shared_ptr<SharedDatagramReader> first = pool.readers[0].lock();
    if (!first) {
        first = std::shared_ptr<SharedDatagramReader>(new SharedDatagramReader());
        pool.readers[0] = first;
    }
    return first;
}

std::shared_ptr<SharedDatagramReader> SharedDatagramReader::AcquireForSocket()
{
    ReaderPool& pool = Readers();
    // Declared before the lock: a reader let go meanwhile, whose last holder
    // this becomes, joins its thread after the lock is given back (a handler
    // on that thread may be opening a link).
    std::array<std::shared_ptr<SharedDatagramReader>, kMaxReaders> held;
    std::lock_guard lock(pool.lock);
    std::size_t fewest = kMaxReaders;
    std::size_t fewestSockets = 0;
    std::size_t free = kMaxReaders;
    for (std::size_t k = 0; k < kMaxReaders; ++k) {
        held[k] = pool.readers[k].lock();
        if (!held[k]) {
            free = std::min(free, k);
            continue;
        }
        const std::size_t sockets = held[k]->m_core->SocketCount();
        if (fewest == kMaxReaders || sockets < fewestSockets) {
            fewest = k;
            fewestSockets = sockets;
        }
    }
    if (fewest != kMaxReaders && (fewestSockets < kSocketsPerReader || free == kMaxReaders))
        return held[fewest];
    auto made = std::shared_ptr<SharedDatagramReader>(new SharedDatagramReader());
    pool.readers[free] = made;
    return made;
}

SharedDatagramReader::SharedDatagramReader()
    : m_core(std::make_shared<Core>()),
      m_thread(
          "socket reader", [core = m_core](std::stop_token) { core->Run(); }, platform::Thread::kSmallStackBytes)
{
}

SharedDatagramReader::~SharedDatagramReader()
{
    m_core->RequestStop();
    m_thread.Stop(); // joins; on the reader thread itself it ends on its own
}

std::uint64_t SharedDatagramReader::Add(int socket, ReadyHandler handler, DatagramHandler datagramHandler)
{
    return m_core->Add(socket, std::move(handler), std::move(datagramHandler));
}

void SharedDatagramReader::Remove(std::uint64_t id)
{
    m_core->Remove(id);
}

void SharedDatagramReader::SetBeat(std::chrono::milliseconds period, std::function<void()> job)
{
    m_core->SetBeat(period, std::move(job));
}

pid_t SharedDatagramReader::ThreadId() const
{
    return m_core->ThreadId();
}
