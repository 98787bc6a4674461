// The serial port of CV24: opening and closing the device, its threads, raw
// reads and writes, and the single-byte hand-over.
#include "link/v24.h"

#include "link/serial_port_names.h"
#include "link/telegram_builders.h"
#include "link/telegram_receiver.h"
#include "link/v24_mode.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <span>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The reader's longest wait for data; Close wakes it at once anyway.
constexpr int kReaderPollMs = 250;
// How long the reader rests after a device error before it looks again (an
// unplugged adapter or a pty whose other side has gone keeps reporting errors).
constexpr auto kErrorRest = 100ms;
// How often a single-byte wait looks whether the mode is still on.
constexpr auto kSingleByteSlice = 100ms;

// What WaitForAnyByte sends after the matched byte: these three, then the zeros, 259 bytes in all
// with the byte itself.
constexpr std::array<std::uint8_t, 3> kBootAnswerTail{0x2E, 0x4B, 0x87};
constexpr std::size_t kBootAnswerZeros = 255;

bool IsNoPortName(std::string_view name)
{
    const auto equalsNoCase = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   const auto lower = [](char c) {
                       return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                   };
                   return lower(x) == lower(y);
               });
    };
    return name.empty() || equalsNoCase(name, "<none>") || equalsNoCase(name, "<keine>");
}

void SetModemLine(int fd, int line, bool on)
{
    int bits = line;
    // A pseudo-terminal has no modem lines; that is no error here.
    [[maybe_unused]] const int result = ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

} // namespace

CV24::CV24(CProfileStorage* storage, LinkClock* clock) : m_storage(storage), m_clock(clock)
{
    SetResponseTimeout(kResponseTimeoutMs);
    SetResponseWait(false);
}

CV24::~CV24()
{
    Close();
}

std::string CV24::GetDevicePath() const
{
    std::lock_guard lock(m_portLock);
    return m_devicePath;
}

// Opens the device in steps that can each fail, working on local descriptors; m_port and m_wake
// change only once all of them have succeeded, so a failure after the Close below leaves the link
// closed.
bool CV24::OpenPort(std::string_view portName)
{
    if (IsNoPortName(portName))
        return false;
    // Before the lock below: Close takes m_threadLock itself, and a std::mutex must not be locked
    // twice by one thread.
    Close();

    std::lock_guard threads(m_threadLock);
    m_lastPortName = std::string(portName);
    const std::string path = SerialDevicePath(portName);
    if (path.empty())
        return false;
    // O_NONBLOCK keeps open from waiting for a carrier and lets reads and writes return EAGAIN,
    // which the loops below answer with poll; O_NOCTTY keeps the device from becoming the
    // controlling terminal.
    platform::UniqueFd port(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!port.IsOpen())
        return false;
    // Only a terminal is a serial port, and only one opener may have it.
    if (!::isatty(port.Get()) || ::flock(port.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    [[maybe_unused]] const int exclusive = ::ioctl(port.Get(), TIOCEXCL);
    platform::UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.IsOpen()) {
        ::ioctl(port.Get(), TIOCNXCL);
        return false;
    }
    {
        std::lock_guard lock(m_portLock);
        m_devicePath = path;
        m_port = std::move(port);
        m_wake = std::move(wake);
        m_portOpen.store(true);
    }
    m_deviceName = std::string(portName);
    // The last Close signalled m_closing and interrupted m_singleBytes; left so, they would cut
    // short the new link's waits.
    m_closing.Reset();
    m_singleBytes.Reset();
    m_readerStopped.Reset();
    ClearQueues();
    SetOpen(true);
    // Created held: the owner lets the threads run.
    m_suspendCount = 1;
    m_readerHeld.store(true);
    return true;
}

int CV24::Close()
{
    std::lock_guard threads(m_threadLock);
    if (!m_port.IsOpen())
        return 1;
    // Cleared before the wake-ups: the loops test IsOpen when they wake, and would go back to
    // waiting if it were still true.
    SetOpen(false);
    // Wake everything that waits on the port: the reader's and a writer's poll,
    // a held reader, a single-byte waiter.
    m_closing.Set();
    // The eventfd is never read, so it stays readable and ends both the reader's and a writer's
    // poll, whichever comes first.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(m_wake.Get(), &one, sizeof(one));
    m_singleBytes.Interrupt();
    m_readerResume.Set();
    // Joined before CloseDevice: the reader works on copies of the descriptor numbers, which the
    // system could hand to another file once they are closed.
    m_reader.Stop();
    StopLinkSendThread();
    // The reader empties the lists on its way out; one that never ran did not.
    ClearQueues();
    CloseDevice();
    m_suspendCount = 0;
    m_readerHeld.store(true);
    return 1;
}

// Runs after the waits were woken, so a writer holding the port lock gives it up soon instead of
// lasting to its time-out.
void CV24::CloseDevice()
{
    std::lock_guard lock(m_portLock);
    m_portOpen.store(false);
    if (m_port.IsOpen()) {
        const int fd = m_port.Get();
        SetModemLine(fd, TIOCM_DTR, false);
        ::tcflush(fd, TCIOFLUSH);
        // Exclusive mode outlives this descriptor when someone else still holds
        // the terminal open (the other side of a pty, for one).
        ::ioctl(fd, TIOCNXCL);
        m_port.Reset();
    }
    m_wake.Reset();
    m_devicePath.clear();
    m_deviceName.clear();
}

// After OpenPort the count is 1, so a first resume returns 1 and starts the threads, and a second
// returns 0 and changes nothing. Two suspensions then return 0 and 1, and only the first stops
// anything; two resumes are needed to run again.
int CV24::SuspendThreads(bool suspend)
{
    std::lock_guard threads(m_threadLock);
    if (!m_port.IsOpen())
        return 0;
    const int previous = m_suspendCount;
    if (suspend) {
        if (m_suspendCount++ == 0) {
            // The reader is not joined; it parks at the top of its loop, so a pass already under
            // way may still deliver one chunk.
            m_readerHeld.store(true);
            StopLinkSendThread();
        }
    } else if (m_suspendCount > 0 && --m_suspendCount == 0) {
        StartThreads();
    }
    return previous;
}

void CV24::StartThreads()
{
    m_readerHeld.store(false);
    m_readerResume.Set();
    // A reader held by a suspension is still running and just goes on; the send thread was stopped
    // and is made anew.
    if (!m_reader.IsRunning())
        m_reader = platform::Thread("v24 reader", [this, port = m_port.Get(), wake = m_wake.Get()](
                                                      std::stop_token stop) { ReaderLoop(stop, port, wake); });
    if (!IsLinkSendThreadRunning())
        StartLinkSendThread(m_clock);
}

void CV24::WaitIdle(std::stop_token stop)
{
    m_closing.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(kErrorRest), stop);
}

// The descriptors stay open until the reader is joined.
void CV24::ReaderLoop(std::stop_token stop, int fd, int wake)
{
    // Receiver and parse state outlive the single pass, so a telegram split over two reads can be
    // continued with the next chunk.
    auto receiver = std::make_unique<TelegramReceiver>(true);
    FrameParseState parse;
    std::array<std::uint8_t, kReadChunk> chunk{};

    while (!stop.stop_requested() && IsOpen()) {
        if (m_readerHeld.load()) {
            m_readerResume.Wait(100ms, stop);
            continue;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        const int ready = ::poll(fds, 2, kReaderPollMs);
        if (ready < 0) {
            if (errno != EINTR)
                WaitIdle(stop);
            continue;
        }
        if (ready == 0)
            continue;
        // Looked at before the data, so closing wins and bytes still waiting are left unread.
        if (fds[1].revents != 0)
            break; // closing
        // POLLIN may come together with POLLHUP; the data is then read first.
        if ((fds[0].revents & POLLIN) == 0) {
            WaitIdle(stop); // hang-up or error without data
            continue;
        }
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            WaitIdle(stop);
            continue;
        }
        const auto count = static_cast<std::size_t>(got);
        if (IsSingleByteMode()) {
            m_singleBytes.Push(chunk.data(), count);
            ReaderByteEvent().Set();
            continue;
        }
        FrameAndDeliver(chunk.data(), count, *receiver, parse);
    }
    m_readerStopped.Set();
    ClearQueues();
}

// Writes all bytes or reports false; part of them may have gone out by then. The caller holds
// m_portLock, which keeps the descriptors open and other writers out, and lets WaitForAnyByte join
// two writes into one.
bool CV24::WriteAllLocked(const std::uint8_t* bytes, std::size_t count)
{
    const int fd = m_port.Get();
    const int wake = m_wake.Get();
    if (fd < 0 || !IsOpen())
        return false;
    // The limit grows with the length: the constant plus the multiplier for each byte, so 100
    // bytes at a multiplier of 2 get 200 ms beyond the constant.
    const auto limit = std::chrono::milliseconds(V24Timeouts{}.writeTotalConstant +
                                                 static_cast<std::uint64_t>(m_writeMultiplier.load()) * count);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t written = ::write(fd, bytes + done, count - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN)
            return false;
        // Rounded up: 0.4 ms left becomes 1, where rounding down would give 0 and end the write
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false; // the write time-out
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return false;
    }
    return true;
}

int CV24::WriteBytes(const std::uint8_t* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return 0;
    std::lock_guard lock(m_portLock);
    return WriteAllLocked(bytes, static_cast<std::size_t>(count)) ? 1 : 0;
}

int CV24::ReadBytes(std::uint8_t* buffer, int maximum)
{
    if (buffer == nullptr || maximum <= 0)
        return 0;
    std::lock_guard lock(m_portLock);
    const int fd = m_port.Get();
    int waiting = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0)
        return 0;
    const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(std::min(maximum, waiting)));
    return got > 0 ? static_cast<int>(got) : 0;
}

int CV24::ConfigurePort(int baudRate, int dataBits, int parity, std::string_view stopBits)
{
    std::lock_guard lock(m_portLock);
    const int fd = m_port.Get();
    if (fd < 0)
        return 0;
    const std::string mode = BuildV24ModeText(baudRate, dataBits, parity, stopBits);
    ::tcflush(fd, TCIOFLUSH);
    m_singleBytes.Clear();

    termios record{};
    if (::tcgetattr(fd, &record) != 0)
        return 0;
    V24LineSettings settings = ReadV24LineSettings(record);
    bool applied = ParseV24ModeText(mode, settings) && ApplyV24LineSettings(record, settings);
    if (!applied)
        MakeV24Raw(record); // the line stays usable at what it was set to
    if (::tcsetattr(fd, TCSANOW, &record) != 0)
        applied = false;
    SetModemLine(fd, TIOCM_DTR, true);
    SetModemLine(fd, TIOCM_RTS, false);
    ::tcflush(fd, TCIOFLUSH);
    m_writeMultiplier.store(V24WriteMultiplierMs(baudRate));
    return applied ? 1 : 0;
}

// Takes the next queued byte and records it in the byte cell. The wait runs in slices so that a
// mode switched off or a closed port is noticed: with 250 ms to go, it looks again after 100 and
// 200 ms and ends at 250.
bool CV24::TakeSingleByte(std::uint8_t& byte, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (!IsSingleByteMode() || !IsOpen())
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (m_singleBytes.Pop(byte, std::min(deadline, now + kSingleByteSlice))) {
            SetByteCell(byte);
            return true;
        }
        if (m_singleBytes.IsInterrupted() || std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

bool CV24::WaitForAnyByte(std::uint8_t& byte, int timeoutMs, int count, const std::uint8_t* byteSet)
{
    // Without a set the span is empty: no byte matches, and those that arrive are taken and
    // dropped until the deadline.
    const std::span<const std::uint8_t> wanted(byteSet,
                                               byteSet != nullptr && count > 0 ? static_cast<std::size_t>(count) : 0);
    SetSingleByteMode(true);
    // Fixed once for the whole wait, so unwanted bytes do not prolong it. A negative time-out
    // counts as 0, which still tries the queue once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    bool answered = false;
    std::uint8_t got = 0;
    while (TakeSingleByte(got, deadline)) {
        if (std::find(wanted.begin(), wanted.end(), got) == wanted.end())
            continue; // not a byte asked for: the wait goes on
        byte = got;
        std::array<std::uint8_t, 1 + kBootAnswerTail.size()> head{got};
        std::copy(kBootAnswerTail.begin(), kBootAnswerTail.end(), head.begin() + 1);
        const std::array<std::uint8_t, kBootAnswerZeros> zeros{};
        // One hold of the port lock: no telegram of the send thread gets between.
        std::lock_guard lock(m_portLock);
        // The zeros go out only after a complete head; if either write fails the result is false
        // although byte is already set.
        answered = WriteAllLocked(head.data(), head.size()) && WriteAllLocked(zeros.data(), zeros.size());
        break;
    }
    SetSingleByteMode(false);
    return answered;
}

bool CV24::ReadByteTimeout(std::uint8_t& byte, int timeoutMs)
{
    SetSingleByteMode(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::uint8_t got = 0;
    const bool came = TakeSingleByte(got, deadline);
    SetSingleByteMode(false);
    // TakeSingleByte put a new byte in the cell; after a time-out the cell still holds an older
    // one, so the return value alone tells whether a byte came.
    byte = GetByteCell();
    return came;
}

int CV24::SendLoopTest(int, int)
{
    // Raised before use, so a fresh link sends 1 first; as an 8-bit count it goes from 255 to 0.
    ++m_loopTestCounter;
    CCmdTelegram telegram;
    FillCmdTelegram(telegram, {kLinkCommandLoopBack, m_loopTestCounter});
    Send(telegram);
    return 1;
}
