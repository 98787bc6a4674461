// deps: qx4_unitsim qx4_link
// Arbitrary unit commands (type 0x6C) and file-transfer messages (type 0xF0)
// from a PC, sent in sequence over UDP to a running simulated unit with its six
// lines, file server and synchronisation files: what handles a telegram past the
// link layer. Each input meets lines and files fresh (the unit and its link stay
// up, so the run is quick). Whatever comes in, the unit acknowledges every
// telegram, a poll after them is answered (the handlers have ended), and
// everything it sends is whole, sound frames.
//
// Input: messages, each a byte whose lowest bit picks the type (1: 0xF0), a
// length byte, and that many parameter bytes.
#include "link/comm_interface.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A handler that does not end within this is a hang, however loaded the machine.
constexpr auto kAnswerBound = std::chrono::seconds(5);
constexpr std::size_t kMaxParameters = 250;

struct Peer {
    std::unique_ptr<unitsim::SimulatedUnit> unit;
    int socket = -1;
    std::uint8_t sequence = 0; // the next one the unit expects
};

Peer& ThePeer()
{
    static Peer peer = [] {
        Peer p;
        unitsim::UnitOptions options;
        options.address = "127.0.0.1";
        options.tcp = false;
        p.unit = std::make_unique<unitsim::SimulatedUnit>(options);
        if (!p.unit->Start())
            std::abort();
        p.socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(p.unit->UdpPort());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (p.socket < 0 || ::connect(p.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            std::abort();
        return p;
    }();
    return peer;
}

// Just enough of a transport for Transmit to write a frame into.
class FrameCapture : public CCommInterface {
public:
    FrameCapture() { SetOpen(true); }
    ~FrameCapture() override { SetOpen(false); }
    bool Open(std::string_view) override { return true; }
    bool Reopen() override { return true; }
    int Close() override { return 1; }
    int WriteBytes(const std::uint8_t* bytes, int count) override
    {
        written.assign(bytes, bytes + count);
        return count;
    }
    int ReadBytes(std::uint8_t*, int) override { return 0; }
    int SuspendThreads(bool) override { return 0; }
    bool WaitForAnyByte(std::uint8_t&, int, int, const std::uint8_t*) override { return false; }
    bool ReadByteTimeout(std::uint8_t&, int) override { return false; }
    bool EditSettings(bool) override { return false; }

    Bytes written;
};

Bytes FrameOf(COBNStyleTelegram& telegram)
{
    FrameCapture capture;
    if (!telegram.Transmit(capture))
        std::abort();
    return capture.written;
}

// Checks every frame of a datagram from the unit; returns its acknowledges.
std::size_t CheckDatagram(std::span<const std::uint8_t> bytes)
{
    std::size_t acknowledges = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 11 || bytes[at] != kFrameStartByte)
            std::abort(); // bytes outside a frame
        const std::size_t size = (bytes[at + 5] | bytes[at + 6] << 8) + 3u;
        if (size > bytes.size() - at || !COBNStyleTelegram::CheckCrc(bytes.data() + at, size))
            std::abort();
        if (bytes[at + 8] == kTelegramTypeAcknowledge)
            ++acknowledges;
        at += size;
    }
    return acknowledges;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Peer& peer = ThePeer();
    std::vector<Bytes> frames;
    for (std::size_t at = 0; at + 2 <= size && frames.size() < 64;) {
        const bool fileTransfer = (data[at] & 1) != 0;
        const std::size_t length = std::min<std::size_t>({data[at + 1], size - at - 2, kMaxParameters});
        std::vector<int> parameters(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        if (parameters.empty())
            continue;
        COBNStyleTelegram telegram;
        if (!(fileTransfer ? FillFileTransferTelegram(telegram, parameters) : FillIfeTelegram(telegram, parameters)))
            continue;
        telegram.SetSequence(peer.sequence++);
        frames.push_back(FrameOf(telegram));
    }
    CPollTelegram poll;
    BuildPollTelegram(poll);
    frames.push_back(FrameOf(poll));

    {
        // Fresh lines and files for each input; destroyed before the next one.
        unitsim::UnitFileServer files(*peer.unit);
        unitsim::UnitSyncFiles syncFiles(files);
        unitsim::LineModel lines(*peer.unit);
        for (const Bytes& frame : frames) {
            if (::send(peer.socket, frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size()))
                std::abort();
        }
        // One acknowledge per telegram and one for the poll, which the unit
        // answers only after the handlers of the telegrams before it.
        std::size_t acknowledges = 0;
        const auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
        std::uint8_t buffer[65536];
        while (acknowledges < frames.size()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable{peer.socket, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                std::abort(); // the unit stopped answering
            const ssize_t got = ::recv(peer.socket, buffer, sizeof buffer, 0);
            if (got > 0)
                acknowledges += CheckDatagram(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
        }
    }
    // What the handlers sent after the poll's answer is read at the next input.
    return 0;
}
