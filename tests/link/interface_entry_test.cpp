// The named links of the control-interface list and the values the link
// settings dialogs show and give back, without their windows.
#include "link/control_interface_list.h"
#include "link/interface_entry.h"
#include "link/link_dialog_values.h"

#include "app/profile_storage.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(InterfaceEntryTest, EntriesAreBuiltAndSplit)
{
    // The device prefix in front of COM12 is left out of the entry; parsing puts it back, as COM11
    // shows below.
    EXPECT_EQ(FormatRs232InterfaceEntry("Studio", "\\\\.\\COM12", 115200), "Studio|RS232: COM12; 115200 Baud");
    EXPECT_EQ(FormatTcpIpInterfaceEntry("Desk", "eth0", "10.0.0.5", 4001), "Desk|TCPIP: 10.0.0.5; 4001; eth0");
    // An empty adapter drops its field, while an empty address keeps its place, so the port stays
    // second.
    EXPECT_EQ(FormatUdpInterfaceEntry("Name", "", "", 10000), "Name|UDP: ; 10000");

    struct Case {
        const char* entry;
        const char* name;
        const char* parameters;
        // 1 for RS232, 3 for TCPIP, 4 for UDP, -1 for the entries without a bar.
        int type;
    };
    const Case cases[] = {
        {"Studio|RS232: COM3; 38400 Baud", "Studio", " COM3; 38400 Baud", 1},
        {"|UDP: 10.0.0.6; 10000", "", " 10.0.0.6; 10000", 4},
        {"Desk|TCPIP: 10.0.0.5; 4001", "Desk", " 10.0.0.5; 4001", 3},
        {"Both|UDP: RS232; 1", "Both", " RS232; 1", 1}, // RS232 is looked for first
        {": odd", "", "", -1},
        {"no bar", "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(GetInterfaceEntryName(c.entry), c.name);
        EXPECT_EQ(GetInterfaceEntryParameters(c.entry), c.parameters);
        EXPECT_EQ(GetInterfaceEntryType(c.entry), c.type);
    }

    // Starts non-empty so that the empty name checked below must come from the parser.
    std::string name = "x";
    IpParameter ip;
    ASSERT_TRUE(ParseIpInterfaceEntry("|UDP: 10.0.0.6; 4000; eth1", name, ip));
    EXPECT_EQ(name, "");
    EXPECT_EQ(ip.address, "10.0.0.6");
    EXPECT_EQ(ip.port, 4000);
    EXPECT_EQ(ip.adapter, "eth1");
    Rs232Parameter serial;
    ASSERT_TRUE(ParseRs232InterfaceEntry("Studio|RS232: COM11; 115200 Baud", name, serial));
    EXPECT_EQ(name, "Studio");
    EXPECT_EQ(serial.port, "\\\\.\\COM11");
    EXPECT_EQ(serial.baudRate, 115200);
    // This entry lacks the bar, the next one the colon; neither is accepted.
    EXPECT_FALSE(ParseRs232InterfaceEntry("Studio RS232: COM3; 9600", name, serial));
    EXPECT_FALSE(ParseIpInterfaceEntry("Desk|UDP 10.0.0.6", name, ip));
}

class InterfaceListStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        // A fatal failure in SetUp keeps the test body from running on a store that did not load.
        ASSERT_TRUE(store.Load(true));
    }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
};

TEST_F(InterfaceListStorageTest, EmptyValuesAreDroppedAndTheOldKeysCleared)
{
    const std::string section = "Interfaces\\CtrlIfaceList";
    // The count covers keys 0 to 2, but key 1 is not written. Loading skips the gap, so C moves
    // from key 2 to index 1.
    store.SetInt(section, "Entries", 3);
    store.SetString(section, "0", "A|UDP: 10.0.0.1; 10000");
    store.SetString(section, "2", "C|RS232: COM3; 9600 Baud");
    const std::vector<std::string> entries = LoadInterfaceList(kInterfaceListSection, &store);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], "C|RS232: COM3; 9600 Baud");

    ASSERT_TRUE(SaveInterfaceList(kInterfaceListSection, entries, &store));
    EXPECT_EQ(store.GetInt(section, "Entries", 0), 2);
    EXPECT_EQ(store.GetString(section, "1", ""), "C|RS232: COM3; 9600 Baud");
    // Saving two entries over three blanks the leftover key 2: it reads as empty, neither as the
    // old C entry nor as the default given here.
    EXPECT_EQ(store.GetString(section, "2", "gone?"), "");
    // The search takes a part of the entry's text and gives the index of the match, or -1.
    EXPECT_EQ(FindInterfaceEntry(entries, "|RS232: COM3"), 1);
    EXPECT_EQ(FindInterfaceEntry(entries, "|TCPIP:"), -1);

    // A damaged count neither hangs the reading nor invents entries.
    store.SetInt(section, "Entries", 2000000000);
    EXPECT_EQ(LoadInterfaceList(kInterfaceListSection, &store).size(), 2u);
}

TEST(LinkDialogValuesTest, SerialModes)
{
    const std::pair<int, int> cases[] = {{9600, 0}, {19200, 1}, {38400, 2}, {57600, 3}, {115200, 4}, {4800, 1}};
    for (const auto& [baud, mode] : cases)
        EXPECT_EQ(V24ModeForBaudRate(baud), mode) << baud;
    // The trip is lossy: 4800 has no mode of its own, takes mode 1 and comes back as 19200, the
    // rate that the invalid modes 7 and -1 give too.
    EXPECT_EQ(BaudRateForV24Mode(V24ModeForBaudRate(4800)), 19200);
    EXPECT_EQ(BaudRateForV24Mode(7), 19200);
    EXPECT_EQ(BaudRateForV24Mode(-1), 19200);
}

TEST(LinkDialogValuesTest, AddressEntryBytes)
{
    struct Case {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20"}, {"unit-a", "0.0.0.0"},   {".1.2.3", "0.0.0.0"}, {"10.0.0.", "10.0.0.0"},
        {"300.1.1.1", "44.1.1.1"},        {"10..1.2", "10.0.0.0"}, {"", "0.0.0.0"},       {"1.2", "1.0.0.0"},
        {"x.y.z.w", "0.0.0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressTextFromBytes(AddressBytesFromText(c.text)), c.bytes) << c.text;
}

TEST(LinkDialogValuesTest, AdapterChoice)
{
    EXPECT_EQ(AdapterChoiceFromSetting("   "), "<Default>");
    EXPECT_EQ(AdapterChoiceFromSetting(" eth0 "), "eth0");
    // A blank setting comes back empty, not as the three blanks it started with.
    EXPECT_EQ(AdapterSettingFromChoice(AdapterChoiceFromSetting("   ")), "");
    // Lower case here against the "<Default>" shown above: the comparison ignores case.
    EXPECT_EQ(AdapterSettingFromChoice("<default>"), "");
    EXPECT_EQ(AdapterSettingFromChoice("eth0 / 10.0.0.5"), "eth0 / 10.0.0.5");
}

TEST(LinkDialogValuesTest, RowsRoundTripThroughTheSettingsDialogValues)
{
    struct Case {
        int type;
        const char* parameter;
    };
    const Case cases[] = {
        {kListInterfaceRs232, "COM11; 115200 Baud"},
        {kListInterfaceUdp, "10.0.0.6; 10000"},
        {kListInterfaceTcp, "10.0.0.5; 4001; eth0 / 10.0.0.9"},
    };
    for (const Case& c : cases) {
        const InterfaceLinkValues values = LinkValuesFromRow(c.type, c.parameter);
        // The text must survive unchanged, including an adapter field that itself holds a slash
        // and an address.
        EXPECT_EQ(ParameterTextFromLinkValues(values), c.parameter);
    }
    EXPECT_EQ(LinkValuesFromRow(kListInterfaceRs232, "COM11; 115200 Baud").serial.port, "\\\\.\\COM11");
    EXPECT_EQ(ParameterTextFromLinkValues(LinkValuesFromRow(kListInterfaceUnused, " ")), "");

    ControlInterfaceList list;
    list.Edit(0, kListInterfaceTcp, "127.0.0.1; 4000");
    list.Edit(17, kListInterfaceUdp, "10.0.0.6; 10000");
    // Just the edited slots are listed, by index; the untouched ones between 0 and 17 do not
    // appear.
    EXPECT_EQ(list.ChangedSlots(), (std::vector<int>{0, 17}));
}

} // namespace
