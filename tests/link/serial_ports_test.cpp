#include "link/serial_ports.h"

#include "link/serial_port_names.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The index of the first entry that begins with the text, as the port
// combo box's prefix search picks it; -1 for none.
int FirstWithPrefix(const std::vector<std::string>& entries, const std::string& prefix)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].starts_with(prefix))
            return static_cast<int>(i);
    }
    return -1;
}

TEST(SerialPortsTest, SortingKeepsDescriptionsWithTheirNumbersAndEqualNumbersInOrder)
{
    std::vector<unsigned> numbers{12, 3, 101, 3, 1};
    std::vector<std::string> descriptions{"twelve", "three a", "usb", "three b", "one"};
    SortPortList(numbers, descriptions);
    EXPECT_EQ(numbers, (std::vector<unsigned>{1, 3, 3, 12, 101}));
    EXPECT_EQ(descriptions, (std::vector<std::string>{"one", "three a", "three b", "twelve", "usb"}));
}

TEST(SerialPortsTest, DevicesGetTheirComNumbersAndTheTableAddsItsPorts)
{
    testsupport::ScopedEnv table(kSerialPortTableVariable, "COM7=/dev/pts/3;COM101=/dev/pts/4");
    const std::vector<SerialDevice> devices{
        {"/dev/ttyUSB0", "FT232R USB UART"}, // COM101, which the table moved: left out
        {"/dev/ttyS11", "ttyS11"},
        {"/dev/rfcomm0", "Bluetooth"}, // no number
        {"/dev/ttyS0", ""},
    };
    std::vector<unsigned> numbers;
    std::vector<std::string> descriptions;
    NumberSerialDevices(devices, numbers, descriptions);
    EXPECT_EQ(numbers, (std::vector<unsigned>{12, 1, 7, 101}));
    EXPECT_EQ(descriptions, (std::vector<std::string>{"ttyS11", "", "/dev/pts/3", "/dev/pts/4"}));
}

TEST(SerialPortsTest, TheListIsSortedByNumber)
{
    // COM12 before COM3 in the table; the list has COM3 first.
    testsupport::ScopedEnv table(kSerialPortTableVariable, "COM12=/dev/pts/71;COM3=/dev/pts/70");
    std::vector<unsigned> numbers;
    std::vector<std::string> descriptions;
    EnumerateSerialPorts(numbers, descriptions);
    ASSERT_EQ(numbers.size(), descriptions.size());
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    const auto three = std::find(numbers.begin(), numbers.end(), 3u);
    const auto twelve = std::find(numbers.begin(), numbers.end(), 12u);
    ASSERT_NE(three, numbers.end());
    ASSERT_NE(twelve, numbers.end());
    EXPECT_LT(three, twelve);
    EXPECT_EQ(descriptions[static_cast<std::size_t>(three - numbers.begin())], "/dev/pts/70");
}

TEST(SerialPortsTest, EntriesAndPortNamesConvertBothWays)
{
    EXPECT_EQ(FormatPortEntry(3, "Communications Port"), "COM3 (Communications Port)");
    EXPECT_EQ(FormatPortEntry(12, ""), "COM12 ()");

    const std::pair<const char*, const char*> fromDisplay[] = {
        {"COM3 (Communications Port)", "COM3"},
        {"COM12 (USB Serial)", "\\\\.\\COM12"},
        {"COM9(x)", "COM9"},
        {"com5", "COM5"},
        {"\\\\.\\COM12", "\\\\.\\COM12"},
        {"myalias", "MYALIAS"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, // device names are case-sensitive
        {"", ""},
    };
    for (const auto& [text, name] : fromDisplay)
        EXPECT_EQ(PortNameFromDisplay(text), name) << text;

    const std::pair<const char*, const char*> toDisplay[] = {
        {"COM1", "COM1 "},  {"\\\\.\\COM12", "COM12 "},       {"com5", "COM5 "},
        {"alias", "alias"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& [name, text] : toDisplay)
        EXPECT_EQ(DisplayFromPortName(name), text) << name;
}

TEST(SerialPortsTest, StoredPortsSelectTheirOwnEntries)
{
    const std::vector<std::string> entries{FormatPortEntry(1, "a"), FormatPortEntry(10, "b"), FormatPortEntry(12, "c")};
    // COM1 selects COM1, not COM10.
    EXPECT_EQ(FirstWithPrefix(entries, DisplayFromPortName("COM1")), 0);
    // The device form of COM12 selects COM12 and comes back unchanged.
    const int twelve = FirstWithPrefix(entries, DisplayFromPortName("\\\\.\\COM12"));
    ASSERT_EQ(twelve, 2);
    EXPECT_EQ(PortNameFromDisplay(entries[2]), "\\\\.\\COM12");
    // A port that is not listed matches nothing and stays as typed.
    EXPECT_EQ(FirstWithPrefix(entries, DisplayFromPortName("COM4")), -1);
}

} // namespace
