// What the system monitor's right-hand blocks show without the window: jitter,
// IP audio streams, client cells, connected PCs, the configuration holder and
// the counter reset time.
#include "service/system_monitor_blocks.h"
#include "service/system_monitor_values.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that turn raw unit values into the texts, names and visibility of the
// monitor's right-hand blocks. Each test passes plain numbers in and compares the returned view or
// string, so no unit or window is needed. Zero plays a part throughout: as a line selection, a
// port, an address or a holder it stands for nothing there, and the expected texts are then empty
// or generic.
TEST(SystemMonitorBlocks, JitterOnlyForVoipAndOnlyWithALineChosen)
{
    struct Case {
        bool voip;
        std::uint32_t selection;
        bool shown;
        const char* current;
        const char* maximum;
    };
    for (const Case& c :
         {Case{true, 2, true, "12 msec", "40 msec"}, Case{true, 0, true, "", ""}, Case{false, 2, false, "", ""}}) {
        const JitterView view = MakeJitterView(c.voip, c.selection, 12, 40);
        EXPECT_EQ(view.shown, c.shown) << c.voip << c.selection;
        EXPECT_EQ(view.current, c.current) << c.voip << c.selection;
        EXPECT_EQ(view.maximum, c.maximum) << c.voip << c.selection;
    }
}

TEST(SystemMonitorBlocks, IpStreamsAreNamedAfterTheirStationOrThemselves)
{
    IpStreamFacts facts;
    facts.ports = {5004, 0, 5008, 5010, 5012, 5014};
    // Station 1's PRE TALK, none, a dynamic PRE TALK, station 10's PRE TALK,
    // ON AIR 1 (no station), and a code from the unit beyond every table.
    facts.audioLines = {16, 0xFF, 27, 25, 3, 200};
    // Bits 0 and 2 are set, so streams 1 and 3 light green. Stream 4 has a port but no activity
    // bit and stays off.
    facts.activity = 0b000101;
    const auto views = MakeIpStreamViews(facts);
    const char* names[] = {"Keypad 1", "IP Stream 2", "IP Stream 3", "PC 8", "IP Stream 5", "IP Stream 6"};
    for (std::size_t n = 0; n < views.size(); ++n)
        EXPECT_EQ(views[n].name, names[n]) << n;
    EXPECT_TRUE(views[0].used);
    EXPECT_FALSE(views[1].used);
    EXPECT_EQ(views[0].ledImage, kMonitorLedGreen);
    EXPECT_EQ(views[2].ledImage, kMonitorLedGreen);
    EXPECT_EQ(views[3].ledImage, kMonitorLedOff);
    facts.operationMode = 3; // two studios: the stations are named by studio
    EXPECT_EQ(MakeIpStreamViews(facts)[0].name, "Studio 1/Keypad");
}

TEST(SystemMonitorBlocks, ClientCellsAndWhenTheirBlockShows)
{
    // The highest byte comes first: C0 A8 01 0A reads 192.168.1.10.
    EXPECT_EQ(FormatClientCell(2, 0xC0A8010Au), "2: 192.168.1.10");
    EXPECT_EQ(FormatClientCell(1, 0), "");

    const std::array<std::uint16_t, 2> none{};
    // Only the second entry is set, so looking at the first alone would miss it.
    const std::array<std::uint16_t, 2> port{0, 9000};
    const std::array<std::uint32_t, 2> nobody{};
    const std::array<std::uint32_t, 2> client{0, 0x0A000001u};
    EXPECT_FALSE(ClientBlockShown(false, port, nobody));
    EXPECT_FALSE(ClientBlockShown(true, none, nobody)) << "on, but nothing configured";
    EXPECT_TRUE(ClientBlockShown(true, port, nobody));
    EXPECT_TRUE(ClientBlockShown(false, none, client)) << "a connected client always shows";
}

TEST(SystemMonitorBlocks, ConnectedPcsAndTheConfigurationHolder)
{
    struct Case {
        int pc;
        std::uint32_t address;
        int mode;
        const char* label;
        const char* text;
    };
    // In mode 3 the PCs are counted per studio, so PC 3 becomes PC 1 of studio 2. Address 0
    // empties the label as well as the text.
    for (const Case& c : {Case{1, 0x0A000005u, 0, "PC 1:", "10.0.0.5"},
                          Case{3, 0x0A000006u, 3, "Studio 2/PC 1:", "10.0.0.6"}, Case{2, 0, 0, "", ""}}) {
        const ConnectedPcView view = MakeConnectedPcView(c.pc, c.address, c.mode);
        EXPECT_EQ(view.label, c.label) << c.pc;
        EXPECT_EQ(view.address, c.text) << c.pc;
    }
    EXPECT_EQ(ConfigurationHolderText(0, 0), "");
    EXPECT_EQ(ConfigurationHolderText(4, 0), "Configuration dialog open at PC 2");
    // A holder that matches no PC still gets a line, with a question mark; only 0 gives no text.
    EXPECT_EQ(ConfigurationHolderText(0xFFFFFFFFu, 0), "Configuration dialog open at ?");
    EXPECT_EQ(CounterResetText("-"), "Last Counter Reset: -");
}

} // namespace
