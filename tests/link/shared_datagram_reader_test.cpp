// The UDP links share one reader thread: each link still gets exactly its own
// datagrams in order, a link closed in the middle of the traffic leaves the
// others whole, a link whose every poll is refused does not make the thread
// busy, the thread lives exactly as long as a UDP link is open, its lookout
// for an expected answer ends by itself, and sockets ready at once are read
// together.
#include "link/shared_datagram_reader.h"
#include "link/socket_comm.h"
#include "link/telegram_builders.h"
#include "link/thread_io_ring.h"
#include "link/udp_interface.h"

#include "ip_link_support.h"
#include "loopback_peer.h"
#include "platform/unique_fd.h"
#include "thread_stats.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using iplinktest::kLinkDownTime;
using iplinktest::LinkObserver;
using iplinktest::ThreadsNamed;
using iplinktest::WaitUntil;

namespace {

constexpr const char* kReaderName = "socket reader";
// A bound for streams of a few hundred telegrams on a loaded machine.
constexpr auto kStreamTime = 60s;

// What a unit answers to the telegram numbered n: its own mark, then the number.
std::vector<std::uint8_t> Answer(std::uint8_t mark, int n)
{
    return {mark, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n & 0xFF)};
}

std::vector<std::vector<std::uint8_t>> Answers(std::uint8_t mark, int count)
{
    std::vector<std::vector<std::uint8_t>> answers;
    for (int n = 0; n < count; ++n)
        answers.push_back(Answer(mark, n));
    return answers;
}

// A UDP link to a simulated unit that answers every data telegram it takes
// with one of its own, carrying its mark.
class EchoLink {
public:
    explicit EchoLink(std::uint8_t mark) : m_mark(mark)
    {
        unit.SetTelegramHandler(kTelegramTypeUnitData,
                                [mark](unitsim::SimulatedUnit& self, const COBNStyleTelegram& telegram) {
                                    self.SendUnitTelegram({mark, static_cast<std::uint8_t>(telegram.GetByte(8)),
                                                           static_cast<std::uint8_t>(telegram.GetByte(9))});
                                });
    }

    // Starts the unit, opens the link and waits until it is up.
    bool Open()
    {
        if (!unit.Start())
            return false;
        link->SetParameters("", "127.0.0.1", unit.UdpPort());
        return link->Reopen() && observer->WaitForLinkState(1, kLinkDownTime);
    }
    // Queues telegrams numbered 0 .. count-1; the link's window paces them.
    void SendNumbered(int count)
    {
        for (int n = 0; n < count; ++n) {
            CKplTelegram telegram;
            FillIfeTelegram(telegram, {n >> 8, n & 0xFF});
            link->Send(telegram);
        }
    }
    std::size_t AnswerCount()
    {
        observer->Drain();
        return observer->unitTelegrams.size();
    }
    bool WaitForAnswers(int count)
    {
        return WaitUntil([&] { return AnswerCount() >= static_cast<std::size_t>(count); }, kStreamTime);
    }
    const std::vector<std::vector<std::uint8_t>>& Received() const { return observer->unitTelegrams; }
    std::uint8_t Mark() const { return m_mark; }

    unitsim::SimulatedUnit unit;
    std::unique_ptr<CUdpInterface> link = std::make_unique<CUdpInterface>();
    std::unique_ptr<LinkObserver> observer = std::make_unique<LinkObserver>(*link);

private:
    std::uint8_t m_mark;
};

std::vector<std::unique_ptr<EchoLink>> OpenEchoLinks(int count)
{
    std::vector<std::unique_ptr<EchoLink>> links;
    for (int i = 0; i < count; ++i) {
        links.push_back(std::make_unique<EchoLink>(static_cast<std::uint8_t>(0xA1 + i)));
        if (!links.back()->Open())
            return {};
    }
    return links;
}

TEST(SharedDatagramReaderTest, SeveralLinksAtOnceEachGetExactlyTheirOwnTelegramsInOrder)
{
    const auto links = OpenEchoLinks(3);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(ThreadsNamed(kReaderName).size(), 1u); // one reader for all of them

    constexpr int kCount = 200;
    for (const auto& link : links)
        link->SendNumbered(kCount);
    for (const auto& link : links) {
        ASSERT_TRUE(link->WaitForAnswers(kCount));
        EXPECT_EQ(link->Received(), Answers(link->Mark(), kCount));
        EXPECT_EQ(link->unit.Counters().dataAccepted, static_cast<std::uint64_t>(kCount));
        EXPECT_EQ(link->link->GetLinkState(), 1);
    }
}

// Beyond the sockets one reader serves, a second reader takes the next ones
// and then whichever has fewer; every link still gets exactly its own
// telegrams, and both readers end with the last link.
TEST(SharedDatagramReaderTest, LinksBeyondOneReadersShareGoToASecondReader)
{
    ASSERT_TRUE(WaitUntil([] { return ThreadsNamed(kReaderName).empty(); }, 10s));
    const int count = static_cast<int>(SharedDatagramReader::kSocketsPerReader) + 3;
    {
        const auto links = OpenEchoLinks(count);
        ASSERT_EQ(links.size(), static_cast<std::size_t>(count));
        const auto readers = ThreadsNamed(kReaderName);
        EXPECT_EQ(readers.size(), SharedDatagramReader::kMaxReaders);

        constexpr int kCount = 40;
        for (const auto& link : links)
            link->SendNumbered(kCount);
        for (const auto& link : links) {
            ASSERT_TRUE(link->WaitForAnswers(kCount));
            EXPECT_EQ(link->Received(), Answers(link->Mark(), kCount));
        }
        for (const auto& link : links)
            link->link->Close();
        for (const pid_t reader : readers)
            EXPECT_TRUE(WaitUntil([&] { return !iplinktest::ThreadExists(reader); }, 10s));
    }
}

TEST(SharedDatagramReaderTest, ALinkClosedWhileTheOthersStreamLeavesThemWholeAndCanGoAtOnce)
{
    const auto links = OpenEchoLinks(3);
    ASSERT_EQ(links.size(), 3u);
    constexpr int kCount = 300;
    for (const auto& link : links)
        link->SendNumbered(kCount);

    // In the middle of its stream the second link is closed and deleted at
    // once; the reader may be handing it a datagram right then.
    EchoLink& closed = *links[1];
    ASSERT_TRUE(closed.WaitForAnswers(20));
    closed.link->Close();
    closed.observer.reset();
    closed.link.reset();

    for (const std::size_t i : {0u, 2u}) {
        ASSERT_TRUE(links[i]->WaitForAnswers(kCount));
        EXPECT_EQ(links[i]->Received(), Answers(links[i]->Mark(), kCount));
    }
    EXPECT_EQ(ThreadsNamed(kReaderName).size(), 1u);
}

// A socket that counts the errors the reader reports for it.
class RefusedSocket : public CSocketComm {
public:
    ~RefusedSocket() override { Stop(); }
    std::atomic<int> refusals{0};

protected:
    void OnSocketEvent(int event, const sockaddr_in&) override
    {
        if (event == kSocketEventError)
            ++refusals;
    }
};

// Every poll of a link to a port nobody listens on comes back refused, and a
// socket sending there without a pause brings one refusal after the other.
// The shared thread reads each refusal once and leaves a socket whose errors
// come back to back out of its wait for a while, so it stays nearly idle, the
// other links are served all the same, and the socket is read again later.
TEST(SharedDatagramReaderTest, RefusedDatagramsDoNotMakeTheReaderBusy)
{
    const auto links = OpenEchoLinks(1);
    ASSERT_EQ(links.size(), 1u);
    EchoLink& healthy = *links[0];
    const std::uint16_t deafPort = iplinktest::UnusedPort(SOCK_DGRAM);
    CUdpInterface deaf;
    deaf.SetParameters("", "127.0.0.1", deafPort);
    ASSERT_TRUE(deaf.Reopen());
    RefusedSocket flooder;
    ASSERT_TRUE(flooder.CreateConnected("127.0.0.1", deafPort, 0, AF_INET, SOCK_DGRAM, ""));
    ASSERT_TRUE(flooder.StartReceiveThread());
    const auto readers = ThreadsNamed(kReaderName);
    ASSERT_EQ(readers.size(), 1u);
    const pid_t reader = readers.front();

    const long switchesBefore = iplinktest::ThreadSwitches(reader);
    const long cpuBefore = iplinktest::ThreadCpuMs(reader);
    std::atomic<bool> flooding{true};
    std::atomic<int> floodSends{0};
    std::jthread flood([&] {
        const std::uint8_t datagram[] = {0xFE, 0};
        while (flooding.load()) {
            flooder.SendBytes(datagram, sizeof datagram, CSocketComm::kWriteTimeoutMs);
            ++floodSends;
            std::this_thread::sleep_for(1ms);
        }
    });
    // Meanwhile the healthy link carries a telegram every 50 ms, for a second.
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    while (std::chrono::steady_clock::now() - start < 1s) {
        healthy.SendNumbered(1); // the same number each time: its answers are only counted
        ++sent;
        ASSERT_TRUE(healthy.WaitForAnswers(sent));
        std::this_thread::sleep_for(50ms);
    }
    flooding.store(false);
    flood.join();

    const long switches = iplinktest::ThreadSwitches(reader) - switchesBefore;
    const long cpuMs = iplinktest::ThreadCpuMs(reader) - cpuBefore;
    // A telegram and its answer wake the thread a few times; hundreds of
    // refusals must not add a wake-up each.
    EXPECT_LT(switches, 4 * sent + 100) << sent << " telegrams, " << floodSends.load() << " refused datagrams";
    EXPECT_LT(cpuMs, 500) << switches;
    EXPECT_GE(flooder.refusals.load(), 3); // read again after its pauses
    EXPECT_TRUE(flooder.HasReceiveThread());
}

TEST(SharedDatagramReaderTest, TheReaderThreadLivesWhileAUdpLinkIsOpen)
{
    ASSERT_TRUE(WaitUntil([] { return ThreadsNamed(kReaderName).empty(); }, 10s));
    {
        const auto links = OpenEchoLinks(2);
        ASSERT_EQ(links.size(), 2u);
        const auto readers = ThreadsNamed(kReaderName);
        ASSERT_EQ(readers.size(), 1u);
        links[0]->link->Close();
        EXPECT_EQ(ThreadsNamed(kReaderName), readers);
        links[1]->link->Close();
        EXPECT_TRUE(WaitUntil([&] { return !iplinktest::ThreadExists(readers.front()); }, 10s));
    }
    // The next link to open starts a reader again.
    const auto links = OpenEchoLinks(1);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(ThreadsNamed(kReaderName).size(), 1u);
    links[0]->SendNumbered(1);
    EXPECT_TRUE(links[0]->WaitForAnswers(1));
}

} // namespace

// After a telegram that the unit answers at once, the reader looks for the
// answer without sleeping, but only for a moment: an answer that never comes
// leaves it asleep again, and one that comes is read as ever.
TEST(SharedDatagramReaderTest, ALookoutForAnAnswerEndsByItselfAndAnAnswerIsReadAsEver)
{
    const std::shared_ptr<SharedDatagramReader> reader = SharedDatagramReader::Acquire();
    platform::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    ASSERT_EQ(::bind(socket.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&local), &length), 0);
    std::atomic<int> read{0};
    const std::uint64_t id = reader->Add(socket.Get(), [&] {
        std::uint8_t byte = 0;
        while (::recv(socket.Get(), &byte, 1, 0) > 0)
            ++read;
        return std::chrono::milliseconds(0);
    });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return reader->ThreadId() != 0; }, 10s));

    for (int i = 0; i < 20; ++i)
        SharedDatagramReader::ExpectAnswerSoon();
    std::this_thread::sleep_for(50ms); // far beyond the lookout
    const long cpuBefore = iplinktest::ThreadCpuMs(reader->ThreadId());
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(iplinktest::ThreadCpuMs(reader->ThreadId()) - cpuBefore, 100) << "the reader still looks out";

    SharedDatagramReader::ExpectAnswerSoon();
    platform::UniqueFd unit(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const std::uint8_t answer = 0x5A;
    ASSERT_EQ(::sendto(unit.Get(), &answer, 1, 0, reinterpret_cast<sockaddr*>(&local), sizeof local), 1);
    EXPECT_TRUE(WaitUntil([&] { return read.load() == 1; }, 10s));
    reader->Remove(id);
}

// Sockets that are ready at the same wait (the answers to a round of polls)
// are read with one call: each handler is handed one datagram of its own
// socket, and what a socket has left is read at the next wait, in order.
TEST(SharedDatagramReaderTest, SocketsReadyAtOnceAreReadTogetherEachInItsOwnOrder)
{
    const std::shared_ptr<SharedDatagramReader> reader = SharedDatagramReader::Acquire();
    const auto boundSocket = [] {
        platform::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        sockaddr_in local = iplinktest::Loopback(0);
        EXPECT_EQ(::bind(socket.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        return socket;
    };
    platform::UniqueFd sender(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const auto sendTo = [&](const platform::UniqueFd& socket, std::vector<std::uint8_t> datagram) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length);
        return ::sendto(sender.Get(), datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&address),
                        length) == static_cast<ssize_t>(datagram.size());
    };

    // The reader is held in a handler until every socket has its datagrams.
    platform::UniqueFd blocker = boundSocket();
    std::atomic<bool> blocking{false};
    std::atomic<bool> release{false};
    const std::uint64_t blockerId = reader->Add(blocker.Get(), [&] {
        std::uint8_t byte = 0;
        while (::recv(blocker.Get(), &byte, 1, 0) > 0) {}
        blocking.store(true);
        while (!release.load())
            std::this_thread::yield();
        return std::chrono::milliseconds(0);
    });
    ASSERT_TRUE(sendTo(blocker, {0}));
    ASSERT_TRUE(WaitUntil([&] { return blocking.load(); }, 10s));

    constexpr int kSockets = 4;
    struct Taken {
        std::vector<std::vector<std::uint8_t>> datagrams;
        int readAhead = 0; // handed to the datagram handler
    };
    std::mutex takenLock;
    std::array<Taken, kSockets> taken;
    std::vector<platform::UniqueFd> sockets;
    std::vector<std::uint64_t> ids;
    for (int k = 0; k < kSockets; ++k) {
        sockets.push_back(boundSocket());
        const int socket = sockets.back().Get();
        const auto mark = static_cast<std::uint8_t>(k);
        ASSERT_TRUE(sendTo(sockets.back(), {mark, 1}));
        ASSERT_TRUE(sendTo(sockets.back(), {mark, 2}));
        ids.push_back(reader->Add(
            socket,
            [&, socket, k] {
                std::uint8_t datagram[8];
                ssize_t read = 0;
                while ((read = ::recv(socket, datagram, sizeof datagram, 0)) > 0) {
                    std::lock_guard lock(takenLock);
                    taken[k].datagrams.emplace_back(datagram, datagram + read);
                }
                return std::chrono::milliseconds(0);
            },
            [&, k](const std::uint8_t* bytes, int result) {
                std::lock_guard lock(takenLock);
                if (result > 0)
                    taken[k].datagrams.emplace_back(bytes, bytes + result);
                ++taken[k].readAhead;
                return std::chrono::milliseconds(0);
            }));
        ASSERT_NE(ids.back(), 0u);
    }
    release.store(true);

    ASSERT_TRUE(WaitUntil(
        [&] {
            std::lock_guard lock(takenLock);
            return std::all_of(taken.begin(), taken.end(), [](const Taken& t) { return t.datagrams.size() == 2; });
        },
        10s));
    for (int k = 0; k < kSockets; ++k) {
        std::lock_guard lock(takenLock);
        const auto mark = static_cast<std::uint8_t>(k);
        EXPECT_EQ(taken[k].datagrams, (std::vector<std::vector<std::uint8_t>>{{mark, 1}, {mark, 2}})) << k;
        if (ThreadIoRing::Get() != nullptr) // else each socket is read by its own handler
            EXPECT_GE(taken[k].readAhead, 1) << k;
    }
    for (const std::uint64_t id : ids)
        reader->Remove(id);
    reader->Remove(blockerId);
}
