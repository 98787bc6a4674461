// The simulated unit's lines, byte for byte as a PC sees them over UDP: the
// information reports after each change, the answers to lock and channel
// requests, and what the unit refuses.
#include "pc_side.h"
#include "registers/line_states.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace unitsimtest;

namespace {

// Section 2 of the line fields report: states, targets, holders, locks, causes.
Bytes LineFields(const std::array<int, 6>& states, const std::array<int, 6>& targets, const std::array<int, 6>& holders,
                 const std::array<int, 6>& causes = {})
{
    Bytes out{9, 2};
    // The reports are compared byte for byte, so the blocks must stay in this order: 10, 11, 9,
    // 31, then 23. Index 31, the locks, is filled with zeros here, so this helper only fits lines
    // without a lock.
    for (const auto& [index, values] :
         {std::pair{10, states}, std::pair{11, targets}, std::pair{9, holders}, std::pair{31, std::array<int, 6>{}}}) {
        // The last of these three bytes counts the bytes that follow: 6 for one byte per line, 12
        // further down for the causes, which take two.
        out.insert(out.end(), {static_cast<std::uint8_t>(index), 0, 6});
        for (const int value : values)
            out.push_back(static_cast<std::uint8_t>(value));
    }
    out.insert(out.end(), {23, 0, 12});
    for (const int cause : causes) {
        // Causes go high byte first: 16 becomes 0, 16.
        out.push_back(static_cast<std::uint8_t>(cause >> 8));
        out.push_back(static_cast<std::uint8_t>(cause));
    }
    return out;
}

// Each test gets its own unit, reachable over UDP only, with a line model on it and a PC that has
// already polled. Tests act through the PC or directly on the model, and check both the telegrams
// and the model's state.
class LineModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.Start());
        pc = std::make_unique<UdpPc>(unit.UdpPort());
        // The poll tells the unit where its PC is, which the reports nobody asked for depend on.
        // Its acknowledge names 0 as the next number, matching the start of m_sequence.
        ASSERT_EQ(pc->Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    }

    // Sends a unit command; the acknowledge and `answers` unit telegrams come back.
    std::vector<Bytes> Command(std::initializer_list<int> parameters, std::size_t answers)
    {
        // One frame more than the answers, for the acknowledge, which the type check below leaves
        // out. A count set too high waits for the full bound; a surplus report in a datagram of
        // its own stays in the socket for the next receive.
        const std::vector<UnitFrame> frames = pc->Exchange(DataFrame(m_sequence++, parameters), answers + 1);
        std::vector<Bytes> out;
        for (const UnitFrame& frame : frames) {
            if (frame.type == 0x6C)
                out.push_back(frame.parameters);
        }
        EXPECT_EQ(out.size(), answers);
        return out;
    }

    // The unit acknowledges a command before it handles it: a command it
    // refuses without an answer shows only in the count, a moment later.
    int RefusedCommandsAfterHandling(int expected)
    {
        // On time-out the count reached so far is returned, so the caller's comparison shows the
        // real number.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (lines.RefusedCommands() < expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return lines.RefusedCommands();
    }

    // The model is built on the unit, so the unit must be declared first; it is then also
    // destroyed after the model and the PC.
    unitsim::SimulatedUnit unit{unitsim::UnitOptions{.tcp = false}};
    unitsim::LineModel lines{unit};
    std::unique_ptr<UdpPc> pc;

private:
    std::uint8_t m_sequence = 0;
};

TEST_F(LineModelTest, DialledLineGoesThroughCallingToConnected)
{
    const auto reports = Command({164, 2, 3, 4, '0', '7', 0}, 3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], (Bytes{9, 1, 34, 0, '0', '7', 0}));
    EXPECT_EQ(reports[1], LineFields({0, 0, 2, 0, 0, 0}, {0, 0, 3, 0, 0, 0}, {0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(reports[2], LineFields({0, 0, 4, 0, 0, 0}, {0, 0, 3, 0, 0, 0}, {0, 0, 4, 0, 0, 0}));

    // A second dial on the busy line is refused; the drop frees it with its cause.
    Command({163, 2, 3, 4, 1, '1', 0}, 0);
    EXPECT_EQ(RefusedCommandsAfterHandling(1), 1);
    const auto dropped = Command({166, 2}, 2);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[1], LineFields({}, {}, {}, {0, 0, 16, 0, 0, 0}));
    EXPECT_EQ(lines.Line(2).state, kLineDisconnected);

    // Held on calling until the far end answers.
    lines.Options([](unitsim::LineModelOptions& o) { o.connectDialledCalls = false; });
    // Two reports instead of three, the number and the calling state, because the step to
    // connected is now left to RemoteAnswers.
    Command({164, 0, 0, 0, '5', 0}, 2);
    EXPECT_EQ(lines.Line(0).state, kLineCalling);
    ASSERT_TRUE(lines.RemoteAnswers(0));
    EXPECT_EQ(lines.Line(0).state, kLineConnected);
    ASSERT_EQ(pc->Receive(1).size(), 1u);
}

TEST_F(LineModelTest, AcceptOnlyWhileRinging)
{
    Command({169, 1, 3, 4}, 0);
    EXPECT_EQ(RefusedCommandsAfterHandling(1), 1);
    ASSERT_TRUE(lines.IncomingCall(1, "0301"));
    const auto ringing = pc->Receive(2);
    ASSERT_EQ(ringing.size(), 2u);
    EXPECT_EQ(ringing[0].parameters, (Bytes{9, 1, 33, 0, '0', '3', '0', '1', 0}));
    // A ringing line has neither target nor holder yet; the accept below fills in 3 and 4.
    EXPECT_EQ(ringing[1].parameters, LineFields({0, 3, 0, 0, 0, 0}, {}, {}));
    const auto accepted = Command({169, 1, 3, 4}, 1);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0], LineFields({0, 4, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0}, {0, 4, 0, 0, 0, 0}));
    ASSERT_TRUE(unit.Counters().dataAccepted >= 2);
    // The model records the refused accept as well as the successful one, and each wait takes one
    // of them out, so the third finds nothing.
    EXPECT_EQ(lines.WaitForCommand(169, 0ms)->bytes, (Bytes{169, 1, 3, 4}));
    EXPECT_EQ(lines.WaitForCommand(169, 0ms)->bytes, (Bytes{169, 1, 3, 4}));
    EXPECT_FALSE(lines.WaitForCommand(169, 0ms));
}

TEST_F(LineModelTest, LockAndChannelsAreSharedBetweenStations)
{
    // A granted lock gives two answers: the report with the new holder, then the reply to the
    // request. A refused request gets only the reply, naming the current holder.
    EXPECT_EQ(Command({22, 3}, 2), (std::vector<Bytes>{{9, 0, 10, 0, 3, 0, 0, 0}, {22, 3}}));
    EXPECT_EQ(Command({22, 4}, 1), (std::vector<Bytes>{{22, 3}})) << "station 3 holds it";
    EXPECT_EQ(Command({23, 4}, 0), std::vector<Bytes>{}) << "only the holder releases";
    EXPECT_EQ(Command({23, 3}, 1), (std::vector<Bytes>{{9, 0, 10, 0, 0, 0, 0, 0}}));
    // Claims are counted per station whether or not they succeed: station 4 never got the lock and
    // still has one.
    EXPECT_EQ(lines.LockClaims(3), 1);
    EXPECT_EQ(lines.LockClaims(4), 1);

    lines.Options([](unitsim::LineModelOptions& o) { o.dynamicPreTalkChannels = {4, 5}; });
    EXPECT_EQ(Command({28, 3}, 1), (std::vector<Bytes>{{28, 3, 4}}));
    EXPECT_EQ(Command({28, 3}, 1), (std::vector<Bytes>{{28, 3, 4}})) << "asked again: the same channel";
    EXPECT_EQ(Command({28, 5}, 1), (std::vector<Bytes>{{28, 5, 5}}));
    EXPECT_EQ(Command({28, 6}, 1), (std::vector<Bytes>{{28, 6, 255}})) << "none left";
    // The release is answered with channel 255, meaning none, and puts channel 4 back for station
    // 6, which had just been turned away.
    EXPECT_EQ(Command({29, 3}, 1), (std::vector<Bytes>{{28, 3, 255}}));
    EXPECT_EQ(Command({28, 6}, 1), (std::vector<Bytes>{{28, 6, 4}}));
    EXPECT_EQ(lines.DynamicPreTalkChannel(6), 4);
}

TEST_F(LineModelTest, StationMessagesHoldSignalLocksAndLevels)
{
    unitsim::SimStationMessage message;
    message.source = 3, message.subCommand = 126, message.text1 = "hi", message.data = {7};
    // The text goes out behind its length, as 2, 0, 'h', 'i', and the single data byte 7 comes
    // last.
    const Bytes bytes = unitsim::StationMessageParameters(message);
    EXPECT_EQ(bytes, (Bytes{24, 3, 0, 126, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 'h', 'i', 0, 0, 0, 1, 7}));
    // This test numbers its frames 0 to 4 by hand. Command would start again at 0, so the two must
    // not be mixed within a test.
    const std::vector<UnitFrame> echoed =
        pc->Exchange(DataFrame(0, {24, 3, 0, 126, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 'h', 'i', 0, 0, 0, 1, 7}), 2);
    ASSERT_EQ(echoed.size(), 2u);
    EXPECT_EQ(echoed[1].parameters, bytes) << "handed back to every station";

    // Element 0 is the acknowledge. If the answer is missing, at() throws and fails the test
    // instead of reading past the end.
    EXPECT_EQ(pc->Exchange(DataFrame(1, {15}), 2).at(1).parameters,
              Bytes({5, 0, 'C', ':', 'H', 'O', 'L', 'D', '.', 'A', 'L', 'W', 0}));
    const auto locked = pc->Exchange(DataFrame(2, {9, 3, 31, 0, 4, 2, 0x21, 0x32}), 2);
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(lines.Line(4).lock, 0x21);
    EXPECT_EQ(lines.Line(5).lock, 0x32);

    // A line level write (section 2 index 17, the whole register) and the level
    // control switches (index 30): kept per line and reported back.
    const auto levels = pc->Exchange(DataFrame(3, {9, 2, 17, 0, 6, 0, 0, 0xF6, 16, 0, 0}), 2);
    ASSERT_EQ(levels.size(), 2u);
    // Levels are signed bytes: 0xF6 is 246, and 246 - 256 = -10.
    EXPECT_EQ(lines.Line(2).level, -10);
    EXPECT_EQ(lines.Line(3).level, 16);
    EXPECT_EQ(levels[1].parameters, Bytes({9, 2, 17, 0, 6, 0, 0, 0xF6, 16, 0, 0, 30, 0, 6, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(pc->Exchange(DataFrame(4, {9, 2, 30, 0, 6, 0, 1, 0, 0, 0, 0}), 2).size(), 2u);
    EXPECT_EQ(lines.Line(1).levelControl, 1);
}

TEST_F(LineModelTest, HoldSignalRecordingReportsItsLength)
{
    // Started: the switch is reported back; stopped: the length (at most 16.38 s at 8 kHz), then the switch.
    const auto started = Command({9, 0, 66, 0, 1, 0, 0, 0}, 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (Bytes{9, 0, 66, 0, 1, 0, 0, 0}));
    const auto stopped = Command({9, 0, 66, 0, 0, 0, 0, 0}, 2);
    ASSERT_EQ(stopped.size(), 2u);
    ASSERT_EQ(stopped[0].size(), 8u);
    EXPECT_EQ(Bytes(stopped[0].begin(), stopped[0].begin() + 4), (Bytes{9, 0, 68, 0}));
    // The length comes low byte first. The top byte is widened before its shift because a value of
    // 128 or more, shifted by 24, does not fit an int.
    const std::uint32_t samples =
        stopped[0][4] | (stopped[0][5] << 8) | (stopped[0][6] << 16) | (std::uint32_t{stopped[0][7]} << 24);
    // 8 kHz is 8 samples per millisecond, so 16380 ms give at most 131040 samples, and a multiple
    // of 8 means whole milliseconds.
    EXPECT_LE(samples, 16380u * 8u);
    EXPECT_EQ(samples % 8, 0u);
    EXPECT_EQ(stopped[1], (Bytes{9, 0, 66, 0, 0, 0, 0, 0}));
    // Stopping again records nothing new.
    EXPECT_EQ(Command({9, 0, 66, 0, 0, 0, 0, 0}, 1).at(0), (Bytes{9, 0, 66, 0, 0, 0, 0, 0}));
}

} // namespace
