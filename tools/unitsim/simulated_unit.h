#pragma once
// One simulated unit: the unit side of the link protocol served over UDP and/or
// TCP on a loopback address, with a control interface for tests and the demo.
//
// Each transport (the UDP socket, each accepted TCP connection) has its own
// link-protocol state (UnitLinkCore); they share the unit's telegram handlers,
// its script of faults and its counters. All socket work happens on the unit's
// I/O thread (its own, or one it shares with other units of the process:
// UnitOptions::ioGroup); the control calls below hand their work to that thread and
// return once it is done, so after Stop() returns the sockets are closed, and
// after Resume() returns the unit answers again on the same ports. Called from
// a handler (on the I/O thread) the Send functions act at once, while Stop and
// Resume take effect when the handler has returned.
//
// Starting a unit on free ports:
//     unitsim::SimulatedUnit unit;                 // UDP and TCP, port 0 each
//     unit.Start();                                // false: a socket could not be opened
//     unit.UdpPort(); unit.TcpPort();              // the ports chosen
//     unit.SendUnitTelegram({0x12, 0x34});         // type 0x6C to the PC
//     auto received = unit.WaitForTelegram(std::chrono::seconds(2)); // from the PC
//     unit.Stop();  unit.Resume();
#include "unitsim/link_script.h"
#include "unitsim/unit_counters.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class COBNStyleTelegram;

namespace unitsim {

class UnitIoGroup;

struct UnitOptions {
    std::string address = "127.0.0.1"; // numeric IPv4 address the sockets bind to
    bool udp = true;
    std::uint16_t udpPort = 0; // 0: a free port, see UdpPort()
    bool tcp = true;
    std::uint16_t tcpPort = 0; // 0: a free port, see TcpPort()
    // TCP connections served at once; one more is accepted and closed at once.
    int tcpMaxConnections = 8;
    // A TCP connection from which nothing arrives for this long is closed.
    std::chrono::milliseconds tcpIdleTimeout = std::chrono::minutes(10);
    // Share of UDP datagrams lost on the way in and out (0 to 1), and the seed
    // that picks which: the same seed and traffic lose the same datagrams.
    double udpLossRate = 0.0;
    std::uint64_t udpLossSeed = 1;
    // The thread that serves the unit's sockets, shared with other units
    // (unitsim/unit_io_group.h); without one the unit has a thread of its own.
    std::shared_ptr<UnitIoGroup> ioGroup = nullptr;
};

enum class TelegramDirection { Received, Sent };

// A data telegram the unit accepted from the PC, as it was framed.
struct ReceivedTelegram {
    std::uint8_t type = 0;
    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> parameters; // d8 .. d(L-1)
};

class SimulatedUnit {
public:
    // Runs on the unit's I/O thread for each data telegram of its type that the
    // unit accepted (in sequence, not a repeat). It may call the unit's control
    // and send functions.
    using TelegramHandler = std::function<void(SimulatedUnit& unit, const COBNStyleTelegram& telegram)>;

    SimulatedUnit();
    explicit SimulatedUnit(UnitOptions options);
    ~SimulatedUnit(); // Stop, then the I/O thread is joined
    SimulatedUnit(const SimulatedUnit&) = delete;
    SimulatedUnit& operator=(const SimulatedUnit&) = delete;

    // Opens the sockets and starts the I/O thread. False (nothing left open)
    // when a socket cannot be opened or bound.
    bool Start();
    // The bound ports; 0 while the transport is off or was never opened.
    // They stay the same across Stop and Resume.
    std::uint16_t UdpPort() const;
    std::uint16_t TcpPort() const;
    const UnitOptions& Options() const { return m_options; }

    // Stop: closes every socket (TCP connections included); nothing is answered.
    // Pause: sockets stay open, but everything received is read and ignored.
    // Resume: after Stop opens the sockets again on the same ports (false when
    // that fails); after Pause answers again. The link-protocol state starts
    // afresh after Stop (a restarted unit), and is kept across Pause.
    void Stop();
    void Pause();
    bool Resume();
    bool IsStopped() const;
    bool IsPaused() const;

    // Telegrams to the PC, written at once to the UDP peer last heard from and
    // to every TCP connection. False when there is no PC to send to.
    // Type 0x6C with the parameter bytes given (a unit command or unit data).
    bool SendUnitTelegram(std::span<const std::uint8_t> parameters);
    bool SendUnitTelegram(std::initializer_list<std::uint8_t> parameters);
    // Any type, as a unit frames it (zero addresses).
    bool SendTelegram(std::uint8_t type, std::span<const std::uint8_t> parameters, std::uint8_t sequence = 0);
    // Raw bytes, e.g. a damaged frame.
    bool SendRaw(std::span<const std::uint8_t> bytes);
    // Runs `work` on the I/O thread, between two frames, and returns once it
    // ran: what it sends cannot interleave with what a handler sends. False
    // (not run) when the unit's I/O thread does not run or the caller is it.
    bool RunOnUnitThread(std::function<void()> work);
    // `count` pseudo-random bytes without the start byte 0xFE, so noise never
    // swallows the frame that follows it.
    bool SendNoise(std::size_t count, std::uint32_t seed = 1);

    // Sees every data telegram the unit accepted (before its handler runs) and
    // every one it sent through SendTelegram/SendUnitTelegram; not the link's
    // polls, acknowledges and rejects, nor raw bytes. It runs on the thread that
    // received or sent, so it must be thread-safe. nullptr removes it.
    using TelegramObserver =
        std::function<void(TelegramDirection direction, std::uint8_t type, std::span<const std::uint8_t> parameters)>;
    void SetTelegramObserver(TelegramObserver observer);

    // Handlers by type byte; a type without a handler is recorded for
    // WaitForTelegram instead (the newest 10000). nullptr removes the handler.
    // Off the I/O thread it returns once no handler runs, so the one replaced
    // or removed is not running any more.
    void SetTelegramHandler(std::uint8_t type, TelegramHandler handler);
    // The oldest recorded telegram, waiting up to `timeout` for one.
    std::optional<ReceivedTelegram> WaitForTelegram(std::chrono::milliseconds timeout);
    // The oldest recorded telegram of `type`; others stay recorded.
    std::optional<ReceivedTelegram> WaitForTelegram(std::uint8_t type, std::chrono::milliseconds timeout);

    // Scripted faults (see link_script.h); they apply from the next frame on.
    LinkScript& Script() { return *m_script; }

    UnitCounters Counters() const;
    // Waits until `predicate(Counters())` holds; false after `timeout`.
    bool WaitForCounters(const std::function<bool(const UnitCounters&)>& predicate,
                         std::chrono::milliseconds timeout) const;
    // Number of TCP connections open now.
    int TcpConnectionCount() const;

private:
    class Impl;
    UnitOptions m_options;
    std::shared_ptr<LinkScript> m_script;
    std::unique_ptr<Impl> m_impl;
};

} // namespace unitsim
