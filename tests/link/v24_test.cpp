// The RS-232 transport on pseudo-terminals: with the simulated unit on the far
// side (through its pty adapter), and with a bare pty pair where the test plays
// the far end byte by byte.
#include "link/v24.h"

#include "app/profile_storage.h"
#include "link/serial_port_names.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "link/v24_mode.h"
#include "pty_pair.h"
#include "support/temp_dir.h"
#include "unitsim/pty_adapter.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

using namespace std::chrono_literals;

namespace {

constexpr const char* kSection = "Slot1RS232";

// A notice is a link command whose first byte behind the header is the code; the tests wait for 1
// as link up and 0 as link lost. The length is checked first so that this byte exists.
bool IsNotice(const CBasicTelegram& telegram, int code)
{
    return telegram.GetType() == kTelegramTypeLinkCommand && telegram.GetLength() > kTelegramHeaderLength &&
           telegram.GetByte(kTelegramHeaderLength) == code;
}

// Matches the exact length as well as the bytes, so a telegram that merely starts with the
// parameters does not count.
bool IsUnitData(const CBasicTelegram& telegram, std::vector<std::uint8_t> parameters)
{
    if (telegram.GetType() != kTelegramTypeUnitData ||
        telegram.GetLength() != kTelegramHeaderLength + static_cast<int>(parameters.size()))
        return false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (telegram.GetByte(kTelegramHeaderLength + static_cast<int>(i)) != parameters[i])
            return false;
    }
    return true;
}

// Takes received telegrams until one matches; those before it are dropped.
bool WaitForReceived(CCommInterface& link, const std::function<bool(const CBasicTelegram&)>& match,
                     std::chrono::milliseconds timeout = 5s)
{
    // The queue is emptied before waiting, and the wait is cut into slices of 50 ms so that the
    // deadline is looked at even if no event comes. A matching telegram is taken out too, which
    // lets successive calls check an order such as up, lost, up.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        TelegramPtr telegram;
        while (link.GetReceivedTelegram(telegram)) {
            if (match(*telegram))
                return true;
        }
        link.ReceiveEvent().Wait(50ms);
    }
    return false;
}

// SuspendThreads(false) lowers the hold count and returns the count from before. A freshly opened
// link gives 1 and then 0, which ends the loop; a closed link gives 0 at once.
void LetThreadsRun(CV24& link)
{
    while (link.SuspendThreads(false) > 0) {}
}

// Where the boot loader's answer starts in what the PC wrote, or npos.
std::size_t FindBootAnswer(const std::vector<std::uint8_t>& written, std::uint8_t prompt)
{
    // The answer is the prompt itself, three fixed bytes and 255 zeros, 259 bytes in a row. It is
    // searched for at any position because polls of the send thread may stand in front of it.
    std::vector<std::uint8_t> answer{prompt, 0x2E, 0x4B, 0x87};
    answer.insert(answer.end(), 255, 0);
    const auto it = std::search(written.begin(), written.end(), answer.begin(), answer.end());
    return it == written.end() ? std::string::npos : static_cast<std::size_t>(it - written.begin());
}

// Settings in a temp folder, messages caught, COM names pointed at test devices.
class V24Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.Load(false));
        // Collects the error texts in a list, so the tests can check their wording and how many
        // there were.
        store.SetErrorReporter([this](const std::string& text) { messages.push_back(text); });
    }

    // "COM<n>=<path>;..." as the port table of this test.
    void MapPorts(const std::string& table) { m_table.emplace(kSerialPortTableVariable, table); }

    // Writes the keys a later Open reads; data bits, parity and stop bits are left to their
    // defaults.
    void StorePort(const std::string& port, int baud = 115200)
    {
        store.SetString(std::string("Interfaces\\") + kSection, "Port", port);
        store.SetInt(std::string("Interfaces\\") + kSection, "BaudRate", baud);
    }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::vector<std::string> messages;

private:
    // Empty until MapPorts runs, because the path of a pty is known only once it is open. Held as
    // a member so that the mapping lasts for the rest of the test.
    std::optional<testsupport::ScopedEnv> m_table;
};

// The link with the simulated unit at the other end of a pty.
class V24UnitTest : public V24Test {
protected:
    // The adapter must be started before its device path can go into the port table.
    void SetUp() override
    {
        V24Test::SetUp();
        ASSERT_TRUE(unit.Start());
        ASSERT_TRUE(pty.Start());
        MapPorts("COM12=" + pty.DevicePath());
    }

    // UDP is off, so the serial line is the way to this unit. The adapter is built on the unit and
    // is declared after it, so it is destroyed first.
    unitsim::SimulatedUnit unit{unitsim::UnitOptions{.udp = false}};
    unitsim::PtyAdapter pty{unit};
};

TEST_F(V24UnitTest, LinkComesUpAndTelegramsFlowBothWays)
{
    // The table knows the port as COM12; the device prefix must be ignored for the lookup but kept
    // in the reported and stored name.
    StorePort("\\\\.\\COM12");
    CV24 link(&store);
    ASSERT_TRUE(link.Open(kSection));
    EXPECT_EQ(link.GetInterfaceType(), 1);
    EXPECT_EQ(link.GetResponseTimeout(), 1501);
    EXPECT_EQ(link.GetPortName(), "\\\\.\\COM12");
    EXPECT_EQ(link.GetDevicePath(), pty.DevicePath());
    // Open creates the threads held. Without this step nothing would poll the unit and the link-up
    // notice would not come.
    LetThreadsRun(link);

    ASSERT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 1); })) << "no link up";

    CKplTelegram toUnit;
    FillIfeTelegram(toUnit, {0x12, 0x34, 0x56});
    link.Send(toUnit);
    const auto received = unit.WaitForTelegram(kTelegramTypeUnitData, 5s);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->parameters, (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));

    ASSERT_TRUE(unit.SendUnitTelegram({0x55, 0x66}));
    EXPECT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsUnitData(t, {0x55, 0x66}); }));

    // The stored name is kept as it was.
    EXPECT_EQ(store.GetString(std::string("Interfaces\\") + kSection, "Port", ""), "\\\\.\\COM12");

    EXPECT_EQ(link.Close(), 1);
    EXPECT_FALSE(link.IsPortOpen());
    EXPECT_FALSE(link.IsOpen());
    // Close has to wait for the reader to stop and also empty the receive queue, so that nothing
    // of the old connection is left for the next one.
    EXPECT_TRUE(link.GetReaderStoppedEvent()->IsSet());
    EXPECT_EQ(link.GetReceivedCount(), 0);
}

TEST_F(V24UnitTest, LinkIsLostWhileTheUnitIsOffAndComesBack)
{
    StorePort("COM12");
    CV24 link(&store);
    ASSERT_TRUE(link.Open(kSection));
    LetThreadsRun(link);
    ASSERT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 1); }));

    // The adapter keeps running, so the port stays open and the link has to notice the loss from
    // the unit's silence.
    unit.Stop();
    ASSERT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 0); })) << "never lost";
    ASSERT_TRUE(unit.Resume());
    ASSERT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 1); })) << "never back";

    // A telegram that arrives shows that the link carries data again, beyond the mere notice.
    CKplTelegram toUnit;
    FillIfeTelegram(toUnit, {0x01});
    link.Send(toUnit);
    EXPECT_TRUE(unit.WaitForTelegram(kTelegramTypeUnitData, 5s).has_value());
}

TEST_F(V24UnitTest, SuspendedLinkStartsAfreshWhenResumed)
{
    StorePort("COM12");
    CV24 link(&store);
    EXPECT_EQ(link.SuspendThreads(false), 0); // closed: no threads
    ASSERT_TRUE(link.Open(kSection));
    EXPECT_EQ(link.SuspendThreads(false), 1); // created held
    EXPECT_EQ(link.SuspendThreads(false), 0);
    ASSERT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 1); }));

    // The return value is the hold count before the call: 0 when a running link is held, then 1
    // when it is released.
    EXPECT_EQ(link.SuspendThreads(true), 0);
    EXPECT_EQ(link.SuspendThreads(false), 1);
    // A new send thread: down first, then up again.
    ASSERT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 0); }));
    ASSERT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 1); }));
}

TEST_F(V24UnitTest, ReopenUsesTheConnectionText)
{
    CV24 link(&store);
    EXPECT_EQ(link.SetConnectionString("Slot2RS232", "COM12,9600"), 1);
    // Reopen takes no section name; it uses the section and settings left by SetConnectionString.
    ASSERT_TRUE(link.Reopen());
    EXPECT_EQ(link.GetDevicePath(), pty.DevicePath());
    // 19200 / 9600 = 2, which shows that the rate from the text was applied; 115200 would give 1.
    EXPECT_EQ(link.GetWriteMultiplierMs(), 2u);
    LetThreadsRun(link);
    EXPECT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 1); }));
}

TEST_F(V24UnitTest, SettingsDialogReportsAPortThatCannotBeOpenedAndAsksAgain)
{
    StorePort("COM1");
    CV24 link(&store);
    link.SetSectionName(kSection);
    std::vector<std::string> shown;
    // The port is recorded before the size is tested, so the first call sees size 1 and answers
    // COM99. That open fails, and the second call, which is shown the rejected COM99, answers with
    // the port that works.
    const V24SettingsEditor previous = SetV24SettingsEditor([&](V24SettingsValues& values) {
        shown.push_back(values.port);
        values.port = shown.size() == 1 ? "COM99" : "\\\\.\\COM12"; // COM99 is /dev/ttyS98: not here
        values.baudRate = 57600;
        return true;
    });
    EXPECT_TRUE(link.EditSettings(true));
    // The editor is shared by the whole process and this lambda refers to local variables, so the
    // previous one is put back.
    SetV24SettingsEditor(previous);

    EXPECT_EQ(shown, (std::vector<std::string>{"COM1", "COM99"}));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "COM Port COM99 could not be opend!\nMaybe it is used by another application."}));
    EXPECT_TRUE(link.IsPortOpen());
    EXPECT_EQ(store.GetString(std::string("Interfaces\\") + kSection, "Port", ""), "\\\\.\\COM12");
    EXPECT_EQ(store.GetInt(std::string("Interfaces\\") + kSection, "BaudRate", 0), 57600);
    // The threads run already.
    EXPECT_TRUE(WaitForReceived(link, [](const CBasicTelegram& t) { return IsNotice(t, 1); }));

    SetV24SettingsEditor([](V24SettingsValues&) { return false; }); // Cancel
    // A cancelled dialog and a missing one give the same result: false, with no attempt to ask
    // again.
    EXPECT_FALSE(link.EditSettings(true));
    SetV24SettingsEditor(nullptr);
    EXPECT_FALSE(link.EditSettings(true)); // no dialog
    SetV24SettingsEditor(previous);
}

TEST_F(V24Test, PortsThatCannotBeOpenedGiveTheMessageAndTheOpenFails)
{
    PtyPair busy;
    ASSERT_TRUE(busy.IsOpen());
    const std::string regularFile = folders.Root() / "not-a-port";
    std::ofstream(regularFile) << "x";
    // Three ways to fail with a table entry: a path that does not exist, a file that is no
    // terminal, and a terminal that is already in use. ALIAS and COM401, used below, have no
    // entry.
    MapPorts("COM7=/nonexistent/tty;COM8=" + regularFile + ";COM9=" + busy.Path());

    CV24 holder(&store);
    // Keeps COM9 open for the whole loop; the port is exclusive, so a second link is refused.
    ASSERT_TRUE(holder.OpenPort("COM9"));

    for (const char* port : {"COM7", "COM8", "COM9", "ALIAS", "COM401"}) {
        // Cleared for each port, so that the count below proves one message per failed open.
        messages.clear();
        StorePort(port);
        CV24 link(&store);
        EXPECT_FALSE(OpenV24Link(link, kSection)) << port;
        EXPECT_FALSE(link.IsPortOpen()) << port;
        // The name is kept although the open failed, so it can still be shown to the user.
        EXPECT_EQ(link.GetPortName(), port);
        ASSERT_EQ(messages.size(), 1u) << port;
        EXPECT_EQ(messages[0],
                  "COM Port " + std::string(port) + " could not be opend!\nMaybe it is used by another application.");
    }

    // Once the holder lets go, the port is free again.
    holder.Close();
    StorePort("COM9");
    CV24 link(&store);
    EXPECT_TRUE(OpenV24Link(link, kSection));
}

TEST_F(V24Test, NoPortNamesLeaveAnOpenPortAlone)
{
    PtyPair far;
    ASSERT_TRUE(far.IsOpen());
    MapPorts("COM5=" + far.Path());
    CV24 link(&store);
    ASSERT_TRUE(link.OpenPort("COM5"));
    // These texts stand for "no port", in upper case too. They are turned down before the current
    // port is closed.
    for (const char* none : {"<none>", "<KEINE>", ""})
        EXPECT_FALSE(link.OpenPort(none)) << none;
    EXPECT_TRUE(link.IsPortOpen());
    EXPECT_EQ(link.GetPortName(), "COM5");
}

TEST_F(V24Test, ConfigurePortSetsTheLine)
{
    PtyPair far;
    ASSERT_TRUE(far.IsOpen());
    MapPorts("COM5=" + far.Path());
    CV24 link(&store);
    EXPECT_EQ(link.ConfigurePort(9600, 8, 'N', "1"), 0); // closed
    ASSERT_TRUE(link.OpenPort("COM5"));

    // The master side reads the terminal's settings.
    const auto lineOf = [&] {
        // Reading the attributes through the master gives those of the terminal the link has open,
        // so the line is checked independently of the link's own record.
        termios t{};
        EXPECT_EQ(::tcgetattr(far.Master(), &t), 0);
        return t;
    };
    // (A pty always runs 8 bits without parity; the record of other sizes and
    // parities is checked in the mode tests.)
    EXPECT_EQ(link.ConfigurePort(9600, 8, 'N', "2"), 1);
    termios t = lineOf();
    const V24LineSettings line = ReadV24LineSettings(t);
    EXPECT_EQ(line.baudRate, 9600);
    EXPECT_EQ(line.stopBits, 2);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(link.GetWriteMultiplierMs(), 2u);

    // A speed the device cannot run: reported, the line stays as it was.
    EXPECT_EQ(link.ConfigurePort(14400, 8, 'N', "1"), 0);
    // The refused 14400 must not leave a partly changed line, so the earlier 9600 is still there.
    EXPECT_EQ(ReadV24LineSettings(lineOf()).baudRate, 9600);
    EXPECT_EQ(link.ConfigurePort(19200, 8, 0, "1"), 0); // no parity character
}

TEST_F(V24Test, BootPromptGetsTheAnswerEvenRightBehindAnotherByte)
{
    PtyPair far;
    ASSERT_TRUE(far.IsOpen());
    MapPorts("COM5=" + far.Path());
    StorePort("COM5", 19200);
    CV24 link(&store);
    ASSERT_TRUE(link.Open(kSection));
    LetThreadsRun(link); // the send thread polls meanwhile

    const std::uint8_t prompt[] = {'B'};
    std::uint8_t got = 0;
    // The wait blocks, so it runs on its own thread. Its limit of 20 s is far above the 5 s
    // allowed below, which means that success comes from the prompt and not from a time-out.
    auto waiting = std::async(std::launch::async, [&] { return link.WaitForAnyByte(got, 20000, 1, prompt); });
    // The bytes may be sent only once the wait has taken over reading; until then they could go to
    // the normal reader.
    while (!link.IsSingleByteMode())
        std::this_thread::sleep_for(1ms);
    // Two bytes back to back: the first is not asked for, the second is.
    far.Send({'x', 'B'});
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(waiting.get());
    EXPECT_EQ(got, 'B');
    EXPECT_FALSE(link.IsSingleByteMode());

    // The answer goes out whole, no poll in between.
    const auto written =
        far.ReadUntil([](const auto& bytes) { return FindBootAnswer(bytes, 'B') != std::string::npos; }, 5s);
    // The search needs the 259 bytes in one piece, so a poll slipped in between would make it
    // fail.
    EXPECT_NE(FindBootAnswer(written, 'B'), std::string::npos);
}

TEST_F(V24Test, SingleByteWaitsEndOnTimeOutAndOnClose)
{
    PtyPair far;
    ASSERT_TRUE(far.IsOpen());
    MapPorts("COM5=" + far.Path());
    CV24 link(&store);
    ASSERT_TRUE(link.OpenPort("COM5"));
    ASSERT_EQ(link.ConfigurePort(19200, 8, 'N', "1"), 1);
    LetThreadsRun(link);

    // Silence, and bytes other than the prompt, end in a time-out.
    const std::uint8_t prompt[] = {'B'};
    std::uint8_t got = 0;
    // This byte does not satisfy the wait, whether it is read before the wait begins or during it.
    far.Send({'A'});
    EXPECT_FALSE(link.WaitForAnyByte(got, 200, 1, prompt));

    // Bytes that came together are handed over one by one, none lost between two reads.
    auto first = std::async(std::launch::async, [&] {
        std::uint8_t byte = 0;
        return link.ReadByteTimeout(byte, 5000) ? byte : 0;
    });
    while (!link.IsSingleByteMode())
        std::this_thread::sleep_for(1ms);
    far.Send({'1', '2'});
    EXPECT_EQ(first.get(), '1');
    // Nothing more has been sent, so '2' must have been kept from the pair that arrived together.
    EXPECT_TRUE(link.ReadByteTimeout(got, 1000));
    EXPECT_EQ(got, '2');

    // Close ends a long wait at once, with the threads joined.
    auto waiting = std::async(std::launch::async, [&] { return link.WaitForAnyByte(got, 20000, 1, prompt); });
    while (!link.IsSingleByteMode())
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(link.Close(), 1);
    // Ready within 5 s although the wait was given 20 s: it was Close that ended it, and the
    // result is false because no prompt came.
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

TEST_F(V24Test, WritesToAFarEndThatDoesNotReadGiveUpAndCloseStillReturns)
{
    PtyPair far; // nobody reads its master side
    ASSERT_TRUE(far.IsOpen());
    MapPorts("COM5=" + far.Path());
    CV24 link(&store);
    ASSERT_TRUE(link.OpenPort("COM5"));
    ASSERT_EQ(link.ConfigurePort(115200, 8, 'N', "1"), 1);
    LetThreadsRun(link);

    const std::vector<std::uint8_t> block(64, 0x55);
    int failedAfter = -1;
    // The bound of 100000 blocks, 6.4 MB, ends the test even if writing goes on succeeding. A
    // return of 0 means the write gave up.
    for (int i = 0; i < 100000 && failedAfter < 0; ++i) {
        if (link.WriteBytes(block.data(), static_cast<int>(block.size())) == 0)
            failedAfter = i;
    }
    // Greater than 0 also asks that the first block went through, so a port that cannot write at
    // all does not pass.
    EXPECT_GT(failedAfter, 0) << "the terminal's buffer never filled";
    // Bytes are still stuck in the terminal here, and Close must not wait for them to drain.
    EXPECT_EQ(link.Close(), 1);
    EXPECT_EQ(link.WriteBytes(block.data(), 1), 0);
    std::uint8_t buffer[8];
    EXPECT_EQ(link.ReadBytes(buffer, 8), 0);
}

TEST_F(V24Test, ReadBytesTakesWhatWaitsWithoutWaiting)
{
    PtyPair far;
    ASSERT_TRUE(far.IsOpen());
    MapPorts("COM5=" + far.Path());
    CV24 link(&store);
    ASSERT_TRUE(link.OpenPort("COM5")); // threads held: nobody else reads
    ASSERT_EQ(link.ConfigurePort(115200, 8, 'N', "1"), 1);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(link.ReadBytes(buffer, 8), 0);
    far.Send({1, 2, 3});
    int got = 0;
    // Bytes need a moment to cross the pty and ReadBytes does not wait, so the test polls for up
    // to about one second.
    for (int i = 0; i < 200 && got == 0; ++i) {
        // Asks for two of the three bytes; the third must stay behind for the next read.
        got = link.ReadBytes(buffer, 2);
        if (got == 0)
            std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(got, 2);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(link.ReadBytes(buffer, 8), 1);
    EXPECT_EQ(buffer[0], 3);
}

TEST_F(V24Test, LoopTestsAreNumbered)
{
    PtyPair far;
    ASSERT_TRUE(far.IsOpen());
    MapPorts("COM5=" + far.Path());
    CV24 link(&store);
    // With running threads the send thread would take the telegrams before PopSendTelegram could.
    ASSERT_TRUE(link.OpenPort("COM5")); // held: the telegrams stay queued
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(link.SendLoopTest(0, 0), 1);
    // The queue gives them back in the order sent. Byte 8 is the command and byte 9 the number,
    // which starts at 1 for a new link and rises by one per call.
    for (int expected = 1; expected <= 3; ++expected) {
        TelegramPtr telegram;
        ASSERT_TRUE(link.PopSendTelegram(telegram));
        EXPECT_EQ(telegram->GetType(), kTelegramTypeLinkCommand);
        EXPECT_EQ(telegram->GetLength(), kTelegramHeaderLength + 2);
        EXPECT_EQ(telegram->GetByte(8), kLinkCommandLoopBack);
        EXPECT_EQ(telegram->GetByte(9), expected);
    }
}

} // namespace
