/*
 * One thread runs a poll loop that accepts applications over TCP and gives each a CapiController
 * and, while its B3 connection is up, a second socket to the unit. Bytes from an application pass
 * through its frame reader into the controller, whose hooks append to the application's outbox or
 * to the buffer for the unit. Bytes from the unit enter the controller through FromUnit, and Tick
 * releases them as the channel carries them. Callers on other threads touch only state guarded by
 * m_lock and break the poll through an eventfd. CapiEndpoint forwards to a Server that lives from
 * Start to Stop and answers with empty values without one.
 */
#include "unitsim/capi_endpoint.h"

#include "platform/thread.h"
#include "platform/unique_fd.h"
#include "unitsim/capi_controller.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/socket_util.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace unitsim {

namespace {

// Longest wait of one poll: even with nothing due, the loop makes about ten passes a second.
constexpr int kPollLimitMs = 100;
// Bounds each pending buffer at 1048576 bytes, about 131 seconds of B-channel traffic. A full
// outbox closes the application, while a full buffer to the unit drops the new block.
constexpr std::size_t kOutboxLimit = 1 << 20;
constexpr std::size_t kReadChunk = 4096;

// Reads what the socket holds now into `sink`; false when the peer closed or failed.
template <typename Sink>
bool Drain(int fd, Sink&& sink)
{
    std::array<std::uint8_t, kReadChunk> buffer{};
    // At most 16 reads of 4096 bytes, 65536 in all, so that one busy peer cannot hold up the
    // others. Poll reports the socket again for whatever is left.
    for (int i = 0; i < 16; ++i) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got == 0)
            return false;
        // An empty or interrupted read leaves the connection open, and a later poll brings the
        // loop back here.
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        sink(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
    }
    return true;
}

// The unit an application registering now dials.
struct ServedUnit {
    sockaddr_in address{};
    std::string number;
};

// The unit's TCP side; nothing when it has none.
std::optional<ServedUnit> ServedUnitOf(const SimulatedUnit& unit, std::string number)
{
    ServedUnit served{.number = std::move(number)};
    // Port 0 means that the unit has no TCP side. MakeIpv4Address also fills in served.address.
    if (unit.TcpPort() == 0 || !MakeIpv4Address(unit.Options().address, unit.TcpPort(), served.address))
        return std::nullopt;
    return served;
}

} // namespace

// The thread alone uses the applications, their controllers and m_acceptResumeAt, so these need no
// lock. What other threads read or write is guarded by m_lock.
class CapiEndpoint::Server {
public:
    Server(platform::UniqueFd listener, platform::UniqueFd wake, ServedUnit unit, const Options& options)
        : m_listener(std::move(listener)), m_wake(std::move(wake)), m_options(options), m_unit(std::move(unit))
    {
        // Started in the constructor's body, when every member the loop uses has been initialised.
        m_thread = platform::Thread("unitsim-capi", [this](const std::stop_token& stop) { Loop(stop); });
    }

    // The stop request comes before the wake, so that the woken loop finds it at its next test
    // instead of polling once more.
    ~Server()
    {
        m_thread.RequestStop();
        Wake();
        m_thread.Stop();
    }

    // Accept copies m_unit into each new application, so a new unit leaves older connections with
    // theirs. m_serving is read through a hook at each query and so reaches them too. Without a
    // unit only that flag changes: the recorded requests stay.
    void Serve(std::optional<ServedUnit> unit)
    {
        std::lock_guard lock(m_lock);
        m_serving = unit.has_value();
        if (unit) {
            m_unit = std::move(*unit);
            m_connectRequests.clear();
        }
    }

    std::vector<ConnectRequest> ConnectRequests() const
    {
        std::lock_guard lock(m_lock);
        return m_connectRequests;
    }

    // Only queues the cause, since controllers belong to the thread. The wake follows outside the
    // lock, so that the thread does not run straight into it.
    void HangUp(std::uint8_t cause, std::optional<std::uint8_t> diagnostic)
    {
        {
            std::lock_guard lock(m_lock);
            m_hangUps.push_back({cause, diagnostic});
        }
        Wake();
    }

    int ActiveCalls() const
    {
        std::lock_guard lock(m_lock);
        return m_activeCalls;
    }

    // Waits for exactly `count` calls, not at least that many, and returns false when the time
    // runs out first.
    bool WaitForActiveCalls(int count, std::chrono::milliseconds timeout) const
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_activeCalls == count; });
    }

    Counters GetCounters() const
    {
        std::lock_guard lock(m_lock);
        return m_counters;
    }

    int Connections() const
    {
        std::lock_guard lock(m_lock);
        return m_connections;
    }

private:
    // Kept behind a unique_ptr, because the controller's hooks hold its address while the vector
    // grows and shrinks. `closing` only marks it: the loop erases it at the end of the pass, so
    // indexes and references stay valid until then.
    struct Application {
        platform::UniqueFd socket;
        RcapiFrameReader reader;
        std::vector<std::uint8_t> outbox;
        sockaddr_in unitAddress{};
        platform::UniqueFd unit; // the relay to the unit while B3 is up
        std::vector<std::uint8_t> toUnit;
        std::unique_ptr<CapiController> controller;
        CapiController::Clock::time_point accepted;
        CapiController::Clock::time_point lastHeard;
        bool closing = false;
    };

    using Clock = CapiController::Clock;

    // Takes m_lock itself, so it must not be called with the lock held.
    void Count(std::uint64_t Counters::*counter)
    {
        std::lock_guard lock(m_lock);
        ++(m_counters.*counter);
    }

    bool Resting(Clock::time_point now) const { return now < m_acceptResumeAt; }

    void Wake()
    {
        const std::uint64_t one = 1;
        // Eventfd writes add up, so several wakes before a pass merge into one. The result can be
        // ignored: a counter too full to take another is readable already.
        [[maybe_unused]] const ssize_t woken = ::write(m_wake.Get(), &one, sizeof(one));
    }

    bool OpenUnit(Application& application)
    {
        platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socket.IsOpen())
            return false;
        // The unit listens on loopback: a connect is answered at once.
        const sockaddr_in& address = application.unitAddress;
        // Connects while the socket still blocks. A non-blocking connect could return EINPROGRESS,
        // which would count as a failure here.
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            return false;
        const int on = 1;
        ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        if (!SetNonBlocking(socket.Get()))
            return false;
        application.unit = std::move(socket);
        // Bytes left from an earlier call must not open the new stream.
        application.toUnit.clear();
        return true;
    }

    void Accept(Clock::time_point now)
    {
        platform::UniqueFd socket(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.IsOpen()) {
            const int error = errno;
            // These errors only mean that no connection is there to take now, so the listener
            // needs no rest.
            if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR && error != ECONNABORTED) {
                // Out of descriptors (EMFILE, ENFILE) or memory: the connection waits
                // in the backlog and the listener stays readable, so polling it again
                // at once would only spin. Rest, then try again.
                m_acceptResumeAt = now + kAcceptBackoff;
                Count(&Counters::acceptBackoffs);
            }
            return;
        }
        // EvictSilent only marks its choice, so the list may hold one entry above the limit until
        // the erase at the end of this pass.
        if (Live() >= m_options.maxApplications && !EvictSilent(now))
            return; // closed at once: the driver's registration fails
        // Copied under the lock, as Serve may replace the unit from another thread at any moment.
        ServedUnit served;
        {
            std::lock_guard lock(m_lock);
            served = m_unit;
        }
        const int on = 1;
        ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto application = std::make_unique<Application>();
        application->socket = std::move(socket);
        application->accepted = now;
        application->lastHeard = now;
        application->unitAddress = served.address;
        // The hooks live in the controller, which the application owns and destroys before its
        // sockets and buffers, so this pointer does not outlast its target.
        Application* raw = application.get();
        CapiController::Hooks hooks;
        hooks.send = [raw](std::vector<std::uint8_t> frame) {
            // A frame is queued whole or not at all, so the stream never carries part of one.
            if (raw->outbox.size() + frame.size() > kOutboxLimit) {
                raw->closing = true; // an application that stopped reading
                return;
            }
            raw->outbox.insert(raw->outbox.end(), frame.begin(), frame.end());
        };
        hooks.openUnit = [this, raw] {
            return OpenUnit(*raw);
        };
        hooks.toUnit = [raw](std::span<const std::uint8_t> bytes) {
            if (raw->unit.IsOpen() && raw->toUnit.size() + bytes.size() <= kOutboxLimit)
                raw->toUnit.insert(raw->toUnit.end(), bytes.begin(), bytes.end());
        };
        hooks.closeUnit = [raw] {
            raw->unit.Reset();
            raw->toUnit.clear();
        };
        // This hook and connectRequested lock m_lock, so the loop must not hold it while it calls
        // into a controller.
        hooks.hasController = [this] {
            std::lock_guard lock(m_lock);
            return m_serving;
        };
        hooks.connectRequested = [this](const std::string& number, const std::string& subaddress) {
            std::lock_guard lock(m_lock);
            m_connectRequests.push_back({number, subaddress});
        };
        application->controller = std::make_unique<CapiController>(std::move(hooks), served.number);
        m_applications.push_back(std::move(application));
    }

    void ReadApplication(Application& application, CapiController::Clock::time_point now)
    {
        const bool open = Drain(application.socket.Get(), [&](std::span<const std::uint8_t> bytes) {
            application.lastHeard = now;
            application.reader.Feed(bytes);
            // One read may bring several frames or only part of one. The reader keeps the rest
            // until more bytes come.
            while (auto frame = application.reader.Next()) {
                if (!application.controller->OnFrame(*frame, now))
                    application.closing = true;
            }
        });
        if (!open || application.reader.Broken())
            application.closing = true;
    }

    void ReadUnit(Application& application)
    {
        const bool open = Drain(application.unit.Get(),
                                [&](std::span<const std::uint8_t> bytes) { application.controller->FromUnit(bytes); });
        // Bytes read before the close have already gone to FromUnit when the call is ended.
        if (!open) {
            application.unit.Reset();
            application.controller->HangUp(CapiController::kNormalClearing);
        }
    }

    void TakeHangUps()
    {
        std::vector<PendingHangUp> causes;
        {
            std::lock_guard lock(m_lock);
            // Swapping empties the queue in one short step and releases the lock before the
            // controllers run, since their hooks may need it.
            causes.swap(m_hangUps);
        }
        for (const PendingHangUp& hangUp : causes) {
            for (const auto& application : m_applications)
                application->controller->HangUp(hangUp.cause, hangUp.diagnostic);
        }
    }

    // Applications marked closing stay in the list until the pass ends but no longer take a place.
    int Live() const
    {
        return static_cast<int>(std::count_if(m_applications.begin(), m_applications.end(),
                                              [](const auto& application) { return !application->closing; }));
    }

    // Closes the connections that have not registered in time.
    void CloseUnregistered(Clock::time_point now)
    {
        // The time runs from the accept, not from the last byte, so sending something without
        // registering gains nothing.
        for (const auto& application : m_applications) {
            if (!application->closing && application->controller->Application() == 0 &&
                now - application->accepted >= m_options.registerTimeout) {
                application->closing = true;
                Count(&Counters::timedOut);
            }
        }
    }

    // Every place is taken and a client knocks: the registered application
    // silent longest, out of a call for at least the idle time, gives up its
    // place. A console keeps its application registered between calls, so an
    // idle one is only closed when its place is wanted.
    bool EvictSilent(Clock::time_point now)
    {
        Application* silent = nullptr;
        for (const auto& application : m_applications) {
            // With the default ten minutes, of applications silent for 9, 12 and 25 minutes the
            // first may not be chosen and the last is.
            if (!application->closing && !application->controller->InCall() &&
                now - application->lastHeard >= m_options.idleTimeout &&
                (silent == nullptr || application->lastHeard < silent->lastHeard))
                silent = application.get();
        }
        if (silent == nullptr)
            return false;
        silent->closing = true;
        Count(&Counters::timedOut);
        return true;
    }

    int PollTimeout(CapiController::Clock::time_point now) const
    {
        auto due = now + std::chrono::milliseconds(kPollLimitMs);
        if (Resting(now))
            due = std::min(due, m_acceptResumeAt);
        for (const auto& application : m_applications)
            due = std::min(due, application->controller->NextDue());
        // Rounded up, so that poll does not return before the due time: 0.3 ms left waits 1 ms,
        // where rounding down would give 0 and spin. A time already past is clamped to 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        return static_cast<int>(std::clamp<long long>(left, 0, kPollLimitMs));
    }

    void PublishCalls()
    {
        const int active = static_cast<int>(std::count_if(m_applications.begin(), m_applications.end(),
                                                          [](const auto& a) { return a->controller->B3Active(); }));
        {
            std::lock_guard lock(m_lock);
            // Waiters are woken only when the number changes.
            if (active == m_activeCalls)
                return;
            m_activeCalls = active;
        }
        m_changed.notify_all();
    }

    // The poll list has a fixed layout: the wake at 0, the listener at 1, then for application i
    // its own socket at 2 + 2i and its unit's at 3 + 2i. The application list must not change
    // between building it and reading the events.
    void Loop(const std::stop_token& stop)
    {
        std::vector<pollfd> fds;
        while (!stop.stop_requested()) {
            const auto before = CapiController::Clock::now();
            fds.clear();
            fds.push_back({m_wake.Get(), POLLIN, 0});
            // A resting listener is not watched (its place in the list stays).
            fds.push_back({m_listener.Get(), static_cast<short>(Resting(before) ? 0 : POLLIN), 0});
            for (const auto& application : m_applications) {
                // POLLOUT is asked for only with bytes waiting, as a writable socket would
                // otherwise end every poll at once.
                fds.push_back({application->socket.Get(),
                               static_cast<short>(POLLIN | (application->outbox.empty() ? 0 : POLLOUT)), 0});
                // Poll ignores a descriptor of -1, which keeps the pairs in step without a unit
                // connection.
                fds.push_back({application->unit.IsOpen() ? application->unit.Get() : -1,
                               static_cast<short>(POLLIN | (application->toUnit.empty() ? 0 : POLLOUT)), 0});
            }
            const int ready = ::poll(fds.data(), fds.size(), PollTimeout(before));
            // An interrupted poll still runs the pass, so timers and hang-ups are served. Another
            // error leaves the loop for the cleanup below it.
            if (ready < 0 && errno != EINTR)
                break;
            if ((fds[0].revents & POLLIN) != 0) {
                std::uint64_t count = 0;
                // Resets the eventfd before the hang-ups are taken. One queued after that makes it
                // readable again for the next pass, so none is left waiting unseen.
                [[maybe_unused]] const ssize_t got = ::read(m_wake.Get(), &count, sizeof(count));
            }
            // Read anew, since poll may have waited up to 100 ms.
            const auto now = CapiController::Clock::now();
            TakeHangUps();
            for (std::size_t i = 0; i < m_applications.size(); ++i) {
                Application& application = *m_applications[i];
                const short appEvents = fds[2 + 2 * i].revents;
                const short unitEvents = fds[3 + 2 * i].revents;
                if ((appEvents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    ReadApplication(application, now);
                // Tested again because the frames just read may have ended the call and closed
                // this socket.
                if (application.unit.IsOpen() && (unitEvents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    ReadUnit(application);
            }
            for (const auto& application : m_applications) {
                // Ticking first lets the frames due now leave in this pass. The unit is flushed
                // before the application, so frames queued by a hang-up go out at once too.
                application->controller->Tick(now);
                if (application->unit.IsOpen() && !FlushPending(application->unit.Get(), application->toUnit, true)) {
                    application->unit.Reset();
                    application->controller->HangUp(CapiController::kNormalClearing);
                }
                if (!FlushPending(application->socket.Get(), application->outbox, true))
                    application->closing = true;
            }
            // New applications have no entry in the poll list, so they join only after the events
            // have been handled.
            if ((fds[1].revents & POLLIN) != 0)
                Accept(now);
            CloseUnregistered(now);
            std::erase_if(m_applications, [](const auto& application) { return application->closing; });
            // Follows the erase, so that calls of closed connections no longer count.
            PublishCalls();
            {
                std::lock_guard lock(m_lock);
                ++m_counters.loopPasses;
                m_connections = static_cast<int>(m_applications.size());
            }
        }
        // With the list empty, PublishCalls sets the count to 0 and wakes those waiting for it.
        m_applications.clear();
        PublishCalls();
        std::lock_guard lock(m_lock);
        m_connections = 0;
    }

    platform::UniqueFd m_listener;
    platform::UniqueFd m_wake;
    const Options m_options;
    std::vector<std::unique_ptr<Application>> m_applications;
    Clock::time_point m_acceptResumeAt{}; // the listener rests until then

    // Guards the members from m_unit to m_connectRequests.
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    ServedUnit m_unit;
    bool m_serving = true;
    struct PendingHangUp {
        std::uint8_t cause;
        std::optional<std::uint8_t> diagnostic;
    };
    std::vector<PendingHangUp> m_hangUps;
    int m_activeCalls = 0;
    int m_connections = 0;
    Counters m_counters;
    std::vector<ConnectRequest> m_connectRequests;

    platform::Thread m_thread; // last: stopped before the state it uses goes
};

CapiEndpoint::CapiEndpoint(SimulatedUnit& unit, Options options) : m_unit(&unit), m_options(std::move(options)) {}

CapiEndpoint::~CapiEndpoint()
{
    Stop();
}

bool CapiEndpoint::Start()
{
    if (m_server)
        return false;
    std::optional<ServedUnit> served = ServedUnitOf(*m_unit, m_options.number);
    sockaddr_in address{};
    if (!served || !MakeIpv4Address(m_options.address, m_options.port, address))
        return false;
    std::uint16_t bound = 0;
    platform::UniqueFd listener = OpenTcpListener(address, bound);
    platform::UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    // On failure the descriptor that did open is closed by its UniqueFd.
    if (!listener.IsOpen() || !wake.IsOpen())
        return false;
    m_port = bound;
    m_server = std::make_unique<Server>(std::move(listener), std::move(wake), std::move(*served), m_options);
    return true;
}

bool CapiEndpoint::Serve(SimulatedUnit& unit, std::string number)
{
    // The number is copied here, since it is moved into the options only once the unit proves
    // usable.
    std::optional<ServedUnit> served = ServedUnitOf(unit, number);
    if (!served)
        return false;
    m_unit = &unit;
    // Kept for a later Start, which reads the unit and number from here.
    m_options.number = std::move(number);
    if (m_server)
        m_server->Serve(std::move(served));
    return true;
}

void CapiEndpoint::ServeNoUnit()
{
    if (m_server)
        m_server->Serve(std::nullopt);
}

void CapiEndpoint::Stop()
{
    // Destroying the server joins its thread and discards its counters and requests, so the next
    // Start begins from zero.
    m_server.reset();
}

std::vector<CapiEndpoint::ConnectRequest> CapiEndpoint::ConnectRequests() const
{
    return m_server ? m_server->ConnectRequests() : std::vector<ConnectRequest>{};
}

int CapiEndpoint::ActiveCalls() const
{
    return m_server ? m_server->ActiveCalls() : 0;
}

bool CapiEndpoint::WaitForActiveCalls(int count, std::chrono::milliseconds timeout) const
{
    // Without a server the answer is false at once, without waiting.
    return m_server && m_server->WaitForActiveCalls(count, timeout);
}

CapiEndpoint::Counters CapiEndpoint::GetCounters() const
{
    return m_server ? m_server->GetCounters() : Counters{};
}

int CapiEndpoint::Connections() const
{
    return m_server ? m_server->Connections() : 0;
}

void CapiEndpoint::HangUp(std::uint8_t cause, std::optional<std::uint8_t> diagnostic)
{
    if (m_server)
        m_server->HangUp(cause, diagnostic);
}

} // namespace unitsim
