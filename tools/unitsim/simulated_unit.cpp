/*
 * Runs one simulated unit's UDP and TCP endpoints on an I/O thread and lets other threads steer
 * it. A received telegram goes from an endpoint through the context's callback to Dispatch, which
 * shows it to the observer and then gives it to the handler of its type or, without one, to the
 * inbox that WaitForTelegram reads. Calls from outside travel the other way: Post queues a task
 * and wakes the poll, RunTasks runs it on the I/O thread, and the caller waits on a future. Until
 * Start has succeeded no task is accepted, so sends fail and Resume returns false.
 */
#include "unitsim/simulated_unit.h"

#include "link/memory_transport.h"
#include "link/telegram.h"
#include "platform/unique_fd.h"
#include "unitsim/counter_board.h"
#include "unitsim/endpoint_context.h"
#include "unitsim/tcp_endpoint.h"
#include "unitsim/udp_endpoint.h"
#include "unitsim/unit_io_group.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace unitsim {

namespace {
// Recorded telegrams kept for WaitForTelegram; the oldest go first.
constexpr std::size_t kInboxLimit = 10000;
} // namespace

class SimulatedUnit::Impl final : public UnitIoGroup::Member {
public:
    Impl(SimulatedUnit& unit, const UnitOptions& options, LinkScript& script)
        : m_unit(unit),
          m_options(options),
          m_context{script, m_counters, [this](const COBNStyleTelegram& telegram) { Dispatch(telegram); }, m_paused},
          m_udp(m_context),
          m_tcp(m_context, TcpEndpoint::Limits{options.tcpMaxConnections, options.tcpIdleTimeout})
    {
    }

    ~Impl() { Shutdown(); }

    bool Start()
    {
        if (m_group)
            return false;
        sockaddr_in address{};
        if (!MakeIpv4Address(m_options.address, 0, address))
            return false;
        m_wake.Reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
        if (!m_wake.IsOpen())
            return false;
        if (m_options.udp) {
            address.sin_port = htons(m_options.udpPort);
            m_udp.SetLoss(m_options.udpLossRate, m_options.udpLossSeed);
            if (!m_udp.Open(address))
                return false;
        }
        if (m_options.tcp) {
            address.sin_port = htons(m_options.tcpPort);
            if (!m_tcp.Open(address)) {
                // All or nothing: a failed TCP open gives the UDP port back.
                m_udp.Close();
                return false;
            }
        }
        m_udpPort.store(m_udp.Port());
        m_tcpPort.store(m_tcp.Port());
        m_stopped.store(false);
        {
            std::lock_guard lock(m_tasksLock);
            m_accepting = true;
        }
        // Without a group to share, the unit's thread is a group of its own.
        m_group = m_options.ioGroup ? m_options.ioGroup : std::make_shared<UnitIoGroup>();
        // Set before Join, so that a handler running in the very first pass is recognised as being
        // on the I/O thread and does not wait for itself.
        m_ioThreadId.store(m_group->ThreadId());
        m_group->Join(*this);
        return true;
    }

    void Shutdown()
    {
        if (m_group) {
            // The order matters: the unit leaves the I/O loop first, then the remaining tasks run
            // on this thread and the endpoints are closed here. A caller still blocked in
            // RunOnIoThread gets its result from that last run.
            m_group->Leave(*this);
            StopTakingWork();
            m_group.reset(); // a group of its own ends its thread here
        }
        m_udp.Close();
        m_tcp.Close();
        // Work handed over after the thread ended is done here, so no caller waits for good.
        RunTasks();
    }

    // Runs `work` on the I/O thread. From another thread it waits until the
    // work is done; the I/O thread never blocks but in its bounded poll, so
    // that wait ends. On the I/O thread itself (a handler) the work runs after
    // the current frame, so no transport is closed under the code reading it.
    template <class Result>
    Result RunOnIoThread(std::function<Result()> work, Result whenNotRunning)
    {
        // Waiting here would block the very thread that has to run the work, so it is queued and
        // the caller gets whenNotRunning although the work is still to come.
        if (std::this_thread::get_id() == m_ioThreadId.load()) {
            Post([work] { work(); });
            return whenNotRunning;
        }
        // std::function needs a copyable callable and a packaged_task can only be moved, hence the
        // shared_ptr. An exception thrown by the work comes out of done.get() in the waiting
        // thread.
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        std::future<Result> done = task->get_future();
        if (!Post([task] { (*task)(); }))
            return whenNotRunning;
        return done.get();
    }

    // Runs `work` at once on the I/O thread (a handler), else as RunOnIoThread.
    bool RunSend(std::function<bool()> work)
    {
        if (std::this_thread::get_id() == m_ioThreadId.load())
            return work();
        return RunOnIoThread<bool>(std::move(work), false);
    }

    void Stop()
    {
        // Set before the closing task is queued, so sends that reach the I/O thread from now on
        // fail instead of using sockets about to close.
        m_stopped.store(true);
        RunOnIoThread<bool>(
            [this] {
                m_udp.Close();
                m_tcp.Close();
                return true;
            },
            false);
    }

    bool Resume()
    {
        m_paused.store(false);
        if (!m_stopped.load())
            return true;
        // Only closed endpoints are reopened, and Reopen stands left of && so that TCP is tried
        // even when UDP has failed. If just one succeeds, m_stopped stays true and a later Resume
        // tries the other alone.
        const bool opened = RunOnIoThread<bool>(
            [this] {
                bool ok = true;
                if (m_options.udp && !m_udp.IsOpen())
                    ok = m_udp.Reopen() && ok;
                if (m_options.tcp && !m_tcp.IsOpen())
                    ok = m_tcp.Reopen() && ok;
                return ok;
            },
            false);
        if (opened)
            m_stopped.store(false);
        return opened;
    }

    bool SendBytes(std::vector<std::uint8_t> bytes)
    {
        return RunSend([this, bytes = std::move(bytes)] {
            if (m_stopped.load())
                return false;
            // Both are called before the results are combined; a direct || would skip TCP whenever
            // UDP succeeded.
            const bool udp = m_udp.Send(bytes);
            const bool tcp = m_tcp.Send(bytes);
            return udp || tcp;
        });
    }

    void SetHandler(std::uint8_t type, TelegramHandler handler)
    {
        {
            std::lock_guard lock(m_handlersLock);
            if (handler)
                m_handlers[type] = std::move(handler);
            else
                m_handlers.erase(type);
        }
        // A call already running may reach what its owner takes down next:
        // wait for it to return.
        if (std::this_thread::get_id() != m_ioThreadId.load()) {
            // Locked only to wait, and released at once. The I/O thread skips this: while it runs
            // a handler it already holds the mutex and would block on itself.
            const std::lock_guard running(m_handlerRunning);
        }
    }

    bool HasObserver()
    {
        std::lock_guard lock(m_observerLock);
        return static_cast<bool>(m_observer);
    }

    void SetObserver(TelegramObserver observer)
    {
        std::lock_guard lock(m_observerLock);
        m_observer = std::move(observer);
    }

    void Observe(TelegramDirection direction, std::uint8_t type, std::span<const std::uint8_t> parameters)
    {
        // Held while the observer runs, so once SetObserver has returned, the observer it replaced
        // is no longer running.
        std::lock_guard lock(m_observerLock);
        if (m_observer)
            m_observer(direction, type, parameters);
    }

    std::optional<ReceivedTelegram> WaitForTelegram(std::optional<std::uint8_t> type, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_inboxLock);
        std::optional<ReceivedTelegram> found;
        // The predicate takes the telegram out itself, and since wait_for stops at the first true,
        // at most one is removed. It is tested before any waiting and once more at the timeout, so
        // a recorded telegram is found even with a timeout of 0; without a match found stays
        // empty.
        m_inboxChanged.wait_for(lock, timeout, [&] {
            for (auto it = m_inbox.begin(); it != m_inbox.end(); ++it) {
                if (!type || it->type == *type) {
                    found = std::move(*it);
                    m_inbox.erase(it);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    CounterBoard m_counters;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_stopped{true};
    // Copied from the endpoints by Start alone, so the getters need no I/O thread and the ports
    // keep their values through Stop.
    std::atomic<std::uint16_t> m_udpPort{0};
    std::atomic<std::uint16_t> m_tcpPort{0};
    std::atomic<int> m_tcpConnections{0};

private:
    bool Post(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_tasksLock);
            // Checked under the lock that guards the queue: whatever gets in before StopTakingWork
            // clears the flag is run by its final RunTasks, so no future is left waiting.
            if (!m_accepting)
                return false;
            m_tasks.push_back(std::move(task));
        }
        Wake();
        return true;
    }

    void Wake()
    {
        if (!m_wake.IsOpen())
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake.Get(), &one, sizeof(one));
    }

    void RunTasks()
    {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(m_tasksLock);
            // Swapped out so that tasks run without the lock and may call Post. What they post
            // waits for the next pass, which its wake-up starts without delay.
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }

    // A pass of its group's I/O loop: the wake-up descriptor first, then the
    // UDP socket's, then the TCP ones.
    void AddPollFds(std::vector<pollfd>& fds) override
    {
        m_counters.Add(&UnitCounters::ioLoopPasses);
        fds.push_back(pollfd{m_wake.Get(), POLLIN, 0});
        const std::size_t udpAt = fds.size();
        m_udp.AddPollFds(fds);
        m_udpPolled = fds.size() > udpAt;
        m_tcp.AddPollFds(fds);
    }

    int PollTimeoutMs(int limit) const override { return m_tcp.PollTimeoutMs(limit); }

    void HandlePolled(std::span<const pollfd> fds) override
    {
        if (m_udpPolled)
            m_udp.HandleEvents(fds[1]);
        // With UDP the entries are wake-up, UDP, then TCP, which starts at 2; a closed UDP socket
        // has no entry and TCP starts at 1.
        m_tcp.HandleEvents(fds.subspan(m_udpPolled ? 2 : 1));
        m_tcpConnections.store(m_tcp.ConnectionCount());
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            // Cleared before RunTasks: a task posted after this read makes the descriptor readable
            // again. The other way round, a wake-up arriving between the two would be swallowed
            // and its task left until the poll timed out.
            [[maybe_unused]] const ssize_t got = ::read(m_wake.Get(), &count, sizeof(count));
        }
        // After the endpoints, so a Stop queued by a handler above closes nothing they are still
        // reading, yet takes effect in this pass.
        RunTasks();
        m_tcpConnections.store(m_tcp.ConnectionCount());
    }

    // No more work is taken once the last tasks run.
    void StopTakingWork()
    {
        {
            std::lock_guard lock(m_tasksLock);
            m_accepting = false;
            // A default id equals that of no running thread, so from now on no caller takes itself
            // for the I/O thread.
            m_ioThreadId.store(std::thread::id());
        }
        RunTasks();
    }

    void Dispatch(const COBNStyleTelegram& telegram)
    {
        if (HasObserver()) {
            std::vector<std::uint8_t> parameters;
            for (int i = kTelegramHeaderLength; i < telegram.GetReadableLength(); ++i)
                parameters.push_back(telegram.GetByte(i));
            Observe(TelegramDirection::Received, static_cast<std::uint8_t>(telegram.GetType()), parameters);
        }
        // Copied so that m_handlersLock is free during the call, which lets a handler replace or
        // remove handlers, even its own, without destroying the function being run.
        TelegramHandler handler;
        {
            std::lock_guard lock(m_handlersLock);
            const auto it = m_handlers.find(static_cast<std::uint8_t>(telegram.GetType()));
            if (it != m_handlers.end())
                handler = it->second;
        }
        if (handler) {
            std::lock_guard running(m_handlerRunning);
            handler(m_unit, telegram);
            return;
        }
        ReceivedTelegram received;
        received.type = static_cast<std::uint8_t>(telegram.GetType());
        received.sequence = telegram.GetSequence();
        const int length = telegram.GetReadableLength();
        for (int i = kTelegramHeaderLength; i < length; ++i)
            received.parameters.push_back(telegram.GetByte(i));
        {
            std::lock_guard lock(m_inboxLock);
            if (m_inbox.size() >= kInboxLimit)
                m_inbox.pop_front();
            m_inbox.push_back(std::move(received));
        }
        // All waiters are woken, as each may want another type; waking one could pick a waiter
        // this telegram does not suit.
        m_inboxChanged.notify_all();
    }

    SimulatedUnit& m_unit;
    const UnitOptions& m_options;
    // The endpoints are built from m_context and it from m_counters and m_paused, so the
    // declarations must stay in this order.
    EndpointContext m_context;
    UdpEndpoint m_udp;
    TcpEndpoint m_tcp;

    platform::UniqueFd m_wake;
    std::mutex m_tasksLock;
    std::deque<std::function<void()>> m_tasks;
    bool m_accepting = false; // the I/O thread takes work; guarded by m_tasksLock
    std::atomic<std::thread::id> m_ioThreadId{};
    bool m_udpPolled = false; // the last AddPollFds added the UDP socket

    std::mutex m_handlersLock;
    std::mutex m_handlerRunning; // held by the I/O thread while a handler runs
    std::map<std::uint8_t, TelegramHandler> m_handlers;

    std::mutex m_observerLock;
    TelegramObserver m_observer;

    std::mutex m_inboxLock;
    std::condition_variable m_inboxChanged;
    std::deque<ReceivedTelegram> m_inbox;

    std::shared_ptr<UnitIoGroup> m_group; // the thread serving the unit while it runs; last, let go first
};

SimulatedUnit::SimulatedUnit() : SimulatedUnit(UnitOptions{}) {}

// Impl keeps a reference to m_options and is given the script, so m_impl is declared last in the
// class: built after both and destroyed before them.
SimulatedUnit::SimulatedUnit(UnitOptions options)
    : m_options(std::move(options)),
      m_script(std::make_shared<LinkScript>()),
      m_impl(std::make_unique<Impl>(*this, m_options, *m_script))
{
}

// Defaulted here because unique_ptr needs the complete Impl to delete it; ~Impl then runs
// Shutdown.
SimulatedUnit::~SimulatedUnit() = default;

bool SimulatedUnit::Start()
{
    return m_impl->Start();
}
std::uint16_t SimulatedUnit::UdpPort() const
{
    return m_impl->m_udpPort.load();
}
std::uint16_t SimulatedUnit::TcpPort() const
{
    return m_impl->m_tcpPort.load();
}
void SimulatedUnit::Stop()
{
    m_impl->Stop();
}
void SimulatedUnit::Pause()
{
    m_impl->m_paused.store(true);
}
bool SimulatedUnit::Resume()
{
    return m_impl->Resume();
}
bool SimulatedUnit::IsStopped() const
{
    return m_impl->m_stopped.load();
}
bool SimulatedUnit::IsPaused() const
{
    return m_impl->m_paused.load();
}

bool SimulatedUnit::SendUnitTelegram(std::span<const std::uint8_t> parameters)
{
    return SendTelegram(kTelegramTypeUnitData, parameters);
}

bool SimulatedUnit::SendUnitTelegram(std::initializer_list<std::uint8_t> parameters)
{
    return SendUnitTelegram(std::span<const std::uint8_t>(parameters.begin(), parameters.size()));
}

bool SimulatedUnit::SendTelegram(std::uint8_t type, std::span<const std::uint8_t> parameters, std::uint8_t sequence)
{
    // The PC's receive telegrams hold at most a file-transfer frame.
    if (parameters.size() + kTelegramHeaderLength + kFrameCrcLength > kFileTransferTelegramCapacity)
        return false;
    const bool sent = m_impl->SendBytes(MakeUnitFrame(type, parameters, sequence));
    if (sent) {
        m_impl->m_counters.Add(&UnitCounters::telegramsSent);
        m_impl->Observe(TelegramDirection::Sent, type, parameters);
    }
    return sent;
}

bool SimulatedUnit::RunOnUnitThread(std::function<void()> work)
{
    return m_impl->RunOnIoThread<bool>(
        [work = std::move(work)] {
            work();
            return true;
        },
        false);
}

bool SimulatedUnit::SendRaw(std::span<const std::uint8_t> bytes)
{
    return m_impl->SendBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

bool SimulatedUnit::SendNoise(std::size_t count, std::uint32_t seed)
{
    // The same count and seed give the same bytes, and seed 0 those of seed 1. Bits 8 to 15 of
    // each draw make a byte: seed 1 draws 48271 first, which gives 188. A start byte is drawn
    // again rather than dropped, so count holds exactly.
    std::minstd_rand random(seed == 0 ? 1 : seed);
    std::vector<std::uint8_t> noise(count);
    for (auto& byte : noise) {
        do
            byte = static_cast<std::uint8_t>(random() >> 8);
        while (byte == kFrameStartByte);
    }
    return m_impl->SendBytes(std::move(noise));
}

void SimulatedUnit::SetTelegramObserver(TelegramObserver observer)
{
    m_impl->SetObserver(std::move(observer));
}

void SimulatedUnit::SetTelegramHandler(std::uint8_t type, TelegramHandler handler)
{
    m_impl->SetHandler(type, std::move(handler));
}

std::optional<ReceivedTelegram> SimulatedUnit::WaitForTelegram(std::chrono::milliseconds timeout)
{
    return m_impl->WaitForTelegram(std::nullopt, timeout);
}

std::optional<ReceivedTelegram> SimulatedUnit::WaitForTelegram(std::uint8_t type, std::chrono::milliseconds timeout)
{
    return m_impl->WaitForTelegram(type, timeout);
}

UnitCounters SimulatedUnit::Counters() const
{
    return m_impl->m_counters.Snapshot();
}

bool SimulatedUnit::WaitForCounters(const std::function<bool(const UnitCounters&)>& predicate,
                                    std::chrono::milliseconds timeout) const
{
    return m_impl->m_counters.WaitFor(predicate, timeout);
}

int SimulatedUnit::TcpConnectionCount() const
{
    return m_impl->m_tcpConnections.load();
}

} // namespace unitsim
