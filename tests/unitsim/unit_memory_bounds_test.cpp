// What the simulated unit keeps of an hours-long run stays bounded: the line
// model's command history and key tones, the file server's open history, and a
// write never grows past the free space its drive shows.
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace ftp = unitsim::ftp;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

namespace {

// A million commands of several kinds fed to the handling layer (a unit with no
// PC: the answers go nowhere). The histories keep the newest only.
TEST(UnitMemoryBounds, LineModelStaysFlatOverAMillionCommands)
{
    unitsim::SimulatedUnit unit;
    unitsim::LineModel lines(unit);
    constexpr int kCommands = 1000000;
    for (int k = 0; k < kCommands; ++k) {
        const auto line = static_cast<std::uint8_t>(k % unitsim::kSimLineCount);
        // Mostly commands without an answer; a call now and then.
        switch (k % 1000 == 0 ? 2 : k % 1000 == 1 ? 3 : k % 2) {
        case 0: // key tones
            lines.HandleFromPc({160, line, '1', '2', '3', '#', 0});
            break;
        case 2: // dial, then
            lines.HandleFromPc({164, line, 2, 1, '0', '3', '0', 0});
            break;
        case 3: // drop
            lines.HandleFromPc({166, line});
            break;
        default: // a command the unit does not know
            lines.HandleFromPc({200, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8)});
            break;
        }
        if (k % 100000 == 0) {
            const unitsim::LineModelFootprint footprint = lines.Footprint();
            ASSERT_LE(footprint.commands, unitsim::kCommandHistoryLimit) << k;
            ASSERT_LE(footprint.unread, unitsim::kCommandHistoryLimit) << k;
            ASSERT_LE(footprint.longestDtmf, unitsim::kDtmfDigitLimit) << k;
        }
    }
    const unitsim::LineModelFootprint footprint = lines.Footprint();
    EXPECT_EQ(footprint.commands, unitsim::kCommandHistoryLimit);
    EXPECT_EQ(footprint.unread, unitsim::kCommandHistoryLimit);
    EXPECT_EQ(footprint.longestDtmf, unitsim::kDtmfDigitLimit);
    // What is kept is the newest: the last command fed is the last one listed,
    // and the key tones end with the newest digits.
    const auto commands = lines.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().bytes,
              (Bytes{200, static_cast<std::uint8_t>(kCommands - 1), static_cast<std::uint8_t>((kCommands - 1) >> 8)}));
    EXPECT_TRUE(lines.Line(0).dtmf.ends_with("123#"));
    // The oldest unread command still waits to be taken.
    EXPECT_TRUE(lines.WaitForAnyCommand(0ms).has_value());
}

Bytes Open(std::uint8_t mode, const std::string& name)
{
    Bytes message{ftp::kOpen, mode};
    message.insert(message.end(), name.begin(), name.end());
    message.push_back(0);
    return message;
}

TEST(UnitMemoryBounds, OpenHistoryKeepsTheNewestOpens)
{
    unitsim::FileTransferResponder responder;
    const auto now = unitsim::FileTransferResponder::Clock::now();
    const int opens = static_cast<int>(unitsim::kOpenHistoryLimit) * 3;
    for (int k = 0; k < opens; ++k) {
        // A read of a missing file: refused at once, nothing stays open.
        const Bytes open = Open(ftp::kModeRead, "A:F" + std::to_string(k) + ".CFG");
        responder.Handle(open.data(), open.size(), now);
    }
    const unitsim::FileServerStats stats = responder.Stats();
    EXPECT_EQ(stats.opens, opens);
    ASSERT_EQ(stats.openNames.size(), unitsim::kOpenHistoryLimit);
    ASSERT_EQ(stats.openModes.size(), unitsim::kOpenHistoryLimit);
    EXPECT_EQ(stats.openNames.back(), "A:F" + std::to_string(opens - 1) + ".CFG");
    EXPECT_EQ(stats.openNames.front(), "A:F" + std::to_string(opens - unitsim::kOpenHistoryLimit) + ".CFG");
    EXPECT_EQ(responder.OpenTransferCount(), 0);
}

// A write on drive C, which shows `bytesFree` free, of `size` bytes in parts of
// at most 498: the unit's answers to the last part sent, and what it stored.
struct WriteOutcome {
    Bytes lastAnswer;
    bool stored = false;
    int openTransfers = 0;
};

WriteOutcome Write(std::uint8_t mode, std::size_t existing, std::uint32_t bytesFree, std::size_t size)
{
    unitsim::FileTransferResponder responder;
    const auto now = unitsim::FileTransferResponder::Clock::now();
    const std::string name = "C:BIG.DAT";
    responder.Store().SetDriveSpace('C', bytesFree, 1);
    if (existing > 0)
        responder.Store().Put(name, Bytes(existing, 7));
    const Bytes open = Open(mode, name);
    const auto opened = responder.Handle(open.data(), open.size(), now);
    EXPECT_EQ(opened.size(), 1u);
    const std::uint8_t pointer = opened.at(0).at(1);
    WriteOutcome outcome;
    std::uint8_t part = 0;
    for (std::size_t at = 0; at < size; at += ftp::kMaxPart, ++part) {
        Bytes data{ftp::kData, pointer, part};
        data.resize(3 + std::min(ftp::kMaxPart, size - at), 1);
        const auto answers = responder.Handle(data.data(), data.size(), now);
        outcome.lastAnswer = answers.empty() ? Bytes{} : answers.back();
        if (outcome.lastAnswer.at(0) == ftp::kAbort)
            break;
    }
    outcome.stored = responder.Store().Get(name).value_or(Bytes{}).size() > existing;
    outcome.openTransfers = responder.OpenTransferCount();
    return outcome;
}

TEST(UnitMemoryBounds, WriteBeyondTheFreeSpaceIsAbortedAsOutOfDriveSpace)
{
    struct Case {
        const char* what;
        std::uint8_t mode;
        std::size_t existing;
        std::uint32_t bytesFree;
        std::size_t size;
        bool refused;
    };
    const Case cases[] = {
        {"write of exactly the free space", ftp::kModeWrite, 0, 1000, 1000, false},
        {"write one byte over", ftp::kModeWrite, 0, 1000, 1001, true},
        {"write far over, refused at the part that passes", ftp::kModeWrite, 0, 600, 100000, true},
        {"append within the free space", ftp::kModeAppend, 500, 1000, 1000, false},
        {"append one byte over", ftp::kModeAppend, 500, 1000, 1001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WriteOutcome outcome = Write(c.mode, c.existing, c.bytesFree, c.size);
        ASSERT_FALSE(outcome.lastAnswer.empty());
        if (c.refused) {
            EXPECT_EQ(outcome.lastAnswer.at(0), ftp::kAbort);
            EXPECT_EQ(outcome.lastAnswer.at(2), ftp::kOutOfDriveSpace);
            EXPECT_EQ(outcome.openTransfers, 0);
        } else {
            EXPECT_EQ(outcome.lastAnswer.at(0), ftp::kAccept);
            EXPECT_EQ(outcome.openTransfers, 1);
        }
        EXPECT_FALSE(outcome.stored); // nothing is stored before the finish
    }
}

} // namespace
