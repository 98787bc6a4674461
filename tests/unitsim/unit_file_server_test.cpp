// The file server attached to a running simulated unit: file-transfer
// telegrams over UDP on loopback, the unit's own resend clock, and detaching.
#include "link/telegram_builders.h"
#include "pc_side.h"
#include "support/simulated_units.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "util/crc16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace unitsimtest;
using testsupport::StartUdpUnit;
namespace ftp = unitsim::ftp;

namespace {

constexpr std::uint8_t kFileTransferType = 0xF0;

Bytes FileFrame(std::uint8_t sequence, const std::vector<int>& message)
{
    CKplTelegram telegram;
    EXPECT_TRUE(FillFileTransferTelegram(telegram, std::span<const int>(message)));
    telegram.SetSequence(sequence);
    return FrameOf(telegram);
}

std::vector<int> OpenRead(const std::string& name)
{
    std::vector<int> message{ftp::kOpen, ftp::kModeRead};
    message.insert(message.end(), name.begin(), name.end());
    message.push_back(0);
    return message;
}

// The unit's file-transfer frames among `frames` (acknowledges left out).
std::vector<Bytes> FileMessages(const std::vector<UnitFrame>& frames)
{
    std::vector<Bytes> messages;
    for (const UnitFrame& frame : frames) {
        if (frame.type == kFileTransferType)
            messages.push_back(frame.parameters);
    }
    return messages;
}

// A slow line: the parts of a read leave one per interval, the later ones sent
// by the unit's clock, where a fast one sends a window of three at once.
TEST(UnitFileServerLink, ASlowLineSendsAReadsPartsOnePerInterval)
{
    using namespace std::chrono_literals;
    const auto dataParts = [](const std::vector<unitsim::FileMessage>& messages) {
        return std::count_if(messages.begin(), messages.end(),
                             [](const unitsim::FileMessage& m) { return m[0] == ftp::kData; });
    };
    for (const auto interval : {0ms, 100ms}) {
        unitsim::FileTransferResponder responder;
        responder.Store().Put("A:BIG.DAT", Bytes(3 * ftp::kMaxPart, 7));
        unitsim::FileServerFaults faults;
        faults.readPartInterval = interval;
        responder.SetFaults(faults);
        const auto start = unitsim::FileTransferResponder::Clock::now();
        const Bytes open{ftp::kOpen, ftp::kModeRead, 'A', ':', 'B', 'I', 'G', '.', 'D', 'A', 'T', 0};
        const auto opened = responder.Handle(open.data(), open.size(), start);
        ASSERT_EQ(opened.size(), 1u);
        const Bytes enable{ftp::kEnable, opened[0][1]};
        const auto sent = responder.Handle(enable.data(), enable.size(), start);
        if (interval == 0ms) {
            EXPECT_EQ(dataParts(sent), 3);
            continue;
        }
        EXPECT_EQ(dataParts(sent), 1);
        EXPECT_EQ(dataParts(responder.Tick(start + interval / 2)), 0);
        EXPECT_EQ(dataParts(responder.Tick(start + interval)), 1);
        EXPECT_EQ(dataParts(responder.Tick(start + interval)), 0);
        EXPECT_EQ(dataParts(responder.Tick(start + 2 * interval)), 1);
    }
}

// A read held on its way: the file as it was at the open, its first part, then
// that part again each resend time (the acknowledge is lost), which keeps the
// PC's read alive however long the hold lasts; released, the rest follows.
TEST(UnitFileServerLink, AHeldReadRepeatsItsFirstPartUntilReleased)
{
    using Clock = unitsim::FileTransferResponder::Clock;
    const auto parts = [](const std::vector<unitsim::FileMessage>& messages) {
        std::vector<std::pair<int, std::uint8_t>> numbersAndBytes;
        for (const unitsim::FileMessage& m : messages) {
            if (m[0] == ftp::kData)
                numbersAndBytes.emplace_back(m[2], m.size() > 3 ? m[3] : 0);
        }
        return numbersAndBytes;
    };
    unitsim::FileTransferResponder responder;
    responder.Store().Put("A:BIG.DAT", Bytes(3 * ftp::kMaxPart, 7));
    unitsim::FileServerFaults faults;
    faults.holdReads = true;
    responder.SetFaults(faults);
    const Clock::time_point start = Clock::now();
    const Bytes open{ftp::kOpen, ftp::kModeRead, 'A', ':', 'B', 'I', 'G', '.', 'D', 'A', 'T', 0};
    const auto opened = responder.Handle(open.data(), open.size(), start);
    ASSERT_EQ(opened.size(), 1u);
    const std::uint8_t pointer = opened[0][1];
    responder.Store().Put("A:BIG.DAT", Bytes(3 * ftp::kMaxPart, 9)); // after the read took the file

    const Bytes enable{ftp::kEnable, pointer};
    using Parts = std::vector<std::pair<int, std::uint8_t>>;
    EXPECT_EQ(parts(responder.Handle(enable.data(), enable.size(), start)), (Parts{{0, 7}}));
    const Bytes acceptFirst{ftp::kAccept, pointer, 0};
    EXPECT_EQ(parts(responder.Handle(acceptFirst.data(), acceptFirst.size(), start)), Parts{});
    const auto resend = unitsim::FileTransferResponder::kResendTime;
    for (int round = 1; round <= 6; ++round)
        EXPECT_EQ(parts(responder.Tick(start + round * resend)), (Parts{{0, 7}})) << round;

    faults.holdReads = false;
    responder.SetFaults(faults);
    responder.ReleaseHeldReads();
    const Clock::time_point released = start + 6 * resend + std::chrono::milliseconds(1);
    EXPECT_EQ(parts(responder.Tick(released)), (Parts{{1, 7}, {2, 7}}));
    const Bytes acceptAll{ftp::kAccept, pointer, 2};
    const auto finish = responder.Handle(acceptAll.data(), acceptAll.size(), released);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0][0], ftp::kFinish);
}

TEST(UnitFileServerLink, ReadOverUdpWithAResendByTheUnitsClock)
{
    auto unit = StartUdpUnit();
    unitsim::UnitFileServer files(*unit);
    const Bytes content{'h', 'e', 'l', 'l', 'o'};
    files.Store().Put("A:HELLO.TXT", content);
    files.Faults([](unitsim::FileServerFaults& f) { f.dropDataSends = {0}; });
    UdpPc pc(unit->UdpPort());

    auto answers = FileMessages(pc.Exchange(FileFrame(0, OpenRead("A:HELLO.TXT")), 2));
    ASSERT_EQ(answers.size(), 1u);
    Bytes expected{ftp::kOpenResponse, answers[0].at(1), 0, 'A', ':', 'H', 'E', 'L', 'L', 'O', '.', 'T', 'X', 'T', 0};
    EXPECT_EQ(answers[0], expected);
    const std::uint8_t pointer = answers[0][1];

    // The only part is lost on its first send; the unit's clock sends it again.
    pc.Exchange(FileFrame(1, {ftp::kEnable, pointer}), 1);
    answers = FileMessages(pc.Receive(1, 3000ms));
    ASSERT_EQ(answers.size(), 1u);
    Bytes part{ftp::kData, pointer, 0};
    part.insert(part.end(), content.begin(), content.end());
    EXPECT_EQ(answers[0], part);
    EXPECT_EQ(files.Stats().dataResent, 1);

    answers = FileMessages(pc.Exchange(FileFrame(2, {ftp::kAccept, pointer, 0}), 2));
    const std::uint16_t crc = Crc16X25(content.data(), content.size());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0],
              (Bytes{ftp::kFinish, pointer, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)}));
    answers = FileMessages(pc.Exchange(FileFrame(3, {ftp::kFinishResponse, pointer, 0}), 2));
    EXPECT_EQ(answers, std::vector<Bytes>{(Bytes{ftp::kClose, pointer, 0})});
    EXPECT_TRUE(Eventually([&] { return files.Responder().OpenTransferCount() == 0; }));
}

// The PC drops a part that comes before its turn, so the parts the unit's
// clock sends again must leave before a new part that the PC's accept of the
// first of them frees.
TEST(UnitFileServerLink, PartsSentAgainLeaveBeforeTheNextNewPart)
{
    auto unit = StartUdpUnit();
    unitsim::UnitFileServer files(*unit);
    files.Store().Put("A:FOUR.DAT", Bytes(4 * ftp::kMaxPart, 7));
    files.Faults([](unitsim::FileServerFaults& f) { f.dropDataSends = {0}; });
    // The resend of part 0 lingers on its way out: long enough for the PC's
    // accept of it to reach the unit while parts 1 and 2 still wait.
    std::atomic<int> partZeroSends{0};
    unit->SetTelegramObserver(
        [&](unitsim::TelegramDirection direction, std::uint8_t type, std::span<const std::uint8_t> message) {
            if (direction == unitsim::TelegramDirection::Sent && type == kFileTransferType && message.size() > 2 &&
                message[0] == ftp::kData && message[2] == 0 && partZeroSends++ == 0)
                std::this_thread::sleep_for(300ms);
        });
    UdpPc pc(unit->UdpPort());
    auto answers = FileMessages(pc.Exchange(FileFrame(0, OpenRead("A:FOUR.DAT")), 2));
    ASSERT_EQ(answers.size(), 1u);
    const std::uint8_t pointer = answers[0][1];

    // Part 0 is lost, parts 1 and 2 arrive (the PC drops them); the clock sends 0 again.
    EXPECT_EQ(FileMessages(pc.Exchange(FileFrame(1, {ftp::kEnable, pointer}), 3)).size(), 2u);
    answers = FileMessages(pc.Receive(1, 3000ms));
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].at(2), 0);

    std::vector<int> numbers;
    for (const Bytes& message : FileMessages(pc.Exchange(FileFrame(2, {ftp::kAccept, pointer, 0}), 4, 3000ms)))
        numbers.push_back(message.at(2));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    unit->SetTelegramObserver(nullptr);
}

TEST(UnitFileServerLink, DetachedServerLeavesTelegramsToTheTest)
{
    auto unit = StartUdpUnit();
    UdpPc pc(unit->UdpPort());
    {
        unitsim::UnitFileServer files(*unit);
        files.Store().Put("K:PCB.PCB", {1});
        EXPECT_EQ(FileMessages(pc.Exchange(FileFrame(0, OpenRead("K:PCB.PCB")), 2)).size(), 1u);
    }
    EXPECT_TRUE(FileMessages(pc.Exchange(FileFrame(1, OpenRead("K:PCB.PCB")), 1)).empty());
    const auto recorded = unit->WaitForTelegram(kFileTransferType, kAnswerBound);
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(recorded->parameters.at(0), ftp::kOpen);
}

} // namespace
