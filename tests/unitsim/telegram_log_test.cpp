// What the simulated unit tells a person watching it: its telegram log, and
// the levels it reports of its lines.
#include "pc_side.h"
#include "registers/line_states.h"
#include "unitsim/level_stream.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/telegram_log.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using namespace unitsimtest;
using unitsim::TelegramDirection;

namespace {

TEST(TelegramLog, OneDecodedLinePerTelegram)
{
    const struct {
        TelegramDirection direction;
        std::uint8_t type;
        Bytes parameters;
        const char* line;
    } cases[] = {
        {TelegramDirection::Received,
         0x6C,
         {169, 1, 4, 0},
         "unit 2 rx 0x6C command 169 accept line 2 (4 bytes) A9 01 04 00"},
        {TelegramDirection::Received,
         0x6C,
         {164, 0, 3, 1, '0', '7', 0},
         "unit 2 rx 0x6C command 164 dial line 1 (7 bytes) A4 00 03 01 30 37 00"},
        {TelegramDirection::Sent, 0x6C, {9, 2, 10, 0}, "unit 2 tx 0x6C command 9 information (4 bytes) 09 02 0A 00"},
        {TelegramDirection::Received, 0x6C, {200, 7}, "unit 2 rx 0x6C command 200 (2 bytes) C8 07"},
        {TelegramDirection::Received, 0x6C, {166}, "unit 2 rx 0x6C command 166 drop (1 byte) A6"}, // no line byte
        {TelegramDirection::Received, 0x6C, {}, "unit 2 rx 0x6C (0 bytes)"},
        {TelegramDirection::Received, 0x94, {'p', 'w'}, "unit 2 rx 0x94 (2 bytes) 70 77"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unitsim::DescribeTelegram(2, c.direction, c.type, c.parameters), c.line);

    // A long telegram (a file block) shows its first bytes only.
    const Bytes block(100, 0xAB);
    const std::string line = unitsim::DescribeTelegram(1, TelegramDirection::Sent, 0xF0, block);
    EXPECT_EQ(line.rfind("unit 1 tx 0xF0 (100 bytes) AB AB", 0), 0u) << line;
    EXPECT_TRUE(line.ends_with(" AB ...")) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), 'B'), static_cast<long>(unitsim::kLoggedBytes));
}

TEST(TelegramLog, TheLogOptionIsTakenFromAnyPlace)
{
    const struct {
        std::vector<std::string> arguments;
        bool ok;
        std::optional<std::string> path;
        std::vector<std::string> left;
    } cases[] = {
        {{"--udp", "0"}, true, std::nullopt, {"--udp", "0"}},
        {{"--log", "/tmp/a.log", "--udp", "0"}, true, "/tmp/a.log", {"--udp", "0"}},
        {{"--udp", "0", "--unit", "--udp", "0", "--log", "-"}, true, "-", {"--udp", "0", "--unit", "--udp", "0"}},
        {{"--udp", "0", "--log"}, false, std::nullopt, {}},
        {{"--log", "", "--udp", "0"}, false, std::nullopt, {}},
        {{"--log", "a", "--log", "b"}, false, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        std::optional<std::string> path;
        std::string error;
        ASSERT_EQ(unitsim::TakeLogOption(arguments, path, error), c.ok) << c.arguments.back();
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(arguments, c.left);
    }
}

// The unit's observer sees what a PC sends (before the unit acts on it) and what the unit answers.
TEST(TelegramLog, TheUnitShowsItsObserverBothDirections)
{
    unitsim::SimulatedUnit unit{unitsim::UnitOptions{.tcp = false}};
    std::mutex lock;
    std::vector<std::string> seen;
    unit.SetTelegramObserver([&](TelegramDirection direction, std::uint8_t type, std::span<const std::uint8_t> p) {
        std::lock_guard guard(lock);
        seen.push_back(unitsim::DescribeTelegram(1, direction, type, p));
    });
    ASSERT_TRUE(unit.Start());
    unitsim::LineModel lines(unit);
    UdpPc pc(unit.UdpPort());
    ASSERT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)}); // polls are not logged
    ASSERT_TRUE(lines.IncomingCall(3, "0301"));
    ASSERT_EQ(pc.Receive(2).size(), 2u);
    ASSERT_EQ(pc.Exchange(DataFrame(0, {169, 3, 6, 1}), 2).size(), 2u); // the acknowledge and the line fields
    // The unit notes a telegram once it is on its way.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            std::lock_guard guard(lock);
            return seen.size() >= 4;
        },
        10s));
    std::lock_guard guard(lock);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].rfind("unit 1 tx 0x6C command 9 information", 0), 0u) << seen[0];
    EXPECT_EQ(seen[2], "unit 1 rx 0x6C command 169 accept line 4 (4 bytes) A9 03 06 01");
    EXPECT_EQ(seen[3].rfind("unit 1 tx 0x6C command 9 information", 0), 0u) << seen[3];
}

// A line in a call and the audio interface that carries its target have a level, nothing else.
TEST(LevelStream, OnlyALineInACallAndItsInterfaceHaveALevel)
{
    unitsim::LevelSources sources;
    sources.states = {0, 3, 4, 2, 0, 4};
    sources.targets = {0, 4, 5, 6, 7, 0};                  // line 3 on AIR 3, line 6 on hold
    sources.interfaces = unitsim::StudioAudioInterfaces(); // AIR 3 on interface 2
    for (std::uint32_t step = 0; step < 16; ++step) {
        const std::vector<std::int8_t> levels = unitsim::StreamedLevels(sources, step);
        ASSERT_EQ(levels.size(), 40u);
        for (const std::size_t set : {0u, 20u}) {
            for (std::size_t entry = 0; entry < 20; ++entry) {
                const int level = levels[set + entry];
                if (entry == 2 || entry == 5 || entry == 6 + 2) {
                    EXPECT_GE(level, -24) << step << " " << set + entry;
                    EXPECT_LE(level, -8) << step << " " << set + entry;
                } else {
                    EXPECT_EQ(level, unitsim::kNoLevel) << step << " " << set + entry;
                }
            }
            EXPECT_EQ(levels[set + 6 + 2], levels[set + 2]) << "the interface carries the line's audio";
        }
    }
}

// An idle unit sends no levels; during a call every period, and once more when it ends.
TEST(LevelStream, ReportsWhileALineIsInACall)
{
    using Clock = unitsim::LevelStream::Clock;
    unitsim::SimulatedUnit unit{unitsim::UnitOptions{.tcp = false}};
    ASSERT_TRUE(unit.Start());
    unitsim::LineModel lines(unit);
    UdpPc pc(unit.UdpPort());
    ASSERT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    const Clock::time_point start{};
    unitsim::LevelStream stream(start);
    const auto step = [&](Clock::duration at) {
        return stream.Step(start + at, lines, unitsim::StudioAudioInterfaces());
    };

    EXPECT_FALSE(step(0ms)); // idle
    ASSERT_TRUE(lines.IncomingCall(1, "0301"));
    lines.HandleFromPc({169, 1, 4, 1});
    EXPECT_FALSE(step(100ms)) << "not due yet";
    EXPECT_TRUE(step(200ms));
    EXPECT_TRUE(step(400ms));
    ASSERT_TRUE(lines.RemoteHangsUp(1));
    EXPECT_TRUE(step(600ms)) << "the meters fall back";
    EXPECT_FALSE(step(800ms));

    // The three level sets, among whatever else the call sent, each awaited
    // with the bound of a loaded machine (the steps above said which sent).
    std::vector<Bytes> levels;
    while (levels.size() < 3) {
        const std::vector<UnitFrame> frames = pc.Receive(1);
        if (frames.empty())
            break;
        for (const UnitFrame& frame : frames) {
            if (frame.type == 0x6C && frame.parameters.at(0) == 14)
                levels.push_back(frame.parameters);
        }
    }
    ASSERT_EQ(levels.size(), 3u);
    for (const Bytes& p : levels) {
        ASSERT_EQ(p.size(), 2u + 40u);
        EXPECT_EQ(p[1], 6); // 20 entries in each set
    }
    EXPECT_NE(static_cast<std::int8_t>(levels[0][2 + 1]), unitsim::kNoLevel);
    EXPECT_EQ(static_cast<std::int8_t>(levels[2][2 + 1]), unitsim::kNoLevel);
}

} // namespace
