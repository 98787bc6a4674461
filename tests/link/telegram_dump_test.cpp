/*
 * Checks the text trace of telegrams from one formatted line up to a transport that writes it.
 * FormatTelegramDumpLine turns a telegram, a direction, a frame number and a time into a line;
 * TelegramDumpWriter adds the file header, the time since its first call and a line when the link
 * state changes. Most writers here get a clock from the test, so the whole file can be compared as
 * text. Tracing has to be switched on with ScopedTraceLevel before a writer puts anything into its
 * file. The transport tests install their writer with ScopedTelegramDumpWriter and let the link
 * supply the frame numbers.
 */
#include "link/telegram_dump.h"

#include "link/comm_interface.h"
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_dump_names.h"
#include "link/telegram_receiver.h"
#include "platform/folders.h"
#include "scoped_trace_level.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A telegram of the given type with parameters from d8 on; L covers them.
std::unique_ptr<COBNStyleTelegram> MakeTelegram(std::uint8_t type, std::vector<std::uint8_t> parameters = {},
                                                std::uint8_t sequence = 0, int transmissions = 0)
{
    auto telegram = std::make_unique<COBNStyleTelegram>();
    telegram->SetByte(7, type);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        telegram->SetByte(static_cast<int>(8 + i), parameters[i]);
    // SetByte leaves L alone, so L is set here to cover the parameters: two parameters give 10.
    telegram->SetLength(static_cast<int>(8 + parameters.size()));
    telegram->SetSequence(sequence);
    telegram->SetTransmissionCount(transmissions);
    return telegram;
}

// The writer keeps its dump file open for appending.
std::string ReadFile(const fs::path& path)
{
    // A missing file is reported with its path, but the check does not end the function, so the
    // read below is still tried.
    EXPECT_TRUE(fs::exists(path)) << path;
    return testsupport::FileBytesNow(path);
}

// One table row: the telegram to build, the direction it is traced in, and the exact line it must
// give.
struct LineCase {
    const char* what;
    int direction;
    std::uint8_t type;
    std::vector<std::uint8_t> parameters;
    // Shown in the fourth column of sent lines, where poll and password have "-" instead. Received
    // lines take that column from the first parameter for types 0x38 and 0x3C and do not show this
    // value.
    std::uint8_t sequence;
    int transmissions;
    // Some of these literals are split after an escape such as \xF0. A hex escape takes in as many
    // hex digits as follow it, so "\xF0" and "04 " in one literal would be read as a single, too
    // large character.
    std::string expected;
};

TEST(TelegramDumpLine, FormatsEachTelegramKind)
{
    // The columns are direction, frame number in three digits, time in eight, sequence,
    // transmission count and name, then the bytes from d7 on. A byte below 0x20 appears as two hex
    // digits and a blank, the others in these rows as the raw character: 6C 02 41 gives "l02 A".
    const std::vector<LineCase> cases = {
        {"poll, one byte dumped", kTraceTransmitted, 0x34, {}, 0, 0, "\n--T 007\t00001234\t-\t-\tPACKET_POLL\t4"},
        {"unit command sent",
         kTraceTransmitted,
         0x6C,
         {2, 0x41},
         5,
         1,
         "\n--T 007\t00001234\t5\t1\tREAD_SINGLE_CONFIG_BASE_ENTRY\tl02 A"},
        {"file transfer sent",
         kTraceTransmitted,
         0xF0,
         {4},
         255,
         3,
         "\n--T 007\t00001234\t255\t3\tFTP_DATA\t\xF0"
         "04 "},
        {"monitor sent",
         kTraceTransmitted,
         0x90,
         {2},
         1,
         2,
         "\n--T 007\t00001234\t1\t2\tS0 MONITOR TG   Tx\t\x90"
         "02 "},
        {"password sent",
         kTraceTransmitted,
         0x94,
         {0x61, 0},
         9,
         1,
         "\n--T 007\t00001234\t-\t-\tREMOTE_CTRL_PASSWORD\t\x94"
         "a00 "},
        {"unknown type sent",
         kTraceTransmitted,
         0xAB,
         {},
         3,
         1,
         "\n--T 007\t00001234\t3\t1\tUNKNOWN TG TYPE: ab\t\xAB"},
        {"unit data received",
         kTraceReceived,
         0x6C,
         {14},
         0,
         0,
         "\nR-- 007\t00001234\t\t\tAUDIO_LEVEL_INFORMATION\tl0E "},
        {"unnamed command", kTraceReceived, 0x6C, {0x0F}, 0, 0, "\nR-- 007\t00001234\t\t\t0F\tl0F "},
        {"last command byte", kTraceReceived, 0x6C, {0xFF}, 0, 0, "\nR-- 007\t00001234\t\t\tFF\tl\xFF"},
        {"file transfer received",
         kTraceReceived,
         0xF0,
         {10},
         0,
         0,
         "\nR-- 007\t00001234\t\t\tFTP_ABORT\t\xF0"
         "0A "},
        {"file transfer beyond its names", kTraceReceived, 0xF0, {0x20}, 0, 0, "\nR-- 007\t00001234\t\t\t20\t\xF0 "},
        {"monitor received",
         kTraceReceived,
         0x90,
         {1},
         0,
         0,
         "\nR-- 007\t00001234\t\t\tS0 MONITOR TG   Rx\t\x90"
         "01 "},
        {"monitor beyond its names",
         kTraceReceived,
         0x90,
         {7},
         0,
         0,
         "\nR-- 007\t00001234\t\t\tS0 MONITOR TG   0x07\t\x90"
         "07 "},
        {"acknowledge", kTraceReceived, 0x38, {200}, 0, 0, "\nR-- 007\t00001234\t200\t\tPACKET_RESPONSE\t8\xC8"},
        {"reject", kTraceReceived, 0x3C, {4}, 0, 0, "\nR-- 007\t00001234\t4\t\tPACKET_REJECT\t<04 "},
        {"password response",
         kTraceReceived,
         0x95,
         {0xA},
         0,
         0,
         "\nR-- 007\t00001234\t-\t-\tREMOTE_CTRL_PASSWORD_RESPONSE\t0x0a\t\x95"
         "0A "},
        {"other type",
         kTraceReceived,
         0x80,
         {1},
         0,
         0,
         "\nR-- 007\t00001234\t\t\tOTHER_TG: 0x80\t\x80"
         "01 "},
        // Without a parameter byte nothing is read behind L.
        {"unit data without command", kTraceReceived, 0x6C, {}, 0, 0, "\nR-- 007\t00001234\t\t\t-\tl"},
        {"acknowledge without sequence",
         kTraceReceived,
         0x38,
         {},
         0,
         0,
         "\nR-- 007\t00001234\t-\t\tPACKET_RESPONSE\t8"},
    };
    for (const LineCase& c : cases) {
        const auto telegram = MakeTelegram(c.type, c.parameters, c.sequence, c.transmissions);
        // A byte behind L that must never show.
        telegram->SetByte(8 + static_cast<int>(c.parameters.size()), 0x0E);
        // The extra byte 0x0E is itself a named command. If the formatter read it for the row
        // without a command byte, the name would be AUDIO_LEVEL_INFORMATION instead of "-".
        EXPECT_EQ(FormatTelegramDumpLine(*telegram, c.direction, 7, 1234), c.expected) << c.what;
    }
}

TEST(TelegramDumpLine, DumpsAtMostFifteenBytesAndOnlyTheTelegramsOwn)
{
    // Bytes d7 .. d21 of a long telegram.
    std::vector<std::uint8_t> parameters;
    for (int i = 0; i < 30; ++i)
        parameters.push_back(static_cast<std::uint8_t>('a' + i % 26));
    const auto longTelegram = MakeTelegram(0x70, parameters);
    // d7 is 0x70, the letter 'p', and takes one of the fifteen places, so 14 of the 30 parameters
    // follow: 'a' to 'n'.
    EXPECT_EQ(FormatTelegramDumpLine(*longTelegram, kTraceReceived, 0, 0),
              "\nR-- 000\t00000000\t\t\tOTHER_TG: 0x70\tpabcdefghijklmn");

    // L = 7 or less: the line without bytes.
    const auto shortTelegram = MakeTelegram(0x34);
    shortTelegram->SetLength(7);
    // The name still comes from the type byte at d7, although L = 7 keeps that byte out of the
    // dumped ones.
    EXPECT_EQ(FormatTelegramDumpLine(*shortTelegram, kTraceTransmitted, 255, 0),
              "\n--T 255\t00000000\t-\t-\tPACKET_POLL\t");

    // L beyond the data block: only the bytes the block holds.
    CKplTelegram clipped(10);
    clipped.SetByte(7, 0x6C);
    clipped.SetByte(8, 1);
    clipped.SetByte(9, 'z');
    clipped.SetLength(500);
    // The block ends at d9, so three bytes are dumped in spite of L = 500. The time -5 is padded
    // to eight characters with the sign included: -0000005.
    EXPECT_EQ(FormatTelegramDumpLine(clipped, kTraceTransmitted, 1, -5),
              "\n--T 001\t-0000005\t0\t0\tWRITE_SINGLE_CONFIG_BASE_ENTRY\tl01 z");
}

TEST(TelegramDumpNames, EveryByteHasAName)
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_FALSE(UnitCommandDumpName(byte).empty());
        EXPECT_FALSE(FileTransferDumpName(byte).empty());
        EXPECT_FALSE(MonitorDumpName(byte).empty());
    }
    // A code without a name falls back to its value in two upper-case hex digits. Monitor codes
    // get 0x in front, so 11 is "0B" for a file transfer and 5 is "0x05" for a monitor telegram.
    EXPECT_EQ(UnitCommandDumpName(0), "00");
    EXPECT_EQ(UnitCommandDumpName(6), "06");
    EXPECT_EQ(UnitCommandDumpName(186), "ISDN status information of single line");
    EXPECT_EQ(FileTransferDumpName(0), "00");
    EXPECT_EQ(FileTransferDumpName(1), "FTP_OPEN");
    EXPECT_EQ(FileTransferDumpName(11), "0B");
    EXPECT_EQ(FileTransferDumpName(15), "0F");
    EXPECT_EQ(MonitorDumpName(0), "0x00");
    EXPECT_EQ(MonitorDumpName(5), "0x05");
}

// A writer on a file in a temp folder with a clock the test steps by hand.
class TelegramDumpWriterTest : public ::testing::Test {
protected:
    fs::path File() const { return dir.Path() / kTelegramDumpFileName; }
    std::string Dump() const { return ReadFile(File()); }

    // Has to stay declared before the writer: the writer's initializer calls File(), which needs
    // this folder. Members are destroyed in reverse order, so the writer is also gone before the
    // folder object.
    testsupport::TempDir dir;
    // Clock value in microseconds. It starts far from 0, so a writer that forgot to subtract its
    // time base would print a visibly different time.
    std::int64_t now = 5'000'000;
    // The clock captures this and not a copy of the value, so a test moves the time by adding to
    // now.
    TelegramDumpWriter writer{File(), [this] {
                                  return now;
                              }};
    ScopedTraceLevel traceOn{3};
};

TEST_F(TelegramDumpWriterTest, WritesHeaderLinesAndLinkStateChanges)
{
    const auto poll = MakeTelegram(0x34);
    const auto acknowledge = MakeTelegram(0x38, {0});

    // There is no telegram to format here, so no file appears, but later times count from this
    // call.
    writer.Trace(nullptr, kTraceTransmitted, 0, 0); // takes the time base only
    EXPECT_FALSE(fs::exists(File()));

    now += 1234;
    writer.Trace(poll.get(), kTraceTransmitted, 0, 7); // link down at start: no state line
    now += 1000;
    // The link state goes from 0 to 1, so a PC ONLINE line with the same time comes ahead of this
    // telegram's line. The next call passes 1 again and adds no state line.
    writer.Trace(acknowledge.get(), kTraceReceived, 1, 8);
    writer.Trace(poll.get(), kTraceTransmitted, 1, 9);
    now += 1;
    writer.Trace(poll.get(), kTraceTransmitted, 0, 10);

    // State lines have an extra line break before and after them, hence the blank lines. The bytes
    // "800 " of the acknowledge are the character '8' for 0x38 followed by "00 " for its
    // parameter.
    EXPECT_EQ(Dump(), "Time in microseconds"
                      "\n--T 007\t00001234\t-\t-\tPACKET_POLL\t4"
                      "\n\n--- ---\t00002234\t-\t-\tPC ONLINE\n"
                      "\nR-- 008\t00002234\t0\t\tPACKET_RESPONSE\t800 "
                      "\n--T 009\t00002234\t-\t-\tPACKET_POLL\t4"
                      "\n\n--- ---\t00002235\t-\t-\tNO CONNECTION\n"
                      "\n--T 010\t00002235\t-\t-\tPACKET_POLL\t4");
}

TEST_F(TelegramDumpWriterTest, TimeIsA32BitSignedCountOfMicroseconds)
{
    const auto poll = MakeTelegram(0x34);
    writer.Trace(poll.get(), kTraceTransmitted, 0, 1);
    // The shift is done in 64 bits so that the step is a positive 2147483653. Cut to a signed
    // 32-bit number it becomes 2147483653 - 4294967296 = -2147483643, the time expected below.
    now += (std::int64_t{1} << 31) + 5;
    writer.Trace(poll.get(), kTraceTransmitted, 0, 2);
    EXPECT_EQ(Dump(), "Time in microseconds"
                      "\n--T 001\t00000000\t-\t-\tPACKET_POLL\t4"
                      "\n--T 002\t-2147483643\t-\t-\tPACKET_POLL\t4");
}

TEST_F(TelegramDumpWriterTest, WritesNothingWhileTracingIsOff)
{
    const auto poll = MakeTelegram(0x34);
    {
        // Overrides the fixture's level 3 for this block; when it ends, tracing is on again.
        ScopedTraceLevel off(0);
        writer.Trace(poll.get(), kTraceTransmitted, 1, 1);
    }
    EXPECT_FALSE(fs::exists(File()));
    // The time base is the first call, also when it wrote nothing.
    now += 42;
    writer.Trace(poll.get(), kTraceTransmitted, 0, 2);
    // The call made while tracing was off passed link state 1. Had the writer remembered it, a NO
    // CONNECTION line would stand before this telegram.
    EXPECT_EQ(Dump(), "Time in microseconds\n--T 002\t00000042\t-\t-\tPACKET_POLL\t4");
}

TEST(TelegramDumpWriter, RetriesWhenTheFileCannotBeCreated)
{
    testsupport::TempDir dir;
    ScopedTraceLevel traceOn(3);
    // A plain file where the dump's folder should be.
    const fs::path blocker = dir.Path() / "dumps";
    // The temporary stream is closed at the end of the statement, so the blocker is an ordinary
    // closed file when the writer meets it and when it is removed.
    std::ofstream(blocker) << "x";
    TelegramDumpWriter writer(blocker / kTelegramDumpFileName, [] { return std::int64_t{0}; });
    const auto poll = MakeTelegram(0x34);

    writer.Trace(poll.get(), kTraceTransmitted, 1, 1);
    // With the plain file out of the way, the writer can create the folder and the dump during its
    // next call.
    fs::remove(blocker);
    writer.Trace(poll.get(), kTraceTransmitted, 1, 2);

    // Telegram 001 is lost, but the change to link state 1 is not: the failed call did not count
    // as having reported it, so PC ONLINE comes out with telegram 002.
    EXPECT_EQ(ReadFile(blocker / kTelegramDumpFileName), "Time in microseconds"
                                                         "\n\n--- ---\t00000000\t-\t-\tPC ONLINE\n"
                                                         "\n--T 002\t00000000\t-\t-\tPACKET_POLL\t4");
}

TEST(TelegramDumpWriter, DefaultFileIsInTheDumpFolder)
{
    testsupport::IsolatedFolders folders;
    ScopedTraceLevel traceOn(3);
    const auto poll = MakeTelegram(0x34);
    {
        // The block destroys the writer before the dump is read.
        TelegramDumpWriter writer;
        writer.Trace(poll.get(), kTraceTransmitted, 0, 1);
    }
    const std::string dump = ReadFile(platform::DumpFolder() / kTelegramDumpFileName);
    // This writer runs on its default clock, so the comparison stops in front of the time column.
    EXPECT_TRUE(dump.starts_with("Time in microseconds\n--T 001\t")) << dump;
}

// The transports' writer: the link's own state decides the state lines, and a
// reader writes one receive line per telegram it delivers.
TEST(TelegramDumpWriter, TransportsTraceThroughTheProcessWriter)
{
    testsupport::TempDir dir;
    ScopedTraceLevel traceOn(3);
    TelegramDumpWriter writer(dir.Path() / "dump.txt", [] { return std::int64_t{0}; });
    ScopedTelegramDumpWriter useIt(writer);
    MemoryTransport link(MemoryTransport::Options{false, false, nullptr});

    const auto poll = MakeTelegram(0x34);
    // The link is still down here, as the writer assumes at its start, so this line comes without
    // a state line.
    CCommInterface::TraceTelegram(poll.get(), kTraceTransmitted, link, link.NextTraceFrameNumber());
    link.SetLinkState(1);
    link.PushInbound(MakeUnitFrame(0x6C, std::vector<std::uint8_t>{13, 1}));
    link.DrainInbound();

    // The received telegram has number 002 because the link's one counter serves both directions.
    // Its command byte 13 gives both the name and the "0D " in the dump.
    EXPECT_EQ(ReadFile(dir.Path() / "dump.txt"), "Time in microseconds"
                                                 "\n--T 001\t00000000\t-\t-\tPACKET_POLL\t4"
                                                 "\n\n--- ---\t00000000\t-\t-\tPC ONLINE\n"
                                                 "\nR-- 002\t00000000\t\t\tFILE_CHANGED_INFORMATION\tl0D 01 ");
}

// What a reader hands FrameAndDeliver: each built telegram is delivered; a
// receive line, and with it a trace frame number, only while tracing is on, for
// a reader that traces, and for a telegram that was built.
TEST(TelegramDumpWriter, ReadersTakeAFrameNumberOnlyForALineTheyWrite)
{
    struct Case {
        const char* name;
        int traceLevel;
        CCommInterface::ReceiveTrace trace;
        std::uint8_t type;
        int delivered;
        std::uint8_t nextFrameNumber; // what the counter hands out after the chunk
        const char* dump;             // empty: no file
    };
    // The counter starts at 1, so a next number of 2 means that one line was written, and 1 means
    // that no number was used up. Rows two and three deliver their telegram without a line; type
    // 0x55 is not delivered at all.
    const Case cases[] = {
        {"traced", 3, CCommInterface::ReceiveTrace::kOn, 0x6C, 1, 2,
         "Time in microseconds\nR-- 001\t00000000\t\t\tFILE_CHANGED_INFORMATION\tl0D 01 "},
        {"tracing off", 0, CCommInterface::ReceiveTrace::kOn, 0x6C, 1, 1, ""},
        {"a reader that writes no receive lines", 3, CCommInterface::ReceiveTrace::kOff, 0x6C, 1, 1, ""},
        {"a type that builds no telegram", 3, CCommInterface::ReceiveTrace::kOn, 0x55, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder, writer and link are new for each row, so the counters begin afresh and a file
        // from an earlier row cannot be mistaken for this one's.
        testsupport::TempDir dir;
        ScopedTraceLevel level(c.traceLevel);
        TelegramDumpWriter writer(dir.Path() / "dump.txt", [] { return std::int64_t{0}; });
        ScopedTelegramDumpWriter useIt(writer);
        MemoryTransport link(MemoryTransport::Options{false, false, nullptr});
        TelegramReceiver receiver(true);
        FrameParseState state;

        const std::vector<std::uint8_t> frame = MakeUnitFrame(c.type, std::vector<std::uint8_t>{13, 1});
        link.FrameAndDeliver(frame.data(), frame.size(), receiver, state, c.trace);

        EXPECT_EQ(link.GetReceivedCount(), c.delivered);
        // Asking for the next number also uses it up, so the check calls this once, after the
        // chunk has been handled.
        EXPECT_EQ(link.NextTraceFrameNumber(), c.nextFrameNumber);
        if (*c.dump == '\0')
            EXPECT_FALSE(fs::exists(dir.Path() / "dump.txt"));
        else
            EXPECT_EQ(ReadFile(dir.Path() / "dump.txt"), c.dump);
    }
}

TEST(TelegramDumpWriter, LinesOfConcurrentCallersStayWhole)
{
    testsupport::TempDir dir;
    ScopedTraceLevel traceOn(3);
    TelegramDumpWriter writer(dir.Path() / "dump.txt", [] { return std::int64_t{0}; });
    constexpr int kThreads = 6;
    constexpr int kTelegrams = 200;
    {
        // std::jthread joins in its destructor. The end of this block therefore waits for the
        // callers, and the file is read after their last line.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop changes it while the thread runs. The writer
            // is shared by reference, which is the point of the test.
            threads.emplace_back([&writer, t] {
                const auto telegram =
                    MakeTelegram(0x6C, {13, 'a', 'b', 'c', 'd', 'e', 'f'}, static_cast<std::uint8_t>(t), 1);
                for (int i = 0; i < kTelegrams; ++i)
                    writer.Trace(telegram.get(), kTraceTransmitted, 0, static_cast<std::uint8_t>(i));
            });
        }
    }
    std::istringstream lines(ReadFile(dir.Path() / "dump.txt"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Time in microseconds");
    // The sequence column holds the thread number, 0 to 5. The link state stays 0, so no state
    // lines occur and each line after the header must match in full; two mixed lines would not.
    const std::regex whole(R"(--T \d{3}\t00000000\t[0-5]\t1\tFILE_CHANGED_INFORMATION\tl0D abcdef)");
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    // 6 * 200 = 1200 lines, so a lost line is noticed as well as a broken one.
    EXPECT_EQ(count, kThreads * kTelegrams);
}

} // namespace
