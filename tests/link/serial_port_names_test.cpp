/*
 * Checks the mapping between COM names, their numbers and Linux device paths, in both directions.
 * A name is first parsed to a number; the number then leads to a path through the table in the
 * environment or, without an entry there, through fixed blocks of device names. Each test that
 * maps paths sets the table variable for its own scope, so the machine's environment cannot change
 * the results.
 */
#include "link/serial_port_names.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ComNameCase {
    const char* name;
    std::optional<unsigned> number;
};

TEST(SerialPortNamesTest, ComNamesInEveryStoredForm)
{
    // Case, outer blanks and the device prefix do not matter, but the digits must follow COM
    // directly and run to the end. Numbers go from 1 to 65535; 0 and 65536 are refused.
    const ComNameCase cases[] = {
        {"COM3", 3u},
        {"\\\\.\\COM12", 12u},
        {"com5", 5u},
        {" COM7 ", 7u},
        {"\\\\.\\com255", 255u},
        {"COM65535", 65535u},
        {"COM0", std::nullopt},
        {"COM", std::nullopt},
        {"COM1a", std::nullopt},
        {"COM 1", std::nullopt},
        {"COM-1", std::nullopt},
        {"LPT1", std::nullopt},
        {"COM65536", std::nullopt},
        {"\\\\.\\", std::nullopt},
        {"", std::nullopt},
        {"/dev/ttyS0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseComPortNumber(c.name), c.number) << c.name;
}

struct PathCase {
    const char* name;
    const char* path;
};

TEST(SerialPortNamesTest, ComNumbersLeadToTheirDeviceBlocks)
{
    testsupport::ScopedEnv noTable(kSerialPortTableVariable, "");
    // Blocks start at COM1, COM101, COM201 and COM301, and each counts its devices from 0: COM150
    // is 150 - 101 = 49, so ttyUSB49. A device path passes through unchanged, while other names
    // give an empty path.
    const PathCase cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"\\\\.\\COM12", "/dev/ttyS11"},
        {"COM100", "/dev/ttyS99"},
        {"COM101", "/dev/ttyUSB0"},
        {"\\\\.\\COM150", "/dev/ttyUSB49"},
        {"COM201", "/dev/ttyACM0"},
        {"COM301", "/dev/ttyAMA0"},
        {"COM401", ""},
        {"/dev/ttyXR0", "/dev/ttyXR0"},
        {"ALIAS", ""},
        {"<none>", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialDevicePath(std::string_view(c.name)), c.path) << c.name;
}

TEST(SerialPortNamesTest, TheEnvironmentTableWinsOverTheBlocks)
{
    // Blanks around names and paths are dropped. An entry without "=", without a name or with a
    // relative path is passed over and does not disturb its neighbours.
    testsupport::ScopedEnv table(
        kSerialPortTableVariable,
        "COM3=/dev/pts/9; \\\\.\\COM12 = /dev/ttyUSB4 ;junk;COM5=relative;=/x;COM3=/dev/pts/10");
    EXPECT_EQ(SerialDevicePath(std::string_view("COM3")), "/dev/pts/10"); // the later entry
    EXPECT_EQ(SerialDevicePath(std::string_view("\\\\.\\COM12")), "/dev/ttyUSB4");
    EXPECT_EQ(SerialDevicePath(std::string_view("COM12")), "/dev/ttyUSB4");
    EXPECT_EQ(SerialDevicePath(std::string_view("COM5")), "/dev/ttyS4"); // a relative path is no entry

    // Device to number: the table first, then the blocks; a device whose block
    // number the table moved elsewhere has none.
    EXPECT_EQ(SerialPortNumberForDevice("/dev/pts/10"), 3u);
    EXPECT_EQ(SerialPortNumberForDevice("/dev/ttyUSB4"), 12u);
    // Its block number would be 3, but COM3 now leads to /dev/pts/10. Returning 3 would name a
    // port that opens another device.
    EXPECT_EQ(SerialPortNumberForDevice("/dev/ttyS2"), std::nullopt);
    // The later COM3 entry replaced this one.
    EXPECT_EQ(SerialPortNumberForDevice("/dev/pts/9"), std::nullopt);
}

TEST(SerialPortNamesTest, DevicesOutsideTheBlocksHaveNoNumber)
{
    testsupport::ScopedEnv noTable(kSerialPortTableVariable, "");
    EXPECT_EQ(SerialPortNumberForDevice("/dev/ttyS0"), 1u);
    // The reverse of the block rule: 101 + 7 = 108.
    EXPECT_EQ(SerialPortNumberForDevice("/dev/ttyUSB7"), 108u);
    EXPECT_EQ(SerialPortNumberForDevice("/dev/ttyACM1"), 202u);
    // Only the exact spelling counts, so a leading zero, a missing number, trailing text or a
    // missing /dev/ gives none. ttyUSB100 would come to 201, which belongs to ttyACM0.
    for (const char* path : {"/dev/ttyS01", "/dev/ttyUSB100", "/dev/ttyS", "/dev/rfcomm0", "/dev/ttyS1x", "ttyS0"})
        EXPECT_EQ(SerialPortNumberForDevice(path), std::nullopt) << path;
}

} // namespace
