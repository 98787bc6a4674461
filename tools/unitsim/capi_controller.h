#pragma once
// The simulated unit's ISDN side, seen from one CAPI application: a CAPI 2.0
// controller (number 1) with one B-channel and one unit behind it. Messages
// from the application come in decoded; answers and indications go out as
// remote-CAPI frames. Sockets and threads are the caller's (CapiEndpoint).
//
// An outgoing call runs CONNECT_REQ -> CONNECT_CONF, CONNECT_ACTIVE_IND;
// CONNECT_B3_REQ -> CONNECT_B3_CONF, CONNECT_B3_ACTIVE_IND, and then the
// B-channel carries bytes both ways at 8000 bytes per second: a DATA_B3_REQ is
// confirmed once the channel has carried its bytes, and the unit's bytes leave
// in DATA_B3_IND blocks (at most the registered block length, at most the
// registered number unanswered) as fast as the channel carries them. The
// channel's bytes are bit-mirrored on the line, as the console sends them;
// the unit sees them the right way round. Either side may end the call: the
// application with DISCONNECT_B3_REQ / DISCONNECT_REQ, the unit with a cause
// (INFO_IND with the Cause element, DISCONNECT_B3_IND, DISCONNECT_IND with
// reason 0x3480 | cause).
#include "unitsim/rcapi_codec.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace unitsim {

// The byte with its bits in reverse order (bit 0 <-> bit 7, ...).
std::uint8_t MirrorBits(std::uint8_t byte);

class CapiController {
public:
    using Clock = std::chrono::steady_clock;
    // A B-channel byte takes 125 microseconds (8000 bytes per second).
    static constexpr std::chrono::microseconds kByteTime{125};
    static constexpr std::uint32_t kPlci = 0x0101;     // controller 1, PLCI 1
    static constexpr std::uint32_t kNcci = 0x00010101; // NCCI 1 of that PLCI
    static constexpr std::size_t kUnitOutboxLimit = 1 << 20;
    static constexpr std::uint8_t kNormalClearing = 16;
    static constexpr std::uint8_t kUnallocatedNumber = 1;

    struct Hooks {
        std::function<void(std::vector<std::uint8_t> frame)> send; // to the application
        std::function<bool()> openUnit;                            // B3 up: reach the unit
        std::function<void(std::span<const std::uint8_t>)> toUnit; // channel bytes, unmirrored
        std::function<void()> closeUnit;                           // the call ended
        std::function<bool()> hasController;                       // false: no controller is reported (unset: one)
        // Every CONNECT_REQ: the called number's digits and the called subaddress's characters.
        std::function<void(const std::string& number, const std::string& subaddress)> connectRequested;
    };

    // `number`: the unit's telephone number; empty accepts any called number.
    CapiController(Hooks hooks, std::string number);

    // One frame's CAPI part from the application. False when it cannot be
    // decoded (the connection is to be dropped).
    bool OnFrame(std::span<const std::uint8_t> frame, Clock::time_point now);
    // Bytes the unit sends into the B-channel (dropped while no B3 connection).
    void FromUnit(std::span<const std::uint8_t> bytes);
    // Sends what the channel has carried by `now`.
    void Tick(Clock::time_point now);
    // When Tick has something to do next; max() when nothing waits.
    Clock::time_point NextDue() const;
    // The unit ends the call with `cause` (nothing without a call). A diagnostic,
    // when given, follows the cause value in the Cause element (the unit's reason
    // for rejecting a call, cause 21).
    void HangUp(std::uint8_t cause, std::optional<std::uint8_t> diagnostic = std::nullopt);

    bool InCall() const { return m_call != CallState::Idle; }
    bool B3Active() const { return m_call == CallState::B3Active; }
    std::uint16_t Application() const { return m_application; }

private:
    enum class CallState { Idle, Connected, B3Active };
    struct PendingConfirm {
        Clock::time_point due;
        std::uint16_t number;
        std::uint16_t handle;
        std::vector<std::uint8_t> bytes;
    };

    void Send(std::uint8_t command, std::uint8_t subcommand, std::vector<std::uint8_t> parameters,
              std::vector<std::uint8_t> data = {}, std::uint16_t number = 0);
    void Confirm(const CapiMessage& request, std::uint32_t address, std::uint16_t info);
    void OnRegister(const CapiMessage& message);
    void OnGetProfile(const CapiMessage& message);
    void OnConnect(const CapiMessage& message);
    void OnConnectB3(const CapiMessage& message);
    void OnDataB3(const CapiMessage& message, Clock::time_point now);
    void OnDisconnectB3(const CapiMessage& message);
    void OnDisconnect(const CapiMessage& message);
    void OnResponse(const CapiMessage& message);
    void EndB3(std::uint16_t reason);
    void EndCall(std::uint16_t reason);
    void SendIndications(Clock::time_point now);

    Hooks m_hooks;
    std::string m_number;
    std::uint16_t m_application = 0;
    std::size_t m_blockLength = 128;
    std::size_t m_maxBlocks = 7;
    std::uint16_t m_nextNumber = 1;
    std::uint16_t m_nextHandle = 0;
    CallState m_call = CallState::Idle;
    Clock::time_point m_txFreeAt{};
    Clock::time_point m_rxFreeAt{};
    std::deque<PendingConfirm> m_confirms;
    std::deque<std::uint8_t> m_unitOutbox;
    std::size_t m_unanswered = 0;
};

} // namespace unitsim
