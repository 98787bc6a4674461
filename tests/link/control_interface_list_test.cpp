// The control-interface list without its dialog: parameter texts, the rows read
// from and written to the settings, and the *.ifl file.
#include "link/control_interface_file.h"
#include "link/control_interface_list.h"
#include "link/control_interface_parameter.h"

#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "platform/file_io.h"
#include "platform/pc_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ControlInterfaceParameterTest, Rs232TextsShowAndParse)
{
    struct Case {
        const char* text;
        bool ok;
        const char* port;
        int baud;
    };
    // The text needs a port name and a semicolon; without either it is refused and the defaults
    // COM1 and 38400 stand. A baud rate that is no number does not refuse the text: "COM2; fast"
    // takes the port and keeps 38400.
    const Case cases[] = {
        {"COM11; 115200 Baud", true, "\\\\.\\COM11", 115200},
        {"COM9; 9600 Baud", true, "COM9", 9600},
        {" COM3 ;19200", true, "COM3", 19200},
        {"/dev/ttyUSB0; 57600 Baud", true, "/dev/ttyUSB0", 57600},
        {"COM2; fast", true, "COM2", 38400},
        {"COM2", false, "COM1", 38400},
        {"; 9600", false, "COM1", 38400},
        {" \t; 9600", false, "COM1", 38400},
        {"", false, "COM1", 38400},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so that a refused text shows the default values and not those of the
        // row before.
        Rs232Parameter parsed;
        EXPECT_EQ(ParseRs232Parameter(c.text, parsed), c.ok) << c.text;
        EXPECT_EQ(parsed.port, c.port) << c.text;
        EXPECT_EQ(parsed.baudRate, c.baud) << c.text;
    }
    EXPECT_EQ(FormatRs232Parameter("\\\\.\\COM11", 115200), "COM11; 115200 Baud");
    EXPECT_EQ(FormatRs232Parameter("COM3", 38400), "COM3; 38400 Baud");
    // Read back, the text is trimmed: written from a port after a space, it must name the same port.
    EXPECT_EQ(FormatRs232Parameter(" \\\\.\\COM11", 115200), "COM11; 115200 Baud");
    // Prefixes and spaces are stripped in turn until neither is left: prefix, space, prefix, then
    // COM11.
    EXPECT_EQ(FormatRs232Parameter("\\\\.\\ \\\\.\\COM11", 115200), "COM11; 115200 Baud");
}

TEST(ControlInterfaceParameterTest, IpTextsShowAndParse)
{
    struct Case {
        const char* text;
        bool ok;
        const char* address;
        int port;
        const char* adapter;
    };
    // Address, port and adapter, of which the last two may be missing: the port is then 10000 and
    // the adapter empty. A port that is no number is accepted as -1, while a fourth field refuses
    // the whole text and leaves the defaults.
    const Case cases[] = {
        {"10.0.0.5; 4000; eth0", true, "10.0.0.5", 4000, "eth0"},
        {"10.0.0.5; 4000", true, "10.0.0.5", 4000, ""},
        {" unit-a ", true, "unit-a", 10000, ""},
        {"10.0.0.5; x", true, "10.0.0.5", -1, ""},
        {"a;1;b;c", false, "127.0.0.1", 10000, ""},
    };
    for (const Case& c : cases) {
        IpParameter parsed;
        EXPECT_EQ(ParseIpParameter(c.text, parsed), c.ok) << c.text;
        EXPECT_EQ(parsed.address, c.address) << c.text;
        EXPECT_EQ(parsed.port, c.port) << c.text;
        EXPECT_EQ(parsed.adapter, c.adapter) << c.text;
    }
    // An empty adapter drops its separator too, so the text has two fields and parses back to the
    // same values.
    EXPECT_EQ(FormatIpParameter("10.0.0.5", 4000, ""), "10.0.0.5; 4000");
    EXPECT_EQ(FormatIpParameter("10.0.0.5", 4000, "eth0"), "10.0.0.5; 4000; eth0");
}

// Starts each test with a store of its own in a temporary folder, where slots are set up by
// writing the settings directly.
class ControlInterfaceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        ASSERT_TRUE(store.Load(true));
    }

    // Writes just the two values that mark a slot as used and give its type. Whatever else a test
    // does not set is then filled from defaults.
    void UseSlot(int slot, int type)
    {
        store.SetInt(InterfaceSection(slot), "Used", 1);
        store.SetInt(InterfaceSection(slot), "InterfaceType", type);
    }

    // Comes before the store, so the folder is still there when the store is destroyed.
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
};

TEST_F(ControlInterfaceSettingsTest, FillShowsEachKindOfSlot)
{
    UseSlot(0, 1);
    store.SetString("Interfaces\\0\\RS232", "Port", "\\\\.\\COM11");
    store.SetInt("Interfaces\\0\\RS232", "BaudRate", 115200);
    UseSlot(1, 2);
    UseSlot(2, 3);
    store.SetString("Interfaces\\2\\TCPIP", "Address", "10.0.0.5");
    store.SetInt("Interfaces\\2\\TCPIP", "RemotePort", 4001);
    UseSlot(3, 4);
    store.SetString("Interfaces\\3\\UDP", "Address", "10.0.0.6");
    store.SetString("Interfaces\\3\\UDP", "Adapter", "eth1");

    ControlInterfaceList list;
    // The callback tells which slots have an open link. Slot 0 alone is open, so the other used
    // slots that the list can show get the status "error".
    list.Fill(store, [](int slot) { return slot == 0; });

    struct Expected {
        int type;
        const char* typeText;
        const char* status;
        const char* parameter;
    };
    // Slot 1 has type 2, which the list cannot show, and appears as "?" with type -1. Slot 2 has
    // no adapter, so its text ends after the port; slot 3 has no stored port and shows 10000. Slot
    // 4 is unused and shows single spaces.
    const Expected expected[] = {
        {1, "RS232", "open", "COM11; 115200 Baud"},
        {-1, "?", "?", ""},
        {3, "TCP/IP", "error", "10.0.0.5; 4001"},
        {4, "UDP", "error", "10.0.0.6; 10000; eth1"},
        {-1, " ", " ", ""},
    };
    for (int row = 0; row < 5; ++row) {
        const Expected& e = expected[row];
        EXPECT_EQ(list.Row(row).type, e.type) << row;
        EXPECT_EQ(list.Row(row).typeText, e.typeText) << row;
        EXPECT_EQ(list.Row(row).status, e.status) << row;
        EXPECT_EQ(list.Row(row).parameter, e.parameter) << row;
    }
    // Filling from the settings does not count as an edit, so confirming the list right away has
    // nothing to write.
    EXPECT_FALSE(list.AnyChanged());
}

TEST_F(ControlInterfaceSettingsTest, OkWritesOnlyTheRowsTheOperatorChanged)
{
    UseSlot(1, 2); // ISDN: the list cannot show it
    store.SetString("Interfaces\\1\\CAPI", "Controller", "1");
    UseSlot(2, 3);
    store.SetString("Interfaces\\2\\TCPIP", "Address", "10.0.0.5");
    store.SetInt("Interfaces\\2\\TCPIP", "RemotePort", 4001);
    store.SetInt("Interfaces\\2\\TCPIP", "Timeout", 7); // a value the list knows nothing of

    ControlInterfaceList list;
    // No callback is given here; the test looks at what is written, not at the open status.
    list.Fill(store, {});
    // Returns true because the row differs from what it held; that is also what marks it for
    // writing.
    ASSERT_TRUE(list.Edit(4, kListInterfaceRs232, "COM11; 115200 Baud"));
    EXPECT_FALSE(list.Edit(4, kListInterfaceRs232, "COM11; 115200 Baud")); // no change the second time
    SettingsSaver saver(&store, {});
    // Goes through the rows marked as changed, here row 4 alone. The ISDN slot shows why: written
    // back from its "?" row, it would lose its type 2.
    ASSERT_TRUE(list.ApplyToSettings(store, saver));

    EXPECT_EQ(store.GetInt("Interfaces\\1", "Used", 0), 1);
    EXPECT_EQ(store.GetInt("Interfaces\\1", "InterfaceType", 0), 2);
    EXPECT_EQ(store.GetInt("Interfaces\\2", "InterfaceType", 0), 3);
    EXPECT_EQ(store.GetInt("Interfaces\\2\\TCPIP", "RemotePort", 0), 4001);
    // A value that the parameter text does not carry survives, since its row was not edited.
    EXPECT_EQ(store.GetInt("Interfaces\\2\\TCPIP", "Timeout", 0), 7);
    // Untouched unused slots stay without values.
    EXPECT_EQ(store.GetInt("Interfaces\\0", "InterfaceType", 99), 99);

    EXPECT_EQ(store.GetInt("Interfaces\\4", "Used", 0), 1);
    EXPECT_EQ(store.GetInt("Interfaces\\4", "InterfaceType", 0), 1);
    // Stored in the form needed to open the port, not in the form the operator typed.
    EXPECT_EQ(store.GetString("Interfaces\\4\\RS232", "Port", ""), "\\\\.\\COM11");
    EXPECT_EQ(store.GetInt("Interfaces\\4\\RS232", "BaudRate", 0), 115200);
    // Data bits and parity are not part of the text; writing a new RS232 row sets them to 8 and
    // 'N'.
    EXPECT_EQ(store.GetInt("Interfaces\\4\\RS232", "DataBits", 0), 8);
    EXPECT_EQ(store.GetInt("Interfaces\\4\\RS232", "Parity", 0), 'N');

    // Reloaded from disk: every value was saved.
    CProfileStorage reloaded;
    // The test never saves the store itself, so a value found here was put on disk by
    // ApplyToSettings.
    reloaded.SetLocation((folders.Root() / "settings.dat").string(), 0);
    ASSERT_TRUE(reloaded.Load(true));
    EXPECT_EQ(reloaded.GetInt("Interfaces\\4", "InterfaceType", 0), 1);
}

// Moving and removing change rows in memory first; the settings follow when the list is applied,
// for the emptied slots as well as the filled ones.
TEST_F(ControlInterfaceSettingsTest, RemovingAndMovingWriteTheRowsTheyTouch)
{
    UseSlot(0, 4);
    store.SetString("Interfaces\\0\\UDP", "Address", "10.0.0.6");
    UseSlot(5, 1);
    ControlInterfaceList list;
    list.Fill(store, {});

    // Row 1 is unused, so there is nothing to remove.
    EXPECT_FALSE(list.CanRemove(1));
    // Exchanges rows 0 and 1. The UDP entry is now in row 1, and row 0 takes over the unused one,
    // which counts as a modification too.
    ASSERT_TRUE(list.MoveDown(0));
    EXPECT_EQ(list.Row(1).type, kListInterfaceUdp);
    EXPECT_EQ(list.Row(0).status, "modified");
    EXPECT_FALSE(list.CanMoveUp(0));
    // Row 29 is the last of the 30, as row 0 is the first, so neither can move further out.
    EXPECT_FALSE(list.CanMoveDown(29));
    ASSERT_TRUE(list.Remove(5));
    SettingsSaver saver(&store, {});
    ASSERT_TRUE(list.ApplyToSettings(store, saver));

    // The default is 1, so the 0 must have been stored: an emptied slot is written as unused and
    // not just left alone.
    EXPECT_EQ(store.GetInt("Interfaces\\0", "Used", 1), 0);
    EXPECT_EQ(store.GetInt("Interfaces\\0", "InterfaceType", 0), -1);
    EXPECT_EQ(store.GetInt("Interfaces\\1", "InterfaceType", 0), 4);
    EXPECT_EQ(store.GetString("Interfaces\\1\\UDP", "Address", ""), "10.0.0.6");
    // Slot 0 had no stored port. Its text showed the default 10000, and moving the row makes that
    // an explicit value in the new slot.
    EXPECT_EQ(store.GetInt("Interfaces\\1\\UDP", "RemotePort", 0), 10000);
    EXPECT_EQ(store.GetInt("Interfaces\\5", "Used", 1), 0);
}

// Turns each line feed into a carriage return and line feed, so expected texts can be written with
// plain "\n". The input must not contain carriage returns already, or they would be doubled.
std::string Crlf(std::string text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

TEST(ControlInterfaceFileTest, WritesEveryRowInItsForm)
{
    ControlInterfaceList list;
    // Rows count from 0 and the slots in the file from 1: row 0 becomes line " 1" and row 10
    // becomes "11".
    list.Edit(0, kListInterfaceTcp, "10.0.0.5; 4001; eth0");
    list.Edit(2, kListInterfaceUdp, "10.0.0.6; 10000");
    list.Edit(10, kListInterfaceRs232, "COM11; 115200 Baud");
    list.Edit(11, kListInterfaceRs232, "COM3; 9600 Baud");
    const std::string bytes = WriteControlInterfaceFile(list);

    // Slot numbers are right-aligned to two places and fields are separated by tabs. The adapter
    // field is written even when empty, which leaves a tab at the end of the UDP line, and an
    // unused slot is a single dash.
    std::string expected = "Riredovo:0\n"
                           " 1\tTCPIP\t10.0.0.5\t4001\teth0\n"
                           " 2\t-\n"
                           " 3\tUDP\t10.0.0.6\t10000\t\n";
    // Slots 4 to 10 are unused; those below 10 get a leading space to keep two places.
    for (int slot = 4; slot <= 10; ++slot)
        expected += (slot < 10 ? " " : "") + std::to_string(slot) + "\t-\n";
    expected += "11\tRS232\t\\\\.\\COM11\t115200\n"
                "12\tRS232\tCOM3\t9600\n";
    for (int slot = 13; slot <= 30; ++slot)
        expected += std::to_string(slot) + "\t-\n";
    // An empty line closes the file after slot 30.
    expected += "\n";
    EXPECT_EQ(bytes, Crlf(expected));
}

TEST(ControlInterfaceFileTest, ReadingGivesBackWhatWasWritten)
{
    ControlInterfaceList written;
    written.Edit(0, kListInterfaceTcp, "10.0.0.5; 4001; eth0");
    written.Edit(2, kListInterfaceUdp, "10.0.0.6; 10000");
    written.Edit(10, kListInterfaceRs232, "COM11; 115200 Baud");
    // Writes and reads in memory, without touching the disk.
    const std::optional<ControlInterfaceFile> file = ReadControlInterfaceFile(WriteControlInterfaceFile(written));
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->skipped.empty());

    ControlInterfaceList read;
    LoadControlInterfaceFile(read, *file);
    for (int row = 0; row < read.RowCount(); ++row) {
        EXPECT_EQ(read.Row(row).type, written.Row(row).type) << row;
        // Rows that were not edited are compared with a single space, the text that loading gives
        // an unused row.
        EXPECT_EQ(read.Row(row).parameter, row == 0 || row == 2 || row == 10 ? written.Row(row).parameter : " ")
            << row;
        // Loading marks every row as changed, the unused ones too, so applying the list replaces
        // all slots and not just those the file fills.
        EXPECT_TRUE(read.Row(row).changed) << row;
        EXPECT_EQ(read.Row(row).status, "modified") << row;
    }
}

TEST(ControlInterfaceFileTest, OnlyTheExactHeaderIsAccepted)
{
    // Each text differs from the header in one point: nothing at all, another digit, the case of a
    // letter, a space before or after, or the missing ":0".
    const char* refused[] = {"", "Riredovo:1\n", "riredovo:0\n", " Riredovo:0\n", "Riredovo:0 \n", "Riredovo\n"};
    for (const char* text : refused)
        EXPECT_FALSE(ReadControlInterfaceFile(text).has_value()) << text;
    // The header alone is a complete file; neither a line end nor any slot lines are required.
    EXPECT_TRUE(ReadControlInterfaceFile("Riredovo:0").has_value());
    EXPECT_TRUE(ReadControlInterfaceFile("Riredovo:0\r\n").has_value());
}

TEST(ControlInterfaceFileTest, ALineOfTheWrongSlotLeavesItsRowUnusedAndIsReported)
{
    const std::string text = "Riredovo:0\r\n"
                             " 1\tUDP\t10.0.0.6\t4000\t\r\n"
                             "\r\n"
                             " 7\tRS232\tCOM3\t9600\r\n" // the line of slot 2
                             " 3\tTCPIP\t10.0.0.5\t4001\teth0\r\n"
                             "x\tRS232\tCOM4\t9600\r\n"; // the line of slot 4
    const std::optional<ControlInterfaceFile> file = ReadControlInterfaceFile(text);
    ASSERT_TRUE(file.has_value());
    // Skipping a line still uses up its slot. That is why the line after the first skipped one is
    // taken for slot 3 and the "x" line is measured against slot 4.
    ASSERT_EQ(file->skipped.size(), 2u);
    EXPECT_EQ(file->skipped[0].lineNumber, 4);
    EXPECT_EQ(file->skipped[0].expectedSlot, 2);
    EXPECT_EQ(file->skipped[1].lineNumber, 6);
    EXPECT_EQ(file->skipped[1].expectedSlot, 4);
    EXPECT_EQ(SkippedLinesText(file->skipped),
              "Line 4 was skipped: it is not the line of slot 2.\nLine 6 was skipped: it is not the line of slot 4.");

    ControlInterfaceList list;
    LoadControlInterfaceFile(list, *file);
    EXPECT_EQ(list.Row(0).type, kListInterfaceUdp);
    // Row 1 is slot 2. The RS232 values of the skipped line go neither here nor into slot 7, which
    // that line named.
    EXPECT_EQ(list.Row(1).type, kListInterfaceUnused);
    EXPECT_EQ(list.Row(1).parameter, " ");
    EXPECT_EQ(list.Row(2).type, kListInterfaceTcp);
    EXPECT_EQ(list.Row(2).parameter, "10.0.0.5; 4001; eth0");
    EXPECT_EQ(list.Row(3).type, kListInterfaceUnused);
}

// Values no link can use are not taken: the slot stays unused and the line is
// reported with the reason. Text that is no number keeps the defaults.
TEST(ControlInterfaceFileTest, ALineWithValuesNoLinkCanUseLeavesItsRowUnusedAndSaysWhy)
{
    using namespace std::string_literals;
    // One character more than the 255 that are allowed.
    const std::string longName(256, 'A');
    // Far beyond any integer type, so the range check must cope with a number that cannot be
    // converted.
    const std::string longNumber(1'000'000, '9');
    struct Case {
        std::string line;
        std::string fault; // empty: taken
    };
    // Both ends of the ranges are covered: 0 and 65536 are refused as ports and 65535 is taken,
    // and a baud rate of 4000000 is still taken. An overlong number is quoted by its first 20
    // characters, a minus sign included, followed by an ellipsis. The "s" suffix keeps the texts
    // with a zero byte whole; as plain literals they would end at that byte.
    const Case cases[] = {
        {"\tRS232\tCOM3\t-5", "the baud rate -5 is not between 1 and 4000000"},
        {"\tRS232\tCOM3\t0", "the baud rate 0 is not between 1 and 4000000"},
        {"\tRS232\t" + longName + "\t9600", "the port name is longer than 255 characters"},
        {"\tRS232\t  \t9600", "the port name is empty"},
        {"\tRS232\tCOM3\t4000000", ""},
        {"\tRS232\tCOM3\tfast", ""}, // 38400, as a parameter text without a number
        {"\tUDP\t\t4000\t", "the address is empty"},
        {"\tTCPIP\t10.0.0.5\t99999999999999999999\t", "the port 99999999999999999999 is not between 1 and 65535"},
        {"\tTCPIP\t10.0.0.5\t65536\t", "the port 65536 is not between 1 and 65535"},
        // Of a long number only its start is quoted.
        {"\tTCPIP\t10.0.0.5\t" + longNumber + "\t", "the port 99999999999999999999\u2026 is not between 1 and 65535"},
        {"\tRS232\tCOM3\t-" + longNumber, "the baud rate -9999999999999999999\u2026 is not between 1 and 4000000"},
        {"\tTCPIP\t10.0.0.5\t0\t", "the port 0 is not between 1 and 65535"},
        {"\tUDP\t10.0.0.5\t65535\t", ""},
        {"\tUDP\t10.0\0.0.5\t4000\t"s, "the address holds a control character or a ';'"},
        {"\tUDP\t10.0.0.5;7\t4000\t", "the address holds a control character or a ';'"},
        {"\tUDP\t10.0.0.5\t4000\teth\0"s, "the adapter holds a control character or a ';'"},
        {"\tTCPIP\t" + longName + "\t4000\t", "the address is longer than 255 characters"},
        {"\tTCPIP\t10.0.0.5\t4000\t" + longName, "the adapter is longer than 255 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<ControlInterfaceFile> file = ReadControlInterfaceFile("Riredovo:0\r\n 1" + c.line + "\r\n");
        ASSERT_TRUE(file.has_value());
        ControlInterfaceList list;
        LoadControlInterfaceFile(list, *file);
        // A line without a fault must be taken, even where a field fell back to its default as the
        // baud rate "fast" does.
        if (c.fault.empty()) {
            EXPECT_TRUE(file->skipped.empty());
            EXPECT_NE(list.Row(0).type, kListInterfaceUnused);
        } else {
            // The reason takes the place of the wrong-slot text, so the operator sees which value
            // to correct.
            EXPECT_EQ(SkippedLinesText(file->skipped), "Line 2 was skipped: " + c.fault + ".");
            EXPECT_EQ(list.Row(0).type, kListInterfaceUnused);
            EXPECT_EQ(list.Row(0).parameter, " ");
        }
    }
}

// A list as large as the reader takes, every line refused for its longest
// field: the message of all of them stays a screenful.
TEST(ControlInterfaceFileTest, TheLongestMessageOfAFullListStaysShort)
{
    std::string bytes = "Riredovo:0\r\n";
    // Shares the permitted size evenly among the rows. The 1000 bytes held back cover the header,
    // slot numbers, fixed fields and line ends, and the assertion below checks that they suffice.
    const std::string number((platform::kControlInterfaceListFile.maxBytes - 1000) / kControlInterfaceRows, '9');
    // Even slots get an overlong UDP port and odd ones an overlong baud rate, so both number
    // messages are part of the total.
    for (int slot = 1; slot <= kControlInterfaceRows; ++slot)
        bytes += std::to_string(slot) + (slot % 2 == 0 ? "\tUDP\t10.0.0.1\t" : "\tRS232\tCOM1\t") + number + "\r\n";
    ASSERT_LE(bytes.size(), platform::kControlInterfaceListFile.maxBytes);
    const std::optional<ControlInterfaceFile> file = ReadControlInterfaceFile(bytes);
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->skipped.size(), static_cast<std::size_t>(kControlInterfaceRows));
    // Fewer than 100 characters for each row on average, which holds because long numbers are
    // quoted in part and not in full.
    EXPECT_LT(SkippedLinesText(file->skipped).size(), static_cast<std::size_t>(kControlInterfaceRows) * 100);
}

TEST(ControlInterfaceFileTest, SavingReplacesTheFileWhole)
{
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "units.ifl";
    // The file exists beforehand, so the save has to replace content and not merely create a file.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old content"));
    ControlInterfaceList list;
    list.Edit(0, kListInterfaceUdp, "10.0.0.6; 4000");
    ASSERT_TRUE(SaveControlInterfaceFile(path, list));
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(path, bytes), platform::ReadStatus::Ok);
    // Comparing all bytes shows that nothing of the old content is left before, between or after
    // the new lines.
    EXPECT_EQ(bytes, WriteControlInterfaceFile(list));
    // A folder that does not exist: nothing written, false.
    EXPECT_FALSE(SaveControlInterfaceFile(dir.Path() / "missing" / "units.ifl", list));
}

} // namespace
