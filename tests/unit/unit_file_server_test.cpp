// The simulated unit's side of the file transfer, driven message by message on
// a controlled clock: round trips in both directions, the part-number wrap,
// erase, refusals and each scripted fault.
#include "unitsim/unit_file_server.h"
#include "util/crc16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using unitsim::FileBytes;
using unitsim::FileMessage;
using unitsim::FileTransferResponder;
namespace ftp = unitsim::ftp;
using Clock = FileTransferResponder::Clock;
using namespace std::chrono_literals;

// Repeatable test content. The i / 251 term keeps the bytes from repeating every 256 positions:
// byte 0 is 0, byte 256 is 1792 + 1, cut to 1. Parts stored in the wrong place therefore show up
// in a comparison.
FileBytes Pattern(std::size_t size)
{
    FileBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Builds command, mode, name and a closing zero byte. Optional date bytes go behind that zero, so
// a test can append them to the result.
FileMessage OpenMessage(std::uint8_t mode, const std::string& name)
{
    FileMessage message{ftp::kOpen, mode};
    // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
    message.reserve(2 + name.size() + 1);
    message.insert(message.end(), name.begin(), name.end());
    message.push_back(0);
    return message;
}

// The CRC travels high byte first: 0x1234 becomes 0x12, 0x34. The second cast keeps just the low
// byte.
FileMessage FinishMessage(std::uint8_t pointer, std::uint16_t crc)
{
    return {ftp::kFinish, pointer, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
}

// For empty content this CRC is 0, which is why tests that send no data finish with a plain 0.
std::uint16_t Crc(const FileBytes& bytes)
{
    return Crc16X25(bytes.data(), bytes.size());
}

// The PC's side, reduced to what the tests need; the time only moves when a
// test says so.
struct Pc {
    FileTransferResponder unit;
    // Starts at the clock's epoch and is moved by Wait alone, so messages sent one after the other
    // share the same time.
    Clock::time_point now{};
    // Collects the answers from Send and Wait in order; a test can fetch the pointer of an open
    // from its last entry.
    std::vector<FileMessage> received;

    std::vector<FileMessage> Send(const FileMessage& message)
    {
        // The unit answers within the call, so no waiting or threading is involved and the
        // returned list is complete.
        auto answers = unit.Handle(message.data(), message.size(), now);
        received.insert(received.end(), answers.begin(), answers.end());
        return answers;
    }
    std::vector<FileMessage> Wait(std::chrono::milliseconds time)
    {
        // The clock jumps by the whole time and then ticks once. To see several repetitions a test
        // has to wait several times; one long wait gives a single timer step.
        now += time;
        auto answers = unit.Tick(now);
        received.insert(received.end(), answers.begin(), answers.end());
        return answers;
    }
    // Opens; returns the pointer (0 on refusal) and checks the answer's form.
    std::uint8_t Open(std::uint8_t mode, const std::string& name, std::uint8_t expectedResult = 0)
    {
        const auto answers = Send(OpenMessage(mode, name));
        EXPECT_EQ(answers.size(), 1u);
        // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value, so this return guards the access to answers[0].
        if (answers.empty())
            return 0;
        // The unit chooses the pointer, so that byte is copied from the answer; command, result
        // and the echoed name have to match exactly.
        FileMessage expected{ftp::kOpenResponse, answers[0].at(1), expectedResult};
        expected.insert(expected.end(), name.begin(), name.end());
        expected.push_back(0);
        EXPECT_EQ(answers[0], expected);
        // Returned as the unit sent it, so a refusal scripted to carry a pointer comes back
        // non-zero.
        return answers[0][1];
    }

    // Reads a file, accepting every part at once. Returns the content, checks
    // numbering, window and CRC, and closes with the given finish result.
    FileBytes Read(const std::string& name, int* partsOut = nullptr)
    {
        const std::uint8_t pointer = Open(ftp::kModeRead, name);
        EXPECT_NE(pointer, 0);
        FileBytes content;
        // Eight bits wide on purpose: it wraps from 255 to 0 together with the part numbers, while
        // parts keeps the true count.
        std::uint8_t expected = 0;
        int parts = 0;
        // Works as a queue: each accept may release further messages, which join at the end. For
        // an empty file the first entry is already the FINISH. The loop ends when the unit has
        // nothing more to send.
        std::vector<FileMessage> pending = Send({ftp::kEnable, pointer});
        while (!pending.empty()) {
            EXPECT_LE(pending.size(), 3u); // never more than the window ahead
            // A copy, because the erase below would invalidate a reference to the front element.
            const FileMessage message = pending.front();
            pending.erase(pending.begin());
            if (message[0] == ftp::kData) {
                EXPECT_EQ(message[1], pointer);
                EXPECT_EQ(message[2], expected);
                EXPECT_LE(message.size() - 3, ftp::kMaxPart);
                // The first three bytes are command, pointer and part number; the content starts
                // behind them.
                content.insert(content.end(), message.begin() + 3, message.end());
                ++expected;
                ++parts;
                const auto more = Send({ftp::kAccept, pointer, message[2]});
                pending.insert(pending.end(), more.begin(), more.end());
            } else if (message[0] == ftp::kFinish) {
                EXPECT_EQ(message[2] << 8 | message[3], Crc(content));
                // Expects a close with result 0, so a transfer with a scripted close error has to
                // be driven by hand instead.
                EXPECT_EQ(Send({ftp::kFinishResponse, pointer, 0}),
                          (std::vector<FileMessage>{{ftp::kClose, pointer, 0}}));
            } else {
                ADD_FAILURE() << "unexpected command " << int(message[0]);
            }
        }
        if (partsOut)
            *partsOut = parts;
        return content;
    }

    // Writes with a window of 3; returns the FINISH_RESPONSE result.
    int Write(std::uint8_t mode, const std::string& name, const FileBytes& content)
    {
        const std::uint8_t pointer = Open(mode, name);
        EXPECT_NE(pointer, 0);
        // Enabling a write brings no answer. Later tests leave this step out, and the unit takes
        // their data all the same.
        EXPECT_TRUE(Send({ftp::kEnable, pointer}).empty());
        std::size_t position = 0;
        std::uint8_t number = 0;
        int inFlight = 0;
        std::vector<FileMessage> accepts;
        // Runs until the content is sent and each part has been answered. The unit answers at
        // once, so after the first three parts every consumed accept makes room for one more.
        while (position < content.size() || inFlight > 0) {
            while (inFlight < 3 && position < content.size()) {
                const std::size_t length = std::min(ftp::kMaxPart, content.size() - position);
                FileMessage data{ftp::kData, pointer, number++};
                data.insert(data.end(), content.begin() + static_cast<std::ptrdiff_t>(position),
                            content.begin() + static_cast<std::ptrdiff_t>(position + length));
                position += length;
                ++inFlight;
                const auto answers = Send(data);
                accepts.insert(accepts.end(), answers.begin(), answers.end());
            }
            EXPECT_FALSE(accepts.empty());
            // Without this exit front() would be called on an empty list. -1 cannot be confused
            // with a result, which is a byte from 0 to 255.
            if (accepts.empty())
                return -1;
            // Only the command is checked here; the tests that send single parts also check the
            // accepted number.
            EXPECT_EQ(accepts.front()[0], ftp::kAccept);
            accepts.erase(accepts.begin());
            --inFlight;
        }
        const auto finish = Send(FinishMessage(pointer, Crc(content)));
        EXPECT_EQ(finish.size(), 1u);
        if (finish.size() != 1)
            return -1;
        EXPECT_EQ(finish[0][0], ftp::kFinishResponse);
        EXPECT_TRUE(Send({ftp::kClose, pointer, 0}).empty());
        return finish[0][2];
    }
};

// Sizes around the part limit: no part, one short part, one of 498 bytes, then one byte more. At
// 498 bytes a part, 130000 bytes need 262 parts, so the part number passes 255 and starts again at
// 0.
const std::size_t kSizes[] = {0, 1, 498, 499, 700, 130000};

std::size_t PartsFor(std::size_t size)
{
    // Rounds up: with 498 bytes a part, 499 gives 996 / 498 = 2, and 0 gives 497 / 498 = 0, so an
    // empty file has no data part.
    return (size + ftp::kMaxPart - 1) / ftp::kMaxPart;
}

TEST(UnitFileServer, ReadRoundTrips)
{
    for (const std::size_t size : kSizes) {
        // A new unit for each size, so that its counters start afresh and completed has to be
        // exactly 1.
        Pc pc;
        const FileBytes content = Pattern(size);
        pc.unit.Store().Put("A:FILE.BIN", content);
        int parts = 0;
        EXPECT_EQ(pc.Read("A:FILE.BIN", &parts), content) << size;
        EXPECT_EQ(static_cast<std::size_t>(parts), PartsFor(size)) << size;
        EXPECT_EQ(pc.unit.OpenTransferCount(), 0) << size;
        EXPECT_EQ(pc.unit.Stats().completed, 1) << size;
    }
}

TEST(UnitFileServer, WriteAndAppendRoundTrips)
{
    for (const std::size_t size : kSizes) {
        Pc pc;
        const FileBytes content = Pattern(size);
        EXPECT_EQ(pc.Write(ftp::kModeWrite, "C:FILE.BIN", content), 0) << size;
        EXPECT_EQ(pc.unit.Store().Get("C:FILE.BIN"), content) << size;
        // Equal to the number of parts, so none was sent or counted twice.
        EXPECT_EQ(pc.unit.Stats().dataReceived, static_cast<int>(PartsFor(size))) << size;
        EXPECT_EQ(pc.unit.OpenTransferCount(), 0);
    }
    Pc pc;
    pc.unit.Store().Put("A:LOG.TXT", {1, 2, 3});
    EXPECT_EQ(pc.Write(ftp::kModeAppend, "A:LOG.TXT", {4, 5}), 0);
    EXPECT_EQ(pc.unit.Store().Get("A:LOG.TXT"), (FileBytes{1, 2, 3, 4, 5}));
    // Mode 3 with the read-only attribute and a date.
    FileMessage open = OpenMessage(ftp::kModeWrite | ftp::kModeRead | 0x20, "H:PCB.PCB");
    // Six date bytes behind the name's closing zero, from the day (31) to the second (57).
    open.insert(open.end(), {31, 12, 99, 23, 58, 57});
    ASSERT_EQ(pc.Send(open).size(), 1u);
    const std::uint8_t pointer = pc.received.back()[1];
    pc.Send({ftp::kData, pointer, 0, 9});
    // The entry is looked up below without a CLOSE: the file is stored when FINISH succeeds.
    EXPECT_EQ(pc.Send(FinishMessage(pointer, Crc({9}))),
              (std::vector<FileMessage>{{ftp::kFinishResponse, pointer, 0}}));
    const auto entry = pc.unit.Store().GetEntry("H:PCB.PCB");
    ASSERT_TRUE(entry.has_value());
    // The bit 0x20 of the open mode appears as 2 in the stored entry, while the statistics keep
    // the whole mode byte, 0x23.
    EXPECT_EQ(entry->attributes, 2);
    EXPECT_EQ(entry->day, 31);
    EXPECT_EQ(entry->second, 57);
    EXPECT_EQ(pc.unit.Stats().openModes.back(), 0x23);
}

TEST(UnitFileServer, ListingEraseAndRefusals)
{
    Pc pc;
    pc.unit.Store().Put("A:PRESET1.CFG", Pattern(10));
    // The listing is built from the store, under the plain and the port name.
    EXPECT_EQ(pc.Read("R:FILESYS.FSI"), pc.unit.Store().BuildListing());
    EXPECT_EQ(pc.Read("R:FILESYS1F90.FSI"), pc.unit.Store().BuildListing());

    // The open itself erases the file, before the close. The pointer stays in use until the PC
    // closes it.
    const std::uint8_t erase = pc.Open(ftp::kModeErase, "A:PRESET1.CFG");
    EXPECT_NE(erase, 0);
    EXPECT_FALSE(pc.unit.Store().Exists("A:PRESET1.CFG"));
    EXPECT_TRUE(pc.Send({ftp::kClose, erase, 0}).empty());
    EXPECT_EQ(pc.unit.OpenTransferCount(), 0);

    // Refusals without a script: a file already erased, one never stored, a drive the store does
    // not have, and an open mode of 0x40 alone. They return pointer 0, so there is nothing to
    // close.
    EXPECT_EQ(pc.Open(ftp::kModeErase, "A:PRESET1.CFG", ftp::kCannotEraseFile), 0);
    EXPECT_EQ(pc.Open(ftp::kModeRead, "A:MISSING.CFG", ftp::kCannotOpenFile), 0);
    EXPECT_EQ(pc.Open(ftp::kModeWrite, "Q:NODRIVE.CFG", ftp::kCannotOpenFile), 0);
    EXPECT_EQ(pc.Open(0x40, "A:X.CFG", ftp::kCannotOpenFile), 0);

    pc.unit.SetFaults({.refuseOpenResult = 7});
    // The listing could be read a moment ago, so this refusal comes from the script and carries
    // the scripted code.
    EXPECT_EQ(pc.Open(ftp::kModeRead, "R:FILESYS.FSI", 7), 0);
    pc.unit.SetFaults({.refuseOpenResult = 8, .refuseWithPointer = true});
    EXPECT_NE(pc.Open(ftp::kModeRead, "R:FILESYS.FSI", 8), 0);
    // Even a refusal that names a pointer leaves no transfer open.
    EXPECT_EQ(pc.unit.OpenTransferCount(), 0);
}

TEST(UnitFileServer, ReadFaultsAndResends)
{
    Pc pc;
    const FileBytes content = Pattern(5 * 498);
    pc.unit.Store().Put("A:F.BIN", content);
    // The script counts sends, not part numbers: send 1 is the first try of part 1, and its resend
    // goes through.
    pc.unit.SetFaults({.dropDataSends = {1}, .repeatDataSends = {0}});
    const std::uint8_t pointer = pc.Open(ftp::kModeRead, "A:F.BIN");
    auto sent = pc.Send({ftp::kEnable, pointer});
    // Part 0 twice, part 1 lost, part 2.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(sent[2][2], 2);
    // The PC accepts 0 only (1 never came): nothing new until the resend time.
    EXPECT_TRUE(pc.Send({ftp::kAccept, pointer, 0}).size() == 1); // part 3 enters the window
    // The resend time is 1000 ms and the clock has not moved yet, so one millisecond less must
    // stay silent.
    EXPECT_TRUE(pc.Wait(999ms).empty());
    sent = pc.Wait(1ms);
    ASSERT_EQ(sent.size(), 3u); // parts 1, 2, 3 from the first unacknowledged on
    EXPECT_EQ(sent[0][2], 1);
    EXPECT_EQ(sent[2][2], 3);
    EXPECT_EQ(pc.unit.Stats().dataResent, 3);
    // A stale accept (already acknowledged part 0) frees nothing.
    EXPECT_TRUE(pc.Send({ftp::kAccept, pointer, 0}).empty());
    // An accept covers the parts up to its number: 3 settles parts 1, 2 and 3 together. Of the
    // five parts, 0 to 4, one remains to be sent.
    sent = pc.Send({ftp::kAccept, pointer, 3});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 4);
    sent = pc.Send({ftp::kAccept, pointer, 4});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], ftp::kFinish);
    // The unit repeats its FINISH each second and gives up after the third.
    EXPECT_EQ(pc.Wait(1000ms).size(), 1u);
    EXPECT_EQ(pc.Wait(1000ms).size(), 1u);
    EXPECT_EQ(pc.Wait(1000ms), (std::vector<FileMessage>{{ftp::kAbort, pointer, 6}}));
    EXPECT_EQ(pc.unit.OpenTransferCount(), 0);
}

TEST(UnitFileServer, ReadFinishAndCloseFaults)
{
    Pc pc;
    const FileBytes content = Pattern(10);
    pc.unit.Store().Put("A:F.BIN", content);
    pc.unit.SetFaults({.badFinishCrc = true, .readCloseResult = 3});
    const std::uint8_t pointer = pc.Open(ftp::kModeRead, "A:F.BIN");
    pc.Send({ftp::kEnable, pointer});
    // Ten bytes fit into one part, so accepting part 0 is enough to bring the FINISH.
    const auto finish = pc.Send({ftp::kAccept, pointer, 0});
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_NE(finish[0][2] << 8 | finish[0][3], Crc(content));
    // The PC's CRC error is echoed in the close; without one the scripted result.
    EXPECT_EQ(pc.Send({ftp::kFinishResponse, pointer, 4}), (std::vector<FileMessage>{{ftp::kClose, pointer, 4}}));
    const std::uint8_t second = pc.Open(ftp::kModeRead, "A:F.BIN");
    pc.Send({ftp::kEnable, second});
    pc.Send({ftp::kAccept, second, 0});
    EXPECT_EQ(pc.Send({ftp::kFinishResponse, second, 0}), (std::vector<FileMessage>{{ftp::kClose, second, 3}}));
    // Neither transfer counts as completed: one ended on the PC's CRC error, the other on a
    // non-zero close result.
    EXPECT_EQ(pc.unit.Stats().completed, 0);
}

TEST(UnitFileServer, WriteRepetitionAcrossTheWrapGapsAndRejects)
{
    Pc pc;
    // Counts received data messages: the second is rejected, and the same part number is taken
    // when it comes again.
    pc.unit.SetFaults({.rejectDataReceived = {1}});
    const std::uint8_t pointer = pc.Open(ftp::kModeWrite, "C:BIG.BIN");
    FileBytes expected;
    auto data = [&](std::uint8_t number, std::uint8_t value) {
        return pc.Send({ftp::kData, pointer, number, value});
    };
    EXPECT_EQ(data(0, 0), (std::vector<FileMessage>{{ftp::kAccept, pointer, 0}}));
    expected.push_back(0);
    EXPECT_EQ(data(1, 1), (std::vector<FileMessage>{{ftp::kReject, pointer, 1}}));
    EXPECT_TRUE(data(2, 2).empty()); // a gap: dropped without an answer
    // Runs over 257 parts numbered 1 to 255, then 0 and 1. With part 0 from above, 258 bytes are
    // stored.
    for (int n = 1; n < 258; ++n) {
        const auto number = static_cast<std::uint8_t>(n);
        ASSERT_EQ(data(number, number), (std::vector<FileMessage>{{ftp::kAccept, pointer, number}})) << n;
        expected.push_back(number);
    }
    // Last stored: part 1 after the wrap. Parts 255 and 0 come again (their
    // accepts were lost): accepted again with the last number, not stored.
    EXPECT_EQ(data(255, 0xEE), (std::vector<FileMessage>{{ftp::kAccept, pointer, 1}}));
    EXPECT_EQ(data(0, 0xEE), (std::vector<FileMessage>{{ftp::kAccept, pointer, 1}}));
    // Part 2 is due, so 3 is a gap and not a repetition.
    EXPECT_TRUE(data(3, 0xEE).empty());
    EXPECT_EQ(pc.Send(FinishMessage(pointer, Crc(expected))),
              (std::vector<FileMessage>{{ftp::kFinishResponse, pointer, 0}}));
    EXPECT_EQ(pc.unit.Store().Get("C:BIG.BIN"), expected);
    const auto stats = pc.unit.Stats();
    EXPECT_EQ(stats.repeatsReceived, 2);
    // The two gaps are part 2 sent right after the reject and part 3 sent after the wrap.
    EXPECT_EQ(stats.gapsReceived, 2);
    EXPECT_EQ(stats.rejectsSent, 1);
}

TEST(UnitFileServer, WriteFinishFaults)
{
    // A wrong CRC from the PC: answer 4, nothing stored.
    Pc pc;
    std::uint8_t pointer = pc.Open(ftp::kModeWrite, "A:X.CFG");
    pc.Send({ftp::kData, pointer, 0, 1, 2});
    EXPECT_EQ(pc.Send(FinishMessage(pointer, 0x1234)), (std::vector<FileMessage>{{ftp::kFinishResponse, pointer, 4}}));
    EXPECT_FALSE(pc.unit.Store().Exists("A:X.CFG"));

    // A repeated FINISH of an append gets the same answer and appends once.
    pc.unit.Store().Put("A:LOG.TXT", {1});
    // No CLOSE is sent between the two FINISH messages, so the transfer is still open and the unit
    // can repeat its answer.
    pointer = pc.Open(ftp::kModeAppend, "A:LOG.TXT");
    pc.Send({ftp::kData, pointer, 0, 2});
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(pc.Send(FinishMessage(pointer, Crc({2}))),
                  (std::vector<FileMessage>{{ftp::kFinishResponse, pointer, 0}}));
    EXPECT_EQ(pc.unit.Store().Get("A:LOG.TXT"), (FileBytes{1, 2}));

    // A scripted error answer, and FINISH left unanswered twice.
    pc.unit.SetFaults({.finishResponseResult = 9});
    pointer = pc.Open(ftp::kModeWrite, "A:Y.CFG");
    // A CRC of 0 is right for no data, so the 9 comes from the script alone, and the file is not
    // stored.
    EXPECT_EQ(pc.Send(FinishMessage(pointer, 0)), (std::vector<FileMessage>{{ftp::kFinishResponse, pointer, 9}}));
    EXPECT_FALSE(pc.unit.Store().Exists("A:Y.CFG"));
    // The limit is compared with the running total of FINISH messages, so 2 is added to the count
    // so far: the next two stay unanswered and the third is handled normally.
    pc.unit.SetFaults({.ignoreFinish = true, .finishesToIgnore = pc.unit.Stats().finishesReceived + 2});
    pointer = pc.Open(ftp::kModeWrite, "A:Z.CFG");
    EXPECT_TRUE(pc.Send(FinishMessage(pointer, 0)).empty());
    EXPECT_TRUE(pc.Send(FinishMessage(pointer, 0)).empty());
    EXPECT_EQ(pc.Send(FinishMessage(pointer, 0)), (std::vector<FileMessage>{{ftp::kFinishResponse, pointer, 0}}));
    EXPECT_EQ(pc.unit.Store().Get("A:Z.CFG"), FileBytes{}); // an empty file is a file
}

TEST(UnitFileServer, SilenceAndAbortsFromEitherSide)
{
    Pc pc;
    pc.unit.Store().Put("A:F.BIN", Pattern(4000));
    pc.unit.SetFaults({.silent = true});
    EXPECT_TRUE(pc.Send(OpenMessage(ftp::kModeRead, "A:F.BIN")).empty());

    pc.unit.SetFaults({.abortAfterParts = 2, .abortReason = 11});
    std::uint8_t pointer = pc.Open(ftp::kModeRead, "A:F.BIN");
    auto sent = pc.Send({ftp::kEnable, pointer});
    // Parts 0 and 1, then the abort in the place where the window would have allowed part 2.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], (FileMessage{ftp::kAbort, pointer, 11}));
    EXPECT_EQ(pc.unit.OpenTransferCount(), 0);
    EXPECT_TRUE(pc.Send({ftp::kAccept, pointer, 0}).empty()); // the pointer is gone

    pc.unit.SetFaults({.abortAfterParts = 1, .abortReason = 9});
    pointer = pc.Open(ftp::kModeWrite, "A:W.BIN");
    // For a write the script counts received parts, and the accept still goes out before the
    // abort.
    EXPECT_EQ(pc.Send({ftp::kData, pointer, 0, 1}),
              (std::vector<FileMessage>{{ftp::kAccept, pointer, 0}, {ftp::kAbort, pointer, 9}}));

    // Clears the script; otherwise the unit would abort the next read by itself before the PC can.
    pc.unit.SetFaults({});
    pointer = pc.Open(ftp::kModeRead, "A:F.BIN");
    pc.Send({ftp::kEnable, pointer});
    EXPECT_TRUE(pc.Send({ftp::kAbort, pointer, 13}).empty());
    EXPECT_EQ(pc.unit.OpenTransferCount(), 0);
    EXPECT_TRUE(pc.Wait(2000ms).empty()); // nothing left to resend
    // Counts aborts sent by the PC, so the two from the unit above do not appear.
    EXPECT_EQ(pc.unit.Stats().abortsReceived, 1);
}

TEST(UnitFileServer, AcceptFaultsAndTransfersSideBySide)
{
    Pc pc;
    // Numbers again count sends: the first accept is lost, the second goes out twice.
    pc.unit.SetFaults({.dropAcceptSends = {0}, .repeatAcceptSends = {1}});
    const std::uint8_t write = pc.Open(ftp::kModeWrite, "A:W.BIN");
    pc.unit.Store().Put("A:R.BIN", Pattern(600));
    const std::uint8_t read = pc.Open(ftp::kModeRead, "A:R.BIN");
    // The pointer is what tells the unit which transfer a message belongs to, so the two must
    // differ.
    EXPECT_NE(write, read);

    EXPECT_TRUE(pc.Send({ftp::kData, write, 0, 1}).empty()); // its accept is lost
    // The PC sends part 0 again: a repetition, accepted twice by script.
    EXPECT_EQ(pc.Send({ftp::kData, write, 0, 1}),
              (std::vector<FileMessage>{{ftp::kAccept, write, 0}, {ftp::kAccept, write, 0}}));
    // Meanwhile the read runs on its own pointer and numbering.
    const auto parts = pc.Send({ftp::kEnable, read});
    // 600 bytes make two parts, and both fit into the window at once.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1][1], read);
    EXPECT_EQ(parts[1][2], 1);
    EXPECT_EQ(pc.Send({ftp::kData, write, 1, 2}), (std::vector<FileMessage>{{ftp::kAccept, write, 1}}));
    EXPECT_EQ(pc.Send(FinishMessage(write, Crc({1, 2}))), (std::vector<FileMessage>{{ftp::kFinishResponse, write, 0}}));
    // Part 0 arrived twice but was stored once.
    EXPECT_EQ(pc.unit.Store().Get("A:W.BIN"), (FileBytes{1, 2}));
    // Both are still open: the write has its FINISH answer but no CLOSE, the read has parts
    // waiting for an accept.
    EXPECT_EQ(pc.unit.OpenTransferCount(), 2);
    // A PC that goes away leaves nothing behind for long.
    pc.Wait(31000ms);
    EXPECT_EQ(pc.unit.OpenTransferCount(), 0);
}

} // namespace
