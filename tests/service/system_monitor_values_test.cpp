// What the system monitor shows without its window: title, DSP load, LAN 1
// link and rates, and the alarm row rules.
#include "registers/info_types.h"
#include "service/system_monitor_values.h"

#include <gtest/gtest.h>

namespace {

// Checks how raw status words, rates and configuration facts become the monitor's texts, LED
// images and alarm row states. The link tests combine the status bits below with a speed code and
// inspect the view built from them. The alarm tests fill an AlarmRowFacts and change single fields
// between checks, so those checks depend on their order.
constexpr std::uint32_t kValid = 1u << 22;
constexpr std::uint32_t kUp = kEthernetLinkUp;
constexpr std::uint32_t kAuto = kEthernetAutonegotiation;

// Moves a speed code into its field of the status word. The code is not masked, so one too wide
// would spill into the neighbouring bits.
constexpr std::uint32_t Speed(std::uint32_t code)
{
    return code << kEthernetSpeedShift;
}

TEST(SystemMonitorValues, TitleNamesTheUnitUnlessItHasNoName)
{
    EXPECT_EQ(SystemMonitorTitle("Studio 3"), "System Monitor - Studio 3");
    EXPECT_EQ(SystemMonitorTitle(""), "System Monitor");
}

TEST(SystemMonitorValues, DspLoadAtOrAboveFullShowsOverloadInsteadOfAStaleValue)
{
    struct Case {
        std::uint32_t tenths;
        const char* text;
        bool overload;
    };
    // The load comes in tenths of a percent and is cut, not rounded: 235 shows 23 and 999 still
    // shows 99. The last value lies beyond the signed 32-bit range, where a signed comparison
    // would see a negative load.
    for (const Case& c : {Case{0, "  0 %", false}, Case{235, " 23 %", false}, Case{999, " 99 %", false},
                          Case{1000, "Overload", true}, Case{4'000'000'000u, "Overload", true}}) {
        const DspLoadText shown = FormatDspLoad(c.tenths);
        EXPECT_EQ(shown.text, c.text) << c.tenths;
        EXPECT_EQ(shown.overload, c.overload) << c.tenths;
    }
    EXPECT_EQ(FormatTemperature(41), " 41 °C");
    // The temperature travels as unsigned, so -5 arrives as 4294967291 and has to be read as
    // signed again.
    EXPECT_EQ(FormatTemperature(static_cast<std::uint32_t>(-5)), " -5 °C");
}

TEST(SystemMonitorValues, RatesOfALinkThatIsUp)
{
    struct Case {
        std::uint32_t rate;
        const char* text;
    };
    // The steps are decimal: 999 stays in Bit/s and 1000 is the first kBit/s value. The largest
    // 32-bit rate, 4294.967 MBit/s, is rounded to 4295.0 and stays in MBit/s.
    for (const Case& c : {Case{0, "0 Bit/s"}, Case{999, "999 Bit/s"}, Case{1000, "1.0 kBit/s"},
                          Case{1'500'000, "1.5 MBit/s"}, Case{4'294'967'295u, "4295.0 MBit/s"}}) {
        const LanLinkView view = MakeLanLinkView(kUp | kValid | kAuto | Speed(6), false, c.rate, c.rate);
        EXPECT_EQ(view.transmit, c.text) << c.rate;
        EXPECT_EQ(view.receive, c.text) << c.rate;
    }
}

TEST(SystemMonitorValues, LinkLedAndSpeed)
{
    struct Case {
        std::uint32_t status;
        bool insufficientEthernet;
        int led;
        const char* speed;
    };
    // Up and valid together give a colour: green for code 6, red for the same code when the
    // Ethernet is insufficient, orange for the other codes here. Just one of the two gives the
    // invalid image, neither gives off. The speed text needs the link up but not the valid bit,
    // and code 3 has no text.
    const Case cases[] = {
        {kUp | kValid | kAuto | Speed(6), false, kMonitorLedGreen, "100 MBit/s, full"},
        {kUp | kValid | kAuto | Speed(6), true, kMonitorLedRed, "100 MBit/s, full"},
        {kUp | kValid | kAuto | Speed(5), false, kMonitorLedOrange, "10 MBit/s, full"},
        {kUp | kValid | Speed(2), false, kMonitorLedOrange, "100 MBit/s, half, No Autoneg."},
        {kUp | kAuto | Speed(1), false, kMonitorLedInvalid, "10 MBit/s, half"},
        {kUp | kValid | kAuto | Speed(3), false, kMonitorLedOrange, ""},
        {kValid | Speed(6), false, kMonitorLedInvalid, ""},
        {Speed(6), false, kMonitorLedOff, ""},
    };
    for (const Case& c : cases) {
        // The rates are not zero, but even zero would show as "0 Bit/s"; an empty text therefore
        // means no link.
        const LanLinkView view = MakeLanLinkView(c.status, c.insufficientEthernet, 5000, 5000);
        EXPECT_EQ(view.ledImage, c.led) << std::hex << c.status;
        EXPECT_EQ(view.speed, c.speed) << std::hex << c.status;
        // Without link there are no rates to show.
        EXPECT_EQ(view.transmit.empty(), (c.status & kUp) == 0);
    }
}

TEST(SystemMonitorValues, AlarmRowsFollowTheConfiguration)
{
    AlarmRowFacts potsWithoutLan;
    potsWithoutLan.lineInterface = 1;
    AlarmRowFacts voip;
    voip.lineInterface = 6;
    voip.lanInterfaces = 1;
    voip.aesClockSource = 1;
    voip.dhdConfig = 1;

    EXPECT_FALSE(SystemMonitorAlarmRow(10, potsWithoutLan).enabled);
    EXPECT_EQ(SystemMonitorAlarmRow(10, potsWithoutLan).markedEnabled, false);
    EXPECT_TRUE(SystemMonitorAlarmRow(10, voip).enabled);
    EXPECT_FALSE(SystemMonitorAlarmRow(11, voip).enabled) << "one LAN interface";
    EXPECT_FALSE(SystemMonitorAlarmRow(37, potsWithoutLan).enabled);
    EXPECT_TRUE(SystemMonitorAlarmRow(37, voip).enabled);
    EXPECT_FALSE(SystemMonitorAlarmRow(39, potsWithoutLan).shown);
    EXPECT_TRUE(SystemMonitorAlarmRow(39, voip).shown);
    // Bit 16 hides row 39 but leaves it enabled, so shown and enabled are separate answers.
    voip.ipFlags = 1u << 16;
    EXPECT_FALSE(SystemMonitorAlarmRow(39, voip).shown);
    EXPECT_TRUE(SystemMonitorAlarmRow(39, voip).enabled);
    EXPECT_EQ(SystemMonitorAlarmRow(46, potsWithoutLan).markedEnabled, false);
    EXPECT_EQ(SystemMonitorAlarmRow(46, voip).markedEnabled, true);
    EXPECT_EQ(SystemMonitorAlarmRow(45, voip).markedEnabled, true);
    EXPECT_TRUE(SystemMonitorAlarmRow(4, potsWithoutLan).enabled);
}

TEST(SystemMonitorValues, AesInputAlarmIsRedOnlyWhenItCounts)
{
    AlarmRowFacts facts;
    facts.lineInterface = 6;
    EXPECT_EQ(AesInputAlarmImage(0, facts, true, true), kMonitorLedOrange) << "input not in use";
    facts.aesLineTypes[1] = 3; // a line on input 1, not monitored
    EXPECT_EQ(AesInputAlarmImage(0, facts, true, false), kMonitorLedRed);
    // Bit 1 goes with entry 1 of aesLineTypes. The same alarm that was red above now drops to
    // orange.
    facts.aesMonitoring = 0b10; // now monitored by the unit itself
    EXPECT_EQ(AesInputAlarmImage(0, facts, true, false), kMonitorLedOrange);
    facts.aesClockSource = 2; // clocked from AES/EBU: format errors count
    // The monitoring bit is still set; the red comes from the last argument, which counts now that
    // the clock source is 2.
    EXPECT_EQ(AesInputAlarmImage(0, facts, false, true), kMonitorLedRed);
    facts.lineInterface = 0; // not on an ISDN unit
    EXPECT_EQ(AesInputAlarmImage(0, facts, false, true), kMonitorLedOrange);
    AlarmRowFacts analogue;
    analogue.firstAnalogLine = 3; // the first analogue line lies on input 2
    analogue.aesClockSource = 1;
    analogue.lineInterface = 6;
    EXPECT_EQ(AesInputAlarmImage(1, analogue, false, true), kMonitorLedRed);
    // Same facts, other input: only the one carrying the analogue line turns red.
    EXPECT_EQ(AesInputAlarmImage(0, analogue, false, true), kMonitorLedOrange);
}

} // namespace
