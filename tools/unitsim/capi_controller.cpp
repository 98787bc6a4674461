/*
 * Simulates an ISDN controller with one call at a time, which goes from Idle through Connected to
 * B3Active and back. OnFrame decodes the application's messages, and answers leave through the
 * send hook. Application data wait in m_confirms and unit data in m_unitOutbox until Tick finds
 * their line time has come. Both directions are bit-mirrored and paced at kByteTime per byte. The
 * caller passes in the time and can ask NextDue when Tick is next needed.
 */
#include "unitsim/capi_controller.h"

#include <algorithm>
#include <array>

namespace unitsim {

namespace {

constexpr std::uint16_t kInfoOk = 0;
constexpr std::uint16_t kInfoIllegalController = 0x2002;
constexpr std::uint16_t kInfoWrongState = 0x2001;
constexpr std::uint16_t kInfoQueueFull = 0x1008;
constexpr std::uint16_t kInfoIllegalParameter = 0x2007;
constexpr std::uint16_t kInfoNumberCause = 0x0008;
// The low seven bits take the cause in HangUp: cause 16 gives 0x3490.
constexpr std::uint16_t kReasonProtocolCause = 0x3480;
constexpr std::uint8_t kController = 1;
constexpr std::uint8_t kCauseCoding = 0x80; // CCITT coding, user location, extension bit

// Bit 0 goes to bit 7, bit 1 to bit 6 and so on, so 0x12 becomes 0x48. Mirroring twice gives the
// byte back, which is why one table serves both directions.
constexpr std::array<std::uint8_t, 256> MakeMirrorTable()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned mirrored = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            mirrored |= ((value >> bit) & 1u) << (7 - bit);
        table[value] = static_cast<std::uint8_t>(mirrored);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kMirror = MakeMirrorTable();

} // namespace

std::uint8_t MirrorBits(std::uint8_t byte)
{
    return kMirror[byte];
}

CapiController::CapiController(Hooks hooks, std::string number) : m_hooks(std::move(hooks)), m_number(std::move(number))
{
}

void CapiController::Send(std::uint8_t command, std::uint8_t subcommand, std::vector<std::uint8_t> parameters,
                          std::vector<std::uint8_t> data, std::uint16_t number)
{
    CapiMessage message;
    message.application = m_application;
    message.command = command;
    message.subcommand = subcommand;
    // Indications start an exchange and take a fresh number; the number argument is ignored for
    // them. Confirmations repeat the request's number so that the application can pair the two.
    message.number = subcommand == capi::kInd ? m_nextNumber++ : number;
    message.parameters = std::move(parameters);
    message.data = std::move(data);
    m_hooks.send(EncodeRcapiFrame(message));
}

void CapiController::Confirm(const CapiMessage& request, std::uint32_t address, std::uint16_t info)
{
    Send(request.command, capi::kConf, CapiParameterWriter().Dword(address).Word(info).Take(), {}, request.number);
}

bool CapiController::OnFrame(std::span<const std::uint8_t> frame, Clock::time_point now)
{
    std::string error;
    // False means only that the frame could not be decoded. A decoded message returns true even if
    // it is refused or ignored.
    const auto message = DecodeCapiMessage(frame, error);
    if (!message)
        return false;
    if (message->application != 0)
        m_application = message->application; // answers carry the application's own id
    // Responses are sorted out first because they get no answer.
    if (message->subcommand == capi::kResp) {
        OnResponse(*message);
        return true;
    }
    if (message->command == capi::kRegister && message->subcommand == capi::kDriverSub) {
        OnRegister(*message);
        return true;
    }
    if (message->command == capi::kGetProfile && message->subcommand == capi::kDriverSub) {
        OnGetProfile(*message);
        return true;
    }
    if (message->subcommand != capi::kReq)
        return true; // nothing else comes from an application
    CapiParameterReader reader(message->parameters);
    // The requests handled below begin with this address, a controller, PLCI or NCCI. The handlers
    // read the parameters again from the start with their own reader.
    const std::uint32_t address = reader.Dword();
    switch (message->command) {
    case capi::kListen:
        // The low seven bits hold the controller number, so bit 7 does not count in the
        // comparison.
        Confirm(*message, address, (address & 0x7F) == kController ? kInfoOk : kInfoIllegalController);
        break;
    case capi::kConnect:
        OnConnect(*message);
        break;
    case capi::kConnectB3:
        OnConnectB3(*message);
        break;
    case capi::kDataB3:
        OnDataB3(*message, now);
        break;
    case capi::kDisconnectB3:
        OnDisconnectB3(*message);
        break;
    case capi::kDisconnect:
        OnDisconnect(*message);
        break;
    case capi::kFacility:
        // The next word after the address is repeated in the confirmation, followed by an empty
        // structure.
        Send(message->command, capi::kConf,
             CapiParameterWriter().Dword(address).Word(kInfoOk).Word(reader.Word()).Struct({}).Take(), {},
             message->number);
        break;
    case capi::kAlert:
    case capi::kInfo:
    case capi::kSelectBProtocol:
    case capi::kResetB3:
        Confirm(*message, address, kInfoOk);
        break;
    default:
        break; // unknown requests get no answer, as from a controller that ignores them
    }
    return true;
}

void CapiController::OnRegister(const CapiMessage& message)
{
    CapiParameterReader reader(message.parameters);
    reader.Dword(); // not used by the driver
    reader.Word();  // message buffer size
    const std::uint16_t connections = reader.Word();
    const std::uint16_t blocks = reader.Word();
    const std::uint16_t length = reader.Word();
    // Short() is asked after the last read so that it covers all of them. Both ends of the ranges
    // are allowed: 1 to 7 blocks of 128 to 2048 bytes.
    const bool sound =
        !reader.Short() && connections >= 1 && blocks >= 1 && blocks <= 7 && length >= 128 && length <= 2048;
    if (sound) {
        // Set before Send so that the answer already carries the id. A refused registration leaves
        // the earlier id and limits in place.
        m_application = 1;
        m_maxBlocks = blocks;
        m_blockLength = length;
    }
    Send(capi::kRegisterAnswer, capi::kDriverSub,
         CapiParameterWriter().Word(sound ? kInfoOk : kInfoIllegalParameter).Take(), {}, message.number);
}

void CapiController::OnGetProfile(const CapiMessage& message)
{
    // The info word, then the 64-byte profile: controller 0 gives the number
    // of controllers, the one controller its two B-channels.
    constexpr std::size_t kProfileLength = 64;
    constexpr std::uint8_t kBChannels = 2;
    CapiParameterReader reader(message.parameters);
    const std::uint32_t controller = reader.Dword();
    // Zeros mean success and an empty profile, so the branches fill in only what differs. The
    // profile starts at index 2, behind the info word.
    std::vector<std::uint8_t> answer(2 + kProfileLength, 0);
    // Without the hook the controller counts as present.
    const bool present = !m_hooks.hasController || m_hooks.hasController();
    if (controller == 0) {
        // Low byte of the controller count. An absent controller is no error here: the info word
        // stays 0 and the count is 0.
        answer[2] = present ? 1 : 0;
    } else if (present && (controller & 0x7F) == kController) {
        answer[2] = 1;
        answer[4] = kBChannels;
    } else {
        // Low byte first: 0x2002 is stored as 02 20.
        answer[0] = static_cast<std::uint8_t>(kInfoIllegalController & 0xFF);
        answer[1] = static_cast<std::uint8_t>(kInfoIllegalController >> 8);
    }
    Send(capi::kGetProfileAnswer, capi::kDriverSub, std::move(answer), {}, message.number);
}

void CapiController::OnConnect(const CapiMessage& message)
{
    CapiParameterReader reader(message.parameters);
    const std::uint32_t controller = reader.Dword();
    reader.Word(); // CIP value: any service reaches the unit
    const std::vector<std::uint8_t> called = reader.Struct();
    // The called party number and subaddress: a type byte, then the characters.
    const auto text = [](const std::vector<std::uint8_t>& field) {
        // A field with nothing behind its type byte gives an empty string, as does an empty field.
        return field.size() > 1 ? std::string(field.begin() + 1, field.end()) : std::string();
    };
    const std::string digits = text(called);
    // Called before the checks, so the hook also hears of calls that are refused below. The
    // calling number must be read first to reach the subaddress behind it.
    if (m_hooks.connectRequested) {
        reader.Struct(); // calling party number
        m_hooks.connectRequested(digits, text(reader.Struct()));
    }
    if ((controller & 0x7F) != kController) {
        Confirm(message, controller, kInfoIllegalController);
        return;
    }
    if (m_call != CallState::Idle) {
        Confirm(message, controller, kInfoWrongState);
        return;
    }
    // The confirmation tells the application the PLCI, so it must precede any indication that uses
    // it.
    Confirm(message, kPlci, kInfoOk);
    m_call = CallState::Connected;
    // An empty m_number accepts every called number. Otherwise the call must already be Connected
    // at this point, since HangUp does nothing in Idle.
    if (!m_number.empty() && digits != m_number) {
        HangUp(kUnallocatedNumber);
        return;
    }
    Send(capi::kConnectActive, capi::kInd, CapiParameterWriter().Dword(kPlci).Struct({}).Struct({}).Struct({}).Take());
}

void CapiController::OnConnectB3(const CapiMessage& message)
{
    if (m_call != CallState::Connected) {
        Confirm(message, CapiParameterReader(message.parameters).Dword(), kInfoWrongState);
        return;
    }
    Confirm(message, kNcci, kInfoOk);
    m_call = CallState::B3Active;
    // Pacing and window start afresh, so nothing left from an earlier connection delays the first
    // block.
    m_txFreeAt = {};
    m_rxFreeAt = {};
    m_unanswered = 0;
    Send(capi::kConnectB3Active, capi::kInd, CapiParameterWriter().Dword(kNcci).Struct({}).Take());
    // If the unit cannot be opened, HangUp ends the B3 connection on its way, so closeUnit is
    // called even after a failed openUnit.
    if (!m_hooks.openUnit())
        HangUp(kNormalClearing);
}

void CapiController::OnDataB3(const CapiMessage& message, Clock::time_point now)
{
    CapiParameterReader reader(message.parameters);
    reader.Dword(); // NCCI
    reader.Dword(); // the data pointer of the sender's memory
    const std::uint16_t length = reader.Word();
    const std::uint16_t handle = reader.Word();
    // The handle tells the application which of its blocks is meant, both in refusals here and in
    // the confirmation from Tick.
    auto confirm = [&](std::uint16_t info) {
        Send(capi::kDataB3, capi::kConf, CapiParameterWriter().Dword(kNcci).Word(handle).Word(info).Take(), {},
             message.number);
    };
    if (m_call != CallState::B3Active) {
        confirm(kInfoWrongState);
        return;
    }
    // The second test keeps the copy loop below inside message.data. A length below the data size
    // is accepted and the rest ignored.
    if (length > m_blockLength || length > message.data.size()) {
        confirm(kInfoIllegalParameter);
        return;
    }
    // A block counts against the registered limit until Tick confirms it.
    if (m_confirms.size() >= m_maxBlocks) {
        confirm(kInfoQueueFull);
        return;
    }
    // A block starts when the one before it has left the line, or now if the line is free. Two
    // blocks of 160 bytes arriving together fall due after 160 and 320 byte times. The
    // confirmation waits until then, which slows the sender to line speed.
    m_txFreeAt = std::max(now, m_txFreeAt) + kByteTime * length;
    PendingConfirm pending{m_txFreeAt, message.number, handle, {}};
    pending.bytes.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        pending.bytes.push_back(MirrorBits(message.data[i]));
    m_confirms.push_back(std::move(pending));
}

void CapiController::OnDisconnectB3(const CapiMessage& message)
{
    if (m_call != CallState::B3Active) {
        Confirm(message, CapiParameterReader(message.parameters).Dword(), kInfoWrongState);
        return;
    }
    // The confirmation goes out before the indication that EndB3 sends.
    Confirm(message, kNcci, kInfoOk);
    EndB3(0);
}

void CapiController::OnDisconnect(const CapiMessage& message)
{
    if (m_call == CallState::Idle) {
        Confirm(message, CapiParameterReader(message.parameters).Dword(), kInfoWrongState);
        return;
    }
    Confirm(message, kPlci, kInfoOk);
    EndCall(0);
}

void CapiController::OnResponse(const CapiMessage& message)
{
    // The test for zero keeps a late response, say to a block from before a reconnect, from taking
    // the count below zero.
    if (message.command == capi::kDataB3 && m_unanswered > 0)
        --m_unanswered;
}

void CapiController::EndB3(std::uint16_t reason)
{
    if (m_call != CallState::B3Active)
        return;
    // The state changes before closeUnit runs, so bytes the unit still delivers during that hook
    // are dropped by FromUnit.
    m_call = CallState::Connected;
    // Blocks still waiting for their line time reach neither the unit nor a confirmation.
    m_confirms.clear();
    m_unitOutbox.clear();
    m_hooks.closeUnit();
    Send(capi::kDisconnectB3, capi::kInd, CapiParameterWriter().Dword(kNcci).Word(reason).Struct({}).Take());
}

void CapiController::EndCall(std::uint16_t reason)
{
    // The B3 connection must be reported as ended before the call that carries it. It gets reason
    // 0; the caller's reason goes into the disconnect below.
    EndB3(0);
    if (m_call == CallState::Idle)
        return;
    m_call = CallState::Idle;
    Send(capi::kDisconnect, capi::kInd, CapiParameterWriter().Dword(kPlci).Word(reason).Take());
}

void CapiController::HangUp(std::uint8_t cause, std::optional<std::uint8_t> diagnostic)
{
    if (m_call == CallState::Idle)
        return;
    // The top bit marks the cause as the last byte of its group: cause 16 becomes 0x90. A
    // diagnostic follows as a third byte.
    std::vector<std::uint8_t> element{kCauseCoding, static_cast<std::uint8_t>(0x80 | (cause & 0x7F))};
    if (diagnostic)
        element.push_back(*diagnostic);
    // Sent while the call still exists, because EndCall makes the PLCI invalid for the
    // application.
    Send(capi::kInfo, capi::kInd, CapiParameterWriter().Dword(kPlci).Word(kInfoNumberCause).Struct(element).Take());
    EndCall(static_cast<std::uint16_t>(kReasonProtocolCause | (cause & 0x7F)));
}

void CapiController::FromUnit(std::span<const std::uint8_t> bytes)
{
    if (m_call != CallState::B3Active)
        return;
    // The inner min keeps the unsigned subtraction from wrapping. What exceeds the room is dropped
    // from the end: with room for 10 bytes, 25 arriving leave the first 10.
    const std::size_t room = kUnitOutboxLimit - std::min(kUnitOutboxLimit, m_unitOutbox.size());
    m_unitOutbox.insert(m_unitOutbox.end(), bytes.begin(),
                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
}

void CapiController::Tick(Clock::time_point now)
{
    // Due times rise along the queue, so looking at the front is enough. The state is tested on
    // each pass because a hook may end the connection.
    while (!m_confirms.empty() && m_confirms.front().due <= now && m_call == CallState::B3Active) {
        PendingConfirm done = std::move(m_confirms.front());
        // Removed before the hook runs, since ending the connection there would clear the queue
        // under it.
        m_confirms.pop_front();
        m_hooks.toUnit(done.bytes);
        Send(capi::kDataB3, capi::kConf, CapiParameterWriter().Dword(kNcci).Word(done.handle).Word(kInfoOk).Take(), {},
             done.number);
    }
    SendIndications(now);
}

void CapiController::SendIndications(Clock::time_point now)
{
    // A block needs a free line and a free place in the window. The window is the block count from
    // registration, and responses reopen it.
    while (m_call == CallState::B3Active && !m_unitOutbox.empty() && m_rxFreeAt <= now && m_unanswered < m_maxBlocks) {
        const std::size_t count = std::min(m_blockLength, m_unitOutbox.size());
        std::vector<std::uint8_t> block;
        block.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            block.push_back(MirrorBits(m_unitOutbox[i]));
        m_unitOutbox.erase(m_unitOutbox.begin(), m_unitOutbox.begin() + static_cast<std::ptrdiff_t>(count));
        // The line is now busy for the length of this block, so a late Tick sends one block and
        // does not catch up on missed time.
        m_rxFreeAt = std::max(now, m_rxFreeAt) + kByteTime * count;
        // The data pointer is the receiver's to fill in; the data follow the message.
        Send(capi::kDataB3, capi::kInd,
             CapiParameterWriter()
                 .Dword(kNcci)
                 .Dword(0)
                 .Word(static_cast<std::uint16_t>(count))
                 .Word(m_nextHandle++)
                 .Word(0)
                 .Take(),
             std::move(block));
        ++m_unanswered;
    }
}

// Gives the earliest time at which Tick has work, or the maximum if only an outside event can
// bring some. A time already past means work is due at once.
CapiController::Clock::time_point CapiController::NextDue() const
{
    auto due = Clock::time_point::max();
    if (m_call != CallState::B3Active)
        return due;
    if (!m_confirms.empty())
        due = m_confirms.front().due;
    // With a full window only a response helps, not the passing of time. Reporting m_rxFreeAt then
    // would wake the caller again and again for nothing.
    if (!m_unitOutbox.empty() && m_unanswered < m_maxBlocks)
        due = std::min(due, m_rxFreeAt);
    return due;
}

} // namespace unitsim
