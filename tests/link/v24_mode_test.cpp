/*
 * Checks the conversions between serial mode texts, V24LineSettings records and termios records,
 * all in memory and without a device. The parser tests start from a preset record, which shows
 * both what a partial text leaves alone and that a refused text changes nothing. The termios tests
 * write settings into a deliberately cooked record and read them back.
 */
#include "link/v24_mode.h"

#include <gtest/gtest.h>

#include <cstring>

#include <termios.h>

namespace {

// Argument-dependent lookup from inside gtest's templates does not find an operator in an unnamed
// namespace, so the tests compare inside EXPECT_TRUE rather than with EXPECT_EQ.
bool operator==(const V24LineSettings& a, const V24LineSettings& b)
{
    return a.baudRate == b.baudRate && a.dataBits == b.dataBits && a.parity == b.parity && a.stopBits == b.stopBits;
}

TEST(V24ModeTest, TheModeTextOfTheFourValues)
{
    EXPECT_EQ(BuildV24ModeText(19200, 8, 'N', "1"), "baud=19200 parity=N data=8 stop=1");
    EXPECT_EQ(BuildV24ModeText(115200, 7, 'E', "1.5"), "baud=115200 parity=E data=7 stop=1.5");
}

struct ModeCase {
    const char* text;
    bool valid;
    V24LineSettings result; // when valid
};

TEST(V24ModeTest, ModeTexts)
{
    // Stop bits are held as an index: 0 is "1", 1 is "1.5" and 2 is "2".
    const V24LineSettings start{1200, 6, 'O', 2};
    const ModeCase cases[] = {
        {"baud=19200 parity=N data=8 stop=1", true, {19200, 8, 'N', 0}},
        {"BAUD=9600  Parity=e\tDATA=7 stop=1.5", true, {9600, 7, 'E', 1}},
        {"stop=2 data=5 parity=s baud=4000000", true, {4000000, 5, 'S', 2}},
        {"parity=m", true, {1200, 6, 'M', 2}}, // the rest stays
        {"", true, start},
        {"baud=14400 parity=N data=8 stop=1", false, {}}, // no such device speed
        {"baud=0 parity=N data=8 stop=1", false, {}},
        {"baud=-9600", false, {}},
        {"baud=9600x", false, {}},
        {"baud=99999999999", false, {}},
        {"parity=X", false, {}},
        {"parity=NN", false, {}},
        {"data=4", false, {}},
        {"data=9", false, {}},
        {"stop=3", false, {}},
        {"stop=1.50", false, {}},
        {"baud=9600 baud=19200", false, {}},
        {"xon=on", false, {}},
        {"baud", false, {}},
        {"=9600", false, {}},
        {"baud=", false, {}},
    };
    for (const auto& c : cases) {
        V24LineSettings settings = start;
        EXPECT_EQ(ParseV24ModeText(c.text, settings), c.valid) << c.text;
        // Parsing is all or nothing: "baud=9600 baud=19200" fails at the repeated key, and the
        // baud rate is still 1200 although the first value was good.
        EXPECT_TRUE(settings == (c.valid ? c.result : start)) << c.text;
    }
    // A NUL inside the text is a character like any other, not its end.
    V24LineSettings settings = start;
    // The explicit length of 16 keeps the NUL in the view; without it the text would end as a
    // valid "parity=N".
    EXPECT_FALSE(ParseV24ModeText(std::string_view("parity=N\0 data=8", 16), settings));
}

TEST(V24ModeTest, WriteMultiplierPerBaudRate)
{
    // The expected values follow 19200 divided by the baud rate, with 1 as the floor: 1200 gives
    // 16, 115200 gives 1. Zero and negative rates also give 1.
    const std::pair<int, std::uint32_t> cases[] = {
        {115200, 1}, {38400, 1}, {19200, 1}, {9600, 2}, {4800, 4}, {1200, 16}, {300, 64}, {0, 1}, {-5, 1},
    };
    for (const auto& [baud, multiplier] : cases)
        EXPECT_EQ(V24WriteMultiplierMs(baud), multiplier) << baud;

    const V24Timeouts timeouts = V24TimeoutsFor(9600);
    EXPECT_EQ(timeouts.readInterval, 0xFFFFFFFFu);
    EXPECT_EQ(timeouts.readTotalMultiplier, 0u);
    EXPECT_EQ(timeouts.readTotalConstant, 1000u);
    EXPECT_EQ(timeouts.writeTotalConstant, 10u);
    EXPECT_EQ(timeouts.writeTotalMultiplier, 2u);
}

// A terminal record as a fresh terminal has it: cooked, echoing, with flow control.
termios CookedRecord()
{
    // Sets the flags the raw mode has to clear and leaves out CLOCAL and CREAD, which it has to
    // set, so the checks cannot pass on an untouched record.
    termios t{};
    t.c_iflag = ICRNL | IXON | IXOFF | INPCK | ISTRIP;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ECHO | ICANON | ISIG | IEXTEN | ECHOE;
    t.c_cflag = CS7 | PARENB | CRTSCTS | HUPCL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    return t;
}

TEST(V24ModeTest, LineSettingsMakeARawTerminalWithoutFlowControl)
{
    const V24LineSettings cases[] = {
        {115200, 8, 'N', 0}, {9600, 7, 'E', 2}, {1200, 5, 'O', 1}, {57600, 8, 'M', 0}, {38400, 6, 'S', 2},
    };
    for (const auto& settings : cases) {
        termios t = CookedRecord();
        ASSERT_TRUE(ApplyV24LineSettings(t, settings)) << settings.baudRate;
        EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | INPCK | ISTRIP), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        // With VMIN and VTIME both 0, a read returns at once with whatever is waiting, even
        // nothing.
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
        V24LineSettings expected = settings;
        expected.stopBits = settings.stopBits == 0 ? 0 : 2; // 1.5 is the two-stop-bit setting
        EXPECT_TRUE(ReadV24LineSettings(t) == expected) << settings.baudRate;
    }

    termios t = CookedRecord();
    const termios before = t;
    // The refusal must come before the first change to the record, hence the comparison of its
    // whole memory.
    EXPECT_FALSE(ApplyV24LineSettings(t, {14400, 8, 'N', 0}));
    EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
}

} // namespace
