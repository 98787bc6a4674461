#pragma once
// The byte framer that every reader thread runs over the chunks it reads. It
// hunts for the start byte 0xFE, collects header and rest straight into the
// receive telegram's data block, checks the CRC and hands out each complete
// frame. Link-protocol telegrams are handled here: responses (0x78) are always
// consumed, acknowledges (0x38) and rejects (0x3C) drive the acknowledge window
// and are consumed unless the telegram trace level is above 0.
#include <cstddef>
#include <cstdint>
#include <functional>

class CCommInterface;
class COBNStyleTelegram;

// What a reader keeps between chunks.
struct FrameParseState {
    enum : int { kHunting = 0, kHeader = 1, kRest = 2, kChecking = 3, kComplete = 4 };
    int state = kHunting;
    std::size_t needed = 0;        // bytes still missing for the current step
    std::size_t writePosition = 0; // index into the frame buffer; 0 is the start byte
    std::uint32_t startTick = 0;   // tick count when the chunk with the start byte was parsed
};

// A partial frame older than this is dropped before the next chunk is parsed.
constexpr std::uint32_t kPartialFrameLimitMs = 1000;

// Consumes input[position..count) into `receive` (its spare byte takes the start
// byte, d0 follows; its capacity is the buffer limit). Returns true when a
// complete frame with a good CRC is in `receive`: position then points behind its
// last byte, and the caller takes the frame and sets the state back to hunting.
// Returns false when the input is used up first. `link` receives the statistics
// counters, the response code and the acknowledge window; it may be null.
// Frames shorter than the header (L < 8), and acknowledge, reject and response
// frames without their parameter byte (L < 9), are dropped.
bool ParseFrameBytes(std::size_t& position, const std::uint8_t* input, std::size_t count, COBNStyleTelegram& receive,
                     FrameParseState& state, CCommInterface* link);

// Drops a partial frame whose start byte came more than kPartialFrameLimitMs ago
// (by platform::GetTickCount). Readers call it before each new chunk.
void DropStalePartialFrame(FrameParseState& state);

// What a reader does with one chunk: drops a stale partial frame, then parses the
// chunk to its end, calling onFrame for every complete frame (the frame is in
// `receive` during the call) and going back to hunting after each.
void FeedFrameBytes(const std::uint8_t* input, std::size_t count, COBNStyleTelegram& receive, FrameParseState& state,
                    CCommInterface* link, const std::function<void(COBNStyleTelegram& frame)>& onFrame);
