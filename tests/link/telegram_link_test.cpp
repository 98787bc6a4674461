// Telegrams on a link: transmitting, the synchronous receive, Execute with and
// without a response wait, and the local link commands.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame_bytes.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "platform/tick.h"
#include "recording_link.h"
#include "scoped_trace_level.h"

namespace {

// Receive expects that the start byte has already been taken from the link, so the scripted reads
// begin with d0. The frame must not be empty.
std::vector<std::uint8_t> AfterStartByte(const std::vector<std::uint8_t>& frame)
{
    return {frame.begin() + 1, frame.end()};
}

// Gives a null pointer when the link has no received telegram waiting.
TelegramPtr TakeReceived(CCommInterface& link)
{
    TelegramPtr telegram;
    link.GetReceivedTelegram(telegram);
    return telegram;
}

} // namespace

TEST(TelegramTransmit, PollGoesOutAsElevenBytes)
{
    RecordingLink link;
    CPollTelegram poll;
    BuildPollTelegram(poll);
    ASSERT_TRUE(poll.Transmit(link));
    ASSERT_EQ(link.writes.size(), 1u); // one write per frame
    // One start byte 0xFE, the 8 header bytes and 2 CRC bytes make 11. L at d4 is 8, so it counts
    // neither the start byte nor the CRC.
    EXPECT_EQ(link.writes[0],
              (std::vector<std::uint8_t>{0xFE, 0x00, 0x00, 0x03, 0x00, 0x08, 0x00, 0x00, 0x34, 0x71, 0x1D}));
}

TEST(TelegramTransmit, RefusesFramesThatDoNotFitOrAreShorterThanAHeader)
{
    RecordingLink link;
    COBNStyleTelegram fits(20);
    fits.SetLength(18); // CRC lands in d18, d19
    EXPECT_TRUE(fits.Transmit(link));
    COBNStyleTelegram tooLong(20);
    // 19 bytes plus 2 for the CRC need 21, one more than the block has.
    tooLong.SetLength(19);
    EXPECT_FALSE(tooLong.Transmit(link));
    COBNStyleTelegram tooShort;
    tooShort.SetLength(7);
    EXPECT_FALSE(tooShort.Transmit(link));
    // The one write belongs to the telegram that fits; the refused ones put nothing on the link.
    EXPECT_EQ(link.writes.size(), 1u);
}

TEST(TelegramReceive, ReadsAFrameAfterItsStartByte)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> frame;
        bool result;
    };
    const std::vector<std::uint8_t> badCrc = [] {
        auto f = MakeFrame(0x6C, {1, 2});
        // Inverts the last byte of the frame, which belongs to the CRC, and leaves header and
        // parameters intact.
        f.back() ^= 0xFF;
        return f;
    }();
    const Case cases[] = {
        {"L = 263 is the longest taken", MakeFrame(0x6C, std::vector<std::uint8_t>(255, 0x11)), true},
        {"L = 264 is too long", MakeFrame(0x6C, std::vector<std::uint8_t>(256, 0x11)), false},
        {"L below a header", MakeFrame(0x6C, {}, 7), false},
        {"bad CRC", badCrc, false},
        {"acknowledge without its parameter", MakeFrame(0x38, {}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLink link;
        // The header arrives in two reads; the rest follows.
        const auto bytes = AfterStartByte(c.frame);
        link.reads = {{bytes.begin(), bytes.begin() + 3}, {bytes.begin() + 3, bytes.end()}};
        // The block is much larger than the longest frame, so L = 264 is refused by the limit on L
        // and not for lack of room.
        COBNStyleTelegram receive(1024);
        EXPECT_EQ(receive.Receive(link), c.result);
        if (c.result) {
            // The bytes behind the start byte are header, parameters and 2 CRC bytes, and L leaves
            // out the last two.
            EXPECT_EQ(receive.GetLength(), static_cast<int>(bytes.size()) - 2);
        }
        // -1 means that no acknowledge was taken in. This matters for the row whose acknowledge
        // has no parameter: it must not leave a sequence number behind.
        EXPECT_EQ(link.GetLastAcknowledged(), -1);
    }
}

TEST(TelegramReceive, FailsWhenAStepTakesLongerThanTwoSeconds)
{
    // The limit itself still passes: 2000 ms is accepted and 2001 ms is not.
    for (std::uint32_t step : {2000u, 2001u}) {
        SCOPED_TRACE(step);
        std::uint32_t now = 100;
        platform::ScopedTickSource clock([&now] { return now; });
        RecordingLink link;
        link.reads = {AfterStartByte(MakeFrame(0x6C, {1}))};
        // Time passes during the read that completes the header.
        link.onRead = [&] {
            now += step;
        };
        COBNStyleTelegram receive(1024);
        EXPECT_EQ(receive.Receive(link), step == 2000u);
    }
}

TEST(TelegramReceive, FailsOnADeviceErrorOrAClosedLinkInsteadOfSpinning)
{
    RecordingLink erring;
    // Two bytes are fewer than a header, so Receive has to ask again, and it is the device error
    // that ends the wait.
    erring.reads = {{0, 0}};
    erring.readError = true;
    COBNStyleTelegram receive(1024);
    EXPECT_FALSE(receive.Receive(erring));

    RecordingLink closed;
    closed.SetOpen(false);
    EXPECT_FALSE(receive.Receive(closed));
}

TEST(TelegramReceive, AppliesLinkProtocolAnswers)
{
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        ScopedTraceLevel trace(level);
        RecordingLink link;
        link.reads = {AfterStartByte(MakeFrame(0x38, {0x11})), AfterStartByte(MakeFrame(0x78, {1}))};
        COBNStyleTelegram receive(1024);
        EXPECT_EQ(receive.Receive(link), level > 0); // acknowledges reach the owner only while tracing
        // The sequence number is taken over at both trace levels, also when Receive returned
        // false. A false result thus does not mean that the frame had no effect on the link.
        EXPECT_EQ(link.GetLastAcknowledged(), 0x11);
        EXPECT_TRUE(link.WindowAcknowledgeEvent().IsSet());
        EXPECT_FALSE(receive.Receive(link)); // responses never do
        EXPECT_EQ(link.GetLastResponseCode(), 1);
        EXPECT_TRUE(link.ResponseEvent().IsSet());
        // This path leaves the counters alone.
        EXPECT_EQ(link.Statistics().Get(LinkCounter::PacketResponse), 0);
    }
}

TEST(TelegramExecute, TransmitsOnceWithoutAResponseWait)
{
    RecordingLink link;
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {1, 2});
    // Starts at a value other than 0 to show that Execute resets it.
    int repeated = 7;
    EXPECT_TRUE(telegram.Execute(link, repeated));
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(link.writes.size(), 1u);
}

TEST(TelegramExecute, WritesNothingOnAClosedLink)
{
    RecordingLink link;
    link.SetOpen(false);
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {1});
    int repeated = 7;
    EXPECT_FALSE(telegram.Execute(link, repeated));
    // The reset also happens when the closed link makes Execute fail.
    EXPECT_EQ(repeated, 0);
    EXPECT_TRUE(link.writes.empty());
}

TEST(TelegramExecute, WaitsForResponsesAndSendsAgainAtMostThreeTimes)
{
    struct Case {
        const char* name;
        // Read with at(), so a fourth write would throw instead of passing unnoticed.
        std::vector<int> answers; // response code after each write; -1 none (time-out)
        bool result;
        // Not a count of the extra writes: it is 0 when the second write was accepted and 1 after
        // three writes without success.
        int repeated;
        std::size_t writes;
    };
    const Case cases[] = {
        {"accepted at once", {1}, true, 0, 1},
        {"send again, then accepted", {2, 1}, true, 0, 2},
        {"an unknown code, then accepted", {9, 1}, true, 0, 2},
        {"never answered", {-1, -1, -1}, false, 1, 3},
        {"always send again", {2, 2, 2}, false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLink link;
        link.SetResponseWait(true);
        link.SetResponseTimeout(5);
        link.onWrite = [&](RecordingLink& l) {
            // The write is already in the list when this hook runs, so the first write uses
            // answers[0].
            const int answer = c.answers.at(l.writes.size() - 1);
            if (answer >= 0) {
                l.SetLastResponseCode(static_cast<std::uint8_t>(answer));
                // The event is set during the write, before Execute starts to wait. Execute must
                // not clear it between writing and waiting, or the answer would be lost and the
                // telegram sent again.
                l.ResponseEvent().Set();
            }
        };
        CKplTelegram telegram;
        FillIfeTelegram(telegram, {1});
        int repeated = -1;
        EXPECT_EQ(telegram.Execute(link, repeated), c.result);
        EXPECT_EQ(repeated, c.repeated);
        EXPECT_EQ(link.writes.size(), c.writes);
    }
}

TEST(CmdTelegramExecute, RunsLocalCommandsWithoutTransmitting)
{
    RecordingLink link;
    // Local commands leave this value alone, unlike a transmitted telegram, which resets it; the
    // check at the end expects 42 again.
    int repeated = 42;

    CCmdTelegram beep;
    FillCmdTelegram(beep, {0x21});
    link.SetLastResponseCode(5);
    // Command 0x21 clears the last response code and puts a telegram with command 0x22 into the
    // link's receive queue.
    EXPECT_TRUE(beep.Execute(link, repeated));
    EXPECT_EQ(link.GetLastResponseCode(), 0);
    TelegramPtr answer = TakeReceived(link);
    ASSERT_NE(answer, nullptr);
    EXPECT_NE(dynamic_cast<CCmdTelegram*>(answer.get()), nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(answer->GetData(), answer->GetData() + 9),
              (std::vector<std::uint8_t>{0, 0, 3, 0, 9, 0, 0, 0x80, 0x22}));

    CCmdTelegram loop;
    FillCmdTelegram(loop, {0xA0, 17});
    EXPECT_TRUE(loop.Execute(link, repeated));
    TelegramPtr echoed = TakeReceived(link);
    ASSERT_NE(echoed, nullptr);
    // The echo must be an object of its own: loop lives on the stack, while the pointer from the
    // queue owns what it points to.
    EXPECT_NE(echoed.get(), static_cast<CBasicTelegram*>(&loop));
    EXPECT_EQ(echoed->GetLength(), 10);
    EXPECT_EQ(echoed->GetByte(9), 17);

    CCmdTelegram hangUp;
    FillCmdTelegram(hangUp, {0xA5});
    EXPECT_TRUE(hangUp.Execute(link, repeated));
    EXPECT_EQ(link.hangUps, 1);

    CCmdTelegram noSleep;
    // A sleep of 0 seconds returns at once.
    FillCmdTelegram(noSleep, {0x40, 0});
    EXPECT_TRUE(noSleep.Execute(link, repeated));

    CCmdTelegram unknown;
    FillCmdTelegram(unknown, {0x55});
    // An unknown command also counts as done: the result is true and nothing is sent.
    EXPECT_TRUE(unknown.Execute(link, repeated));

    EXPECT_EQ(repeated, 42);
    EXPECT_TRUE(link.writes.empty());
    // The two answers were taken above, so the commands after the loop queued nothing.
    EXPECT_EQ(TakeReceived(link), nullptr);
}

TEST(CmdTelegramExecute, ACommandByteBeyondTheTelegramIsNotRead)
{
    RecordingLink link;
    CCmdTelegram telegram;
    FillCmdTelegram(telegram, {0xA5});
    telegram.SetLength(8); // d8 still holds 0xA5, but the telegram has no parameters
    int repeated = 0;
    // Without a command byte there is nothing to run, and the result is still true.
    EXPECT_TRUE(telegram.Execute(link, repeated));
    EXPECT_EQ(link.hangUps, 0);
}

TEST(CmdTelegramExecute, SleepEndsWhenTheLinkCloses)
{
    RecordingLink link;
    CCmdTelegram sleep;
    FillCmdTelegram(sleep, {0x40, 255});
    const auto started = std::chrono::steady_clock::now();
    // The link is closed from a second thread because Execute blocks this one while it sleeps.
    std::thread closer([&link] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        link.SetOpen(false);
    });
    int repeated = 0;
    // Being cut short is not a failure. The check is an EXPECT so that the join below is reached;
    // leaving the test with the thread still joinable would end the program.
    EXPECT_TRUE(sleep.Execute(link, repeated));
    closer.join();
    // Far below the 255 s asked for: the close cut it short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}
