// The receive framer: hunting, chunking, lengths, CRC, the partial-frame limit
// and what happens to link-protocol answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_bytes.h"
#include "link/frame_parser.h"
#include "link/telegram.h"
#include "platform/tick.h"
#include "recording_link.h"
#include "scoped_trace_level.h"

namespace {

// Runs a reader over the chunks, `msBetweenChunks` apart, recording the frames
// handed out (type and L) and the frame count after each chunk.
struct ReaderRun {
    std::vector<std::pair<int, int>> frames;
    // Running total, not frames per chunk: a frame cut into three slices gives {0, 0, 1}, which
    // shows the chunk that completed it.
    std::vector<int> framesAfterChunk;
};

// The receive telegram and the parse state live outside the loop, so a frame begun in one chunk
// can be finished by a later one. Chunk k, counted from 0, is read at tick 5000 + k *
// msBetweenChunks.
ReaderRun RunReader(const std::vector<std::vector<std::uint8_t>>& chunks, RecordingLink* link,
                    std::uint32_t capacity = 1024, std::uint32_t msBetweenChunks = 0)
{
    std::uint32_t now = 5000;
    // The clock reads `now` by reference, so `now` must be declared before it and outlive it.
    platform::ScopedTickSource clock([&now] { return now; });
    COBNStyleTelegram receive(capacity);
    FrameParseState state;
    ReaderRun run;
    for (const auto& chunk : chunks) {
        // Successive frames land in the same telegram, so the callback copies type and L at once.
        // Frames that are not handed out show up only in the link's state and counters.
        FeedFrameBytes(chunk.data(), chunk.size(), receive, state, link,
                       [&](COBNStyleTelegram& frame) { run.frames.emplace_back(frame.GetType(), frame.GetLength()); });
        run.framesAfterChunk.push_back(static_cast<int>(run.frames.size()));
        now += msBetweenChunks;
    }
    return run;
}

// Half-open range [from, to), so adjacent slices join up without loss. Nothing is checked: from <=
// to <= bytes.size() must hold.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// 15 bytes: FE, eight header bytes, four parameters, two CRC bytes. L counts header and parameters
// only, hence 12. Index 9 is the first parameter, so the cuts at 9 below fall right behind the
// header.
const std::vector<std::uint8_t> kUnitData = MakeFrame(0x6C, {0x0E, 1, 2, 3});
const std::vector<std::uint8_t> kText = MakeFrame(0x70, {'h', 'i', 0});

struct FramerCase {
    std::string name;
    std::vector<std::vector<std::uint8_t>> chunks;
    std::uint32_t capacity;
    std::uint32_t msBetweenChunks;
    std::vector<std::pair<int, int>> frames; // type, L
    std::vector<int> framesAfterChunk;
    // Bytes skipped while hunting for 0xFE; those already taken in as part of a frame that is then
    // dropped are not in it.
    int startFlagExpected;
    int correct;
    int wrong;
};

std::vector<std::uint8_t> WithBadCrc(std::vector<std::uint8_t> frame)
{
    // The last byte is the CRC's high byte, so header, L and parameters stay intact: the parser
    // reads the frame to its end before rejecting it, and no byte of it counts as noise.
    frame.back() ^= 0x01;
    return frame;
}

// A frame whose L claims `length`, with that many data bytes (all 0x11 past the header).
std::vector<std::uint8_t> FrameOfLength(int length)
{
    // L includes the eight header bytes: 1022 asks for 1014 parameters and gives a frame of 1025
    // bytes. A length below 8 would turn into a huge size in the cast.
    return MakeFrame(0x6C, std::vector<std::uint8_t>(static_cast<std::size_t>(length - 8), 0x11));
}

std::vector<FramerCase> FramerCases()
{
    const auto frame1022 = FrameOfLength(1022);
    // One past the limit. This frame has 1026 bytes and is dropped once L is known, after FE and
    // d0..d5, so 1026 - 7 = 1019 bytes are hunted through. The two rows with a short L work the
    // same way: 11 - 7 = 4.
    const auto frame1023 = FrameOfLength(1023);
    // A frame cut after its header: the rest arrives too late, so it is hunted
    // through (its bytes hold no 0xFE) and counted as noise.
    const std::vector<std::uint8_t> late = Slice(kUnitData, 9, kUnitData.size());
    // In the age rows the start byte arrives at tick 5000. A chunk at 6001 finds the frame 1001 ms
    // old and drops it; at 6000 it is still completed. With 600 ms gaps the chunks come at 5000,
    // 5600 and 6200, so the third is too late. The late tail is 15 - 9 = 6 bytes of noise.
    return {
        {"noise before the start byte is counted",
         {Concat({{0x00, 0x11}, kUnitData})},
         1024,
         0,
         {{0x6C, 12}},
         {1},
         2,
         1,
         0},
        {"a frame split over chunks completes with its last byte",
         {Slice(kUnitData, 0, 3), Slice(kUnitData, 3, 10), Slice(kUnitData, 10, kUnitData.size())},
         1024,
         0,
         {{0x6C, 12}},
         {0, 0, 1},
         0,
         1,
         0},
        {"two frames in one chunk", {Concat({kUnitData, kText})}, 1024, 0, {{0x6C, 12}, {0x70, 11}}, {2}, 0, 2, 0},
        {"a bad CRC is counted and the next frame still found",
         {Concat({WithBadCrc(kUnitData), kText})},
         1024,
         0,
         {{0x70, 11}},
         {1},
         0,
         1,
         1},
        {"L = 1022 fits a capacity of 1024", {frame1022}, 1024, 0, {{0x6C, 1022}}, {1}, 0, 1, 0},
        // Dropped after its header; the rest of its bytes (0x11 ...) are then hunted through.
        {"L = 1023 does not fit a capacity of 1024",
         {Concat({frame1023, kText})},
         1024,
         0,
         {{0x70, 11}},
         {1},
         static_cast<int>(frame1023.size()) - 7,
         1,
         0},
        {"L = 4 is dropped", {Concat({MakeFrame(0x6C, {}, 4), kText})}, 1024, 0, {{0x70, 11}}, {1}, 4, 1, 0},
        {"L = 7 is shorter than a header and dropped",
         {Concat({MakeFrame(0x6C, {}, 7), kText})},
         1024,
         0,
         {{0x70, 11}},
         {1},
         4,
         1,
         0},
        {"a partial frame older than 1000 ms is dropped",
         {Slice(kUnitData, 0, 9), Concat({late, kText})},
         1024,
         1001,
         {{0x70, 11}},
         {0, 1},
         static_cast<int>(late.size()),
         1,
         0},
        {"a partial frame behind a complete one is timed from its own chunk",
         {Concat({kText, Slice(kUnitData, 0, 9)}), Concat({late, kText})},
         1024,
         1001,
         {{0x70, 11}, {0x70, 11}},
         {1, 2},
         static_cast<int>(late.size()),
         2,
         0},
        // Each gap is short, but the frame's start byte came 1200 ms before the last chunk.
        {"a partial frame keeps the time of its start byte over later chunks",
         {Slice(kUnitData, 0, 5), Slice(kUnitData, 5, 9), Concat({late, kText})},
         1024,
         600,
         {{0x70, 11}},
         {0, 0, 1},
         static_cast<int>(late.size()),
         1,
         0},
        {"a partial frame 1000 ms old is kept",
         {Slice(kUnitData, 0, 9), late},
         1024,
         1000,
         {{0x6C, 12}},
         {0, 1},
         0,
         1,
         0},
    };
}

} // namespace

TEST(FrameParser, Table)
{
    for (const FramerCase& c : FramerCases()) {
        SCOPED_TRACE(c.name);
        RecordingLink link;
        const ReaderRun run = RunReader(c.chunks, &link, c.capacity, c.msBetweenChunks);
        EXPECT_EQ(run.frames, c.frames);
        // The same frames could also come out a chunk too late; only this check notices that.
        EXPECT_EQ(run.framesAfterChunk, c.framesAfterChunk);
        EXPECT_EQ(link.Statistics().Get(LinkCounter::StartFlagExpected), c.startFlagExpected);
        EXPECT_EQ(link.Statistics().Get(LinkCounter::Correct), c.correct);
        EXPECT_EQ(link.Statistics().Get(LinkCounter::Wrong), c.wrong);
    }
}

TEST(FrameParser, SecondFrameOfAChunkStartsBehindTheFirst)
{
    const auto input = Concat({kUnitData, kText});
    COBNStyleTelegram receive(1024);
    FrameParseState state;
    std::size_t position = 0;
    // Parsing stops at the first complete frame and moves `position` behind it, here to 15,
    // leaving the text frame unread.
    ASSERT_TRUE(ParseFrameBytes(position, input.data(), input.size(), receive, state, nullptr));
    EXPECT_EQ(position, kUnitData.size());
    EXPECT_EQ(receive.GetType(), 0x6C);
    EXPECT_EQ(receive.GetByte(8), 0x0E);
    // The frame was not taken (state still complete): the next call starts over behind it.
    ASSERT_TRUE(ParseFrameBytes(position, input.data(), input.size(), receive, state, nullptr));
    EXPECT_EQ(position, input.size());
    EXPECT_EQ(receive.GetType(), 0x70);
    // The input is used up at 15 + 14 = 29, so no further frame can be completed.
    EXPECT_FALSE(ParseFrameBytes(position, input.data(), input.size(), receive, state, nullptr));
}

TEST(FrameParser, AcknowledgeAndRejectDriveTheWindowAndArePassedOnOnlyWhileTracing)
{
    struct Case {
        std::uint8_t type;
        int traceLevel;
        bool passedOn;
        LinkCounter counter;
    };
    const Case cases[] = {
        {0x38, 0, false, LinkCounter::PacketResponse},
        {0x38, 3, true, LinkCounter::PacketResponse},
        {0x3C, 0, false, LinkCounter::PacketRejects},
        {0x3C, 3, true, LinkCounter::PacketRejects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " level " << c.traceLevel);
        ScopedTraceLevel trace(c.traceLevel);
        RecordingLink link;
        const ReaderRun run = RunReader({Concat({MakeFrame(c.type, {0x2A}), kText})}, &link);
        const std::vector<std::pair<int, int>> expected =
            c.passedOn ? std::vector<std::pair<int, int>>{{c.type, 9}, {0x70, 11}}
                       : std::vector<std::pair<int, int>>{{0x70, 11}};
        EXPECT_EQ(run.frames, expected);
        EXPECT_EQ(link.Statistics().Get(c.counter), 1);
        // Both the answer and the text passed their CRC; whether the answer is handed out does not
        // change the count.
        EXPECT_EQ(link.Statistics().Get(LinkCounter::Correct), 2);
        // With nothing outstanding the window records the sequence named.
        EXPECT_EQ(link.GetLastAcknowledged(), 0x2A);
        EXPECT_TRUE(link.WindowAcknowledgeEvent().IsSet());
    }
}

TEST(FrameParser, ResponsesAreNeverPassedOn)
{
    // Level 3 lets types 0x38 and 0x3C through in the test above; type 0x78 must be held back at
    // both levels, while its code still reaches the link.
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        ScopedTraceLevel trace(level);
        RecordingLink link;
        const ReaderRun run = RunReader({Concat({MakeFrame(0x78, {2}), kText})}, &link);
        // The outer parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        EXPECT_EQ(run.frames, (std::vector<std::pair<int, int>>{{0x70, 11}}));
        EXPECT_EQ(link.GetLastResponseCode(), 2);
        EXPECT_TRUE(link.ResponseEvent().IsSet());
        EXPECT_EQ(link.Statistics().Get(LinkCounter::Response), 1);
    }
}

TEST(FrameParser, AnswersWithoutTheirParameterByteAreDropped)
{
    // The receive buffer still holds 0x07 in d8 from the text frame before; an
    // answer with L = 8 must not act on it.
    for (std::uint8_t type : {std::uint8_t{0x38}, std::uint8_t{0x3C}, std::uint8_t{0x78}}) {
        SCOPED_TRACE(int(type));
        // At level 3 a valid 0x38 or 0x3C would be handed out, so its absence from the frames
        // shows that it was dropped and not just filtered.
        ScopedTraceLevel trace(3);
        RecordingLink link;
        const ReaderRun run = RunReader({Concat({MakeFrame(0x70, {0x07, 0}), MakeFrame(type, {})})}, &link);
        EXPECT_EQ(run.frames, (std::vector<std::pair<int, int>>{{0x70, 10}}));
        // Had the stale byte been used, 7 would show up here or in the response code.
        EXPECT_EQ(link.GetLastAcknowledged(), -1);
        EXPECT_EQ(link.GetLastResponseCode(), 0);
        EXPECT_FALSE(link.WindowAcknowledgeEvent().IsSet());
        EXPECT_FALSE(link.ResponseEvent().IsSet());
    }
}

TEST(FrameParser, WorksWithoutALinkAndAfterAFrameWasNotTaken)
{
    COBNStyleTelegram receive(270);
    FrameParseState state;
    state.state = FrameParseState::kComplete; // the reader forgot to take the last frame
    std::size_t position = 0;
    EXPECT_TRUE(ParseFrameBytes(position, kText.data(), kText.size(), receive, state, nullptr));
    // Shows that the frame was really parsed: merely reporting the preset complete state would
    // also return true, but without this length in the telegram.
    EXPECT_EQ(receive.GetLength(), 11);
}
