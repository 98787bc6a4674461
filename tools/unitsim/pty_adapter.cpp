/*
 * Relays bytes between a pseudo-terminal and a TCP connection to the simulated unit.
 * PtyAdapter::Start opens the descriptors and hands them to a Relay, whose single thread polls
 * them, queues what it reads from one side for the other and writes the queues out. In boot-loader
 * mode the PC's bytes go to the BootLoaderGate instead, and the TCP connection is tried only after
 * the gate has opened. Callers see the thread's work through two atomic flags and a recording
 * guarded by a mutex; the queues and the unit's socket are used by the thread alone.
 */
#include "unitsim/pty_adapter.h"

#include "platform/thread.h"
#include "platform/unique_fd.h"
#include "unitsim/boot_loader_gate.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/socket_util.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace unitsim {

namespace {

// Bounds each poll and also spaces the connection attempts, so a quiet line still gets its boot
// prompts and reconnects.
constexpr int kPollLimitMs = 100;
// Bytes waiting for a side that does not read; past this the newest are dropped.
constexpr std::size_t kPendingLimit = 1 << 20;
// Bytes from the PC kept for tests; past this the oldest go.
constexpr std::size_t kRecordLimit = 1 << 20;

void MakeRaw(int fd)
{
    // The settings belong to the terminal, not to this descriptor, so they also hold for a PC that
    // opens it later, until the PC changes them.
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return;
    ::cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
}

void Append(std::vector<std::uint8_t>& pending, const std::uint8_t* bytes, std::size_t count)
{
    // The inner min keeps the subtraction from wrapping. With 1048570 bytes pending and 10 new
    // ones, room is 6 and the last 4 are dropped.
    const std::size_t room = kPendingLimit - std::min(kPendingLimit, pending.size());
    pending.insert(pending.end(), bytes, bytes + std::min(room, count));
}

} // namespace

class PtyAdapter::Relay {
public:
    Relay(platform::UniqueFd master, platform::UniqueFd slave, platform::UniqueFd wake, sockaddr_in unitAddress,
          bool bootLoader)
        : m_master(std::move(master)), m_slave(std::move(slave)), m_wake(std::move(wake)), m_unitAddress(unitAddress)
    {
        // Set before the thread starts, or its first pass could connect to the unit with the boot
        // loader still due.
        m_inBootLoader.store(bootLoader);
        m_thread = platform::Thread("unitsim-pty", [this](std::stop_token stop) { Loop(stop); });
    }

    ~Relay()
    {
        // The stop request comes before the wake-up: a thread woken first could find no request
        // and go back into poll.
        m_thread.RequestStop();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t woken = ::write(m_wake.Get(), &one, sizeof(one));
        m_thread.Stop();
    }

    bool IsConnected() const { return m_connected.load(); }
    bool IsInBootLoader() const { return m_inBootLoader.load(); }

    std::vector<std::uint8_t> Recorded() const
    {
        std::lock_guard lock(m_recordLock);
        return m_record;
    }

    void Forget()
    {
        std::lock_guard lock(m_recordLock);
        m_record.clear();
    }

    bool WaitFor(const std::function<bool(const std::vector<std::uint8_t>&)>& predicate,
                 std::chrono::milliseconds timeout) const
    {
        // The predicate runs under the lock, on the record itself rather than a copy, so it must
        // not call back into Recorded or Forget. It is tested before any waiting, so bytes
        // recorded earlier count.
        std::unique_lock lock(m_recordLock);
        return m_recordChanged.wait_for(lock, timeout, [&] { return predicate(m_record); });
    }

private:
    void Record(const std::uint8_t* bytes, std::size_t count)
    {
        {
            // The lock ends before the notification, so a woken waiter does not run straight into
            // it.
            std::lock_guard lock(m_recordLock);
            m_record.insert(m_record.end(), bytes, bytes + count);
            if (m_record.size() > kRecordLimit)
                m_record.erase(m_record.begin(), m_record.begin() + (m_record.size() - kRecordLimit));
        }
        m_recordChanged.notify_all();
    }

    void Connect()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextConnect)
            return;
        // Moved on before the attempt, so that a failed one counts too. Traffic from the PC can
        // bring the loop here far more often than every 100 ms.
        m_nextConnect = now + std::chrono::milliseconds(kPollLimitMs);
        platform::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socket.IsOpen())
            return;
        // The unit listens on loopback: a connect is answered at once.
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&m_unitAddress), sizeof(m_unitAddress)) != 0)
            return;
        const int on = 1;
        ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        // Made non-blocking only after the connect, which is thus finished or failed when it
        // returns; later reads must not stall the one thread. m_unit receives the socket only when
        // every step has succeeded.
        if (!SetNonBlocking(socket.Get()))
            return;
        m_unit = std::move(socket);
        m_toUnit.clear();
        m_connected.store(true);
    }

    // 38400 baud, 8 data bits, no parity, one stop bit, as the PC set the line.
    bool IsAtBootSpeed() const
    {
        // The PC sets the line through its own descriptor, but both refer to the same terminal, so
        // its settings can be read here.
        termios mode{};
        if (::tcgetattr(m_slave.Get(), &mode) != 0)
            return false;
        return ::cfgetospeed(&mode) == B38400 && (mode.c_cflag & CSIZE) == CS8 && (mode.c_cflag & PARENB) == 0 &&
               (mode.c_cflag & CSTOPB) == 0;
    }

    void PlayBootLoader()
    {
        // The pass that clears the flag does not connect yet; the next pass of Loop does.
        if (m_gate.IsOpen()) {
            m_inBootLoader.store(false);
            return;
        }
        if (m_gate.TakePromptDue(std::chrono::steady_clock::now())) {
            const std::uint8_t prompt = BootLoaderGate::kPrompt;
            Append(m_toPc, &prompt, 1);
        }
    }

    void Disconnect()
    {
        m_unit.Reset();
        m_toUnit.clear();
        m_connected.store(false);
    }

    void Loop(std::stop_token stop)
    {
        std::array<std::uint8_t, 4096> buffer{};
        while (!stop.stop_requested()) {
            if (m_inBootLoader.load())
                PlayBootLoader();
            else if (!m_unit.IsOpen())
                Connect();
            // Poll skips a negative descriptor, which idles the third entry while there is no
            // connection. POLLOUT is asked for only with bytes waiting, because a writable
            // descriptor would otherwise end every poll at once.
            pollfd fds[3] = {
                {m_wake.Get(), POLLIN, 0},
                {m_master.Get(), static_cast<short>(POLLIN | (m_toPc.empty() ? 0 : POLLOUT)), 0},
                {m_unit.IsOpen() ? m_unit.Get() : -1, static_cast<short>(POLLIN | (m_toUnit.empty() ? 0 : POLLOUT)), 0},
            };
            const int ready = ::poll(fds, 3, kPollLimitMs);
            if (ready < 0 && errno != EINTR)
                break;
            // Covers a timeout, an interrupted poll and the wake-up. The wake count needs no
            // reading, as it is raised only for stopping.
            if (ready <= 0 || fds[0].revents != 0)
                continue;

            if ((fds[1].revents & POLLIN) != 0) {
                const ssize_t got = ::read(m_master.Get(), buffer.data(), buffer.size());
                if (got > 0) {
                    // Recorded before the choice of receiver, so bytes that are dropped for want
                    // of a connection still show up in tests.
                    Record(buffer.data(), static_cast<std::size_t>(got));
                    if (m_inBootLoader.load())
                        m_gate.FromPc({buffer.data(), static_cast<std::size_t>(got)}, IsAtBootSpeed());
                    else if (m_unit.IsOpen())
                        Append(m_toUnit, buffer.data(), static_cast<std::size_t>(got));
                }
            }
            // POLLHUP and POLLERR arrive unasked; the recv then turns them into a 0 or an error,
            // which leads to Disconnect.
            if (m_unit.IsOpen() && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t got = ::recv(m_unit.Get(), buffer.data(), buffer.size(), 0);
                if (got > 0)
                    Append(m_toPc, buffer.data(), static_cast<std::size_t>(got));
                else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    Disconnect(); // the unit stopped: connect again later
            }
            // Tried in the same pass as the reads, so fresh bytes need not wait for another poll.
            if (!m_toPc.empty())
                FlushPending(m_master.Get(), m_toPc, false);
            // Checked again because the recv above may have closed the connection.
            if (m_unit.IsOpen() && !m_toUnit.empty() && !FlushPending(m_unit.Get(), m_toUnit, true))
                Disconnect();
        }
        // Also reached when poll fails, so IsConnected does not stay true after the thread has
        // ended.
        Disconnect();
    }

    platform::UniqueFd m_master;
    platform::UniqueFd m_slave; // held so the pty never hangs up
    platform::UniqueFd m_wake;
    sockaddr_in m_unitAddress;
    platform::UniqueFd m_unit;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_inBootLoader{false};
    BootLoaderGate m_gate; // the relay thread's alone
    std::chrono::steady_clock::time_point m_nextConnect{};
    std::vector<std::uint8_t> m_toUnit;
    // Not cleared by Disconnect: what the unit sent before it stopped still goes to the PC.
    std::vector<std::uint8_t> m_toPc;

    mutable std::mutex m_recordLock;
    mutable std::condition_variable m_recordChanged;
    std::vector<std::uint8_t> m_record;

    platform::Thread m_thread; // last: stopped before the state it uses goes
};

PtyAdapter::PtyAdapter(SimulatedUnit& unit) : m_unit(unit) {}

PtyAdapter::~PtyAdapter()
{
    Stop();
}

bool PtyAdapter::Start()
{
    // A second Start returns false and leaves the running relay alone.
    if (m_relay || m_unit.TcpPort() == 0)
        return false;
    sockaddr_in address{};
    if (!MakeIpv4Address(m_unit.Options().address, m_unit.TcpPort(), address))
        return false;

    platform::UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    // The terminal side can be opened only after it has been granted and unlocked.
    if (!master.IsOpen() || ::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0)
        return false;
    char name[128] = {};
    if (::ptsname_r(master.Get(), name, sizeof(name)) != 0)
        return false;
    platform::UniqueFd slave(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    platform::UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!slave.IsOpen() || !wake.IsOpen() || !SetNonBlocking(master.Get()))
        return false;
    // Done before the relay starts, so that nothing it writes is echoed back as if the PC had sent
    // it.
    MakeRaw(slave.Get());

    m_devicePath = name;
    // The mode is copied here; a later SetBootLoaderMode takes effect at the next Start.
    m_relay = std::make_unique<Relay>(std::move(master), std::move(slave), std::move(wake), address, m_bootLoader);
    return true;
}

void PtyAdapter::Stop()
{
    // Destroying the relay ends its thread. Without a relay this does nothing, so Stop may be
    // repeated.
    m_relay.reset();
}

bool PtyAdapter::IsInBootLoader() const
{
    return m_relay && m_relay->IsInBootLoader();
}

bool PtyAdapter::IsConnectedToUnit() const
{
    return m_relay && m_relay->IsConnected();
}

std::vector<std::uint8_t> PtyAdapter::BytesFromPc() const
{
    // The recording belongs to the relay and goes with it, so it has to be fetched before Stop.
    return m_relay ? m_relay->Recorded() : std::vector<std::uint8_t>{};
}

void PtyAdapter::ForgetBytesFromPc()
{
    if (m_relay)
        m_relay->Forget();
}

bool PtyAdapter::WaitForBytesFromPc(const std::function<bool(const std::vector<std::uint8_t>&)>& predicate,
                                    std::chrono::milliseconds timeout) const
{
    // Without a relay this is false at once, with no waiting.
    return m_relay && m_relay->WaitFor(predicate, timeout);
}

} // namespace unitsim
