#include "link/frame_parser.h"

#include <cstring>
#include <optional>

#include "app/trace_level.h"
#include "link/comm_interface.h"
#include "link/telegram.h"
#include "platform/tick.h"
#include "util/tick_math.h"

namespace {

// Frame buffer offsets: byte 0 is the start byte, d0 is at 1.
constexpr std::size_t kLengthLowOffset = 5;
constexpr std::size_t kLengthHighOffset = 6;
constexpr std::size_t kTypeOffset = 8;
constexpr std::size_t kFirstParameterOffset = 9;
// The header bytes collected before L is known: d0 .. d5.
constexpr std::size_t kHeaderBytesBeforeRest = 6;

void Count(CCommInterface* link, LinkCounter counter, std::size_t amount = 1)
{
    if (link != nullptr)
        link->Statistics().Add(counter, static_cast<int>(amount));
}

bool IsLinkProtocolAnswer(int type)
{
    return type == kTelegramTypeResponse || type == kTelegramTypeAcknowledge || type == kTelegramTypeReject;
}

// A frame with a good length and all its bytes: checks it and applies the link
// protocol. Leaves the state complete when the frame is to be handed on.
void CheckFrame(const std::uint8_t* frame, FrameParseState& state, CCommInterface* link)
{
    if (!COBNStyleTelegram::CheckCrc(frame, state.writePosition)) {
        Count(link, LinkCounter::Wrong);
        state.state = FrameParseState::kHunting;
        return;
    }
    Count(link, LinkCounter::Correct);
    state.state = FrameParseState::kComplete;

    const int length = frame[kLengthLowOffset] | (frame[kLengthHighOffset] << 8);
    const int type = frame[kTypeOffset];
    if (!IsLinkProtocolAnswer(type))
        return;
    if (length <= kTelegramHeaderLength) {
        // Without its parameter byte the answer names nothing; never act on old bytes.
        state.state = FrameParseState::kHunting;
        return;
    }
    const std::uint8_t parameter = frame[kFirstParameterOffset];
    if (type == kTelegramTypeResponse) {
        if (link != nullptr) {
            link->SetLastResponseCode(parameter);
            link->ResponseEvent().Set();
        }
        Count(link, LinkCounter::Response);
        state.state = FrameParseState::kHunting;
        return;
    }
    if (link != nullptr) {
        link->TakeAcknowledge(parameter, type);
    }
    Count(link, type == kTelegramTypeAcknowledge ? LinkCounter::PacketResponse : LinkCounter::PacketRejects);
    // While tracing, the owner sees them too.
    if (GetTelegramTraceLevel() == 0)
        state.state = FrameParseState::kHunting;
}

} // namespace

namespace {

// The parse itself, on the caller's state held in locals: the frame buffer and
// the counters are written through pointers the compiler cannot tell apart from
// the caller's state, which would otherwise be stored and reloaded at every step.
// Sets startedPartial when the call ends inside a frame whose start byte it found.
bool ParseInto(std::size_t& position, const std::uint8_t* input, std::size_t count, std::uint8_t* frame,
               std::size_t limit, FrameParseState& state, CCommInterface* link, bool& startedPartial)
{
    // A frame handed out last time has been taken; a state from nowhere starts over.
    if (state.state < FrameParseState::kHunting || state.state >= FrameParseState::kChecking)
        state.state = FrameParseState::kHunting;

    bool startedHere = false;
    while (position < count && state.state != FrameParseState::kComplete) {
        if (state.state == FrameParseState::kHunting) {
            const std::size_t available = count - position;
            // Frames mostly follow each other directly: look at the next byte before scanning.
            const void* found = input[position] == kFrameStartByte
                                    ? input + position
                                    : std::memchr(input + position, kFrameStartByte, available);
            const std::size_t skipped =
                found != nullptr
                    ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - (input + position))
                    : available;
            if (skipped > 0)
                Count(link, LinkCounter::StartFlagExpected, skipped);
            position += skipped;
            if (found == nullptr)
                break;
            frame[0] = kFrameStartByte;
            state.writePosition = 1;
            state.needed = kHeaderBytesBeforeRest;
            state.state = FrameParseState::kHeader;
            startedHere = true;
            ++position;
            continue;
        }

        // Header or rest: copy what is there, up to what is needed.
        const std::size_t available = count - position;
        const std::size_t take = available < state.needed ? available : state.needed;
        std::memcpy(frame + state.writePosition, input + position, take);
        position += take;
        state.writePosition += take;
        state.needed -= take;
        if (state.needed > 0)
            break; // the input is used up

        if (state.state == FrameParseState::kHeader) {
            const std::size_t length = frame[kLengthLowOffset] | (frame[kLengthHighOffset] << 8);
            if (length < static_cast<std::size_t>(kTelegramHeaderLength) || length + kFrameCrcLength > limit) {
                // Too short to be a telegram, or too long for the buffer: hunt on behind the header.
                state.state = FrameParseState::kHunting;
                continue;
            }
            // d6 .. d(L-1) and the two CRC bytes.
            state.needed = length - 4;
            state.state = FrameParseState::kRest;
            continue;
        }
        state.state = FrameParseState::kChecking;
        CheckFrame(frame, state, link);
    }
    startedPartial =
        startedHere && state.state != FrameParseState::kHunting && state.state != FrameParseState::kComplete;
    return state.state == FrameParseState::kComplete;
}

// ParseInto on local copies; the clock (`now`) is read only for a frame still
// partial when the call returns: a frame that completes within the chunk never
// needs its start time.
template <typename Now>
bool ParseTimed(std::size_t& position, const std::uint8_t* input, std::size_t count, COBNStyleTelegram& receive,
                FrameParseState& state, CCommInterface* link, Now&& now)
{
    std::size_t localPosition = position;
    FrameParseState localState = state;
    bool startedPartial = false;
    const bool complete = ParseInto(localPosition, input, count, receive.GetBlock(), receive.GetCapacity(), localState,
                                    link, startedPartial);
    if (startedPartial)
        localState.startTick = now();
    position = localPosition;
    state = localState;
    return complete;
}

template <typename Now>
void DropStale(FrameParseState& state, Now&& now)
{
    if (state.state != FrameParseState::kHunting && TickDiff(state.startTick, now()) > kPartialFrameLimitMs)
        state.state = FrameParseState::kHunting;
}

} // namespace

bool ParseFrameBytes(std::size_t& position, const std::uint8_t* input, std::size_t count, COBNStyleTelegram& receive,
                     FrameParseState& state, CCommInterface* link)
{
    return ParseTimed(position, input, count, receive, state, link, [] { return platform::GetTickCount(); });
}

void DropStalePartialFrame(FrameParseState& state)
{
    DropStale(state, [] { return platform::GetTickCount(); });
}

void FeedFrameBytes(const std::uint8_t* input, std::size_t count, COBNStyleTelegram& receive, FrameParseState& state,
                    CCommInterface* link, const std::function<void(COBNStyleTelegram& frame)>& onFrame)
{
    // The clock is read at most once per chunk, the first time it is needed.
    std::optional<std::uint32_t> chunkTick;
    auto now = [&chunkTick] {
        if (!chunkTick)
            chunkTick = platform::GetTickCount();
        return *chunkTick;
    };
    DropStale(state, now);
    std::size_t position = 0;
    while (position < count) {
        if (!ParseTimed(position, input, count, receive, state, link, now))
            break;
        if (onFrame)
            onFrame(receive);
        state.state = FrameParseState::kHunting;
    }
}
