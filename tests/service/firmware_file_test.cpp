// The firmware file as the download reads it, the names around it and the
// watchdog of a transfer that stopped moving.
#include "service/firmware_file.h"
#include "service/firmware_unit_caption.h"
#include "service/transfer_watchdog.h"

#include "support/temp_dir.h"

#include "platform/pc_file.h"
#include "support/hostile_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class FirmwareFileTest : public ::testing::Test {
protected:
    // Binary mode keeps the bytes as given, and the temporary stream is closed before the path is
    // returned, so the loader sees the whole file. Writing the same name again replaces the
    // earlier content.
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        auto path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    testsupport::TempDir temp;
    const std::filesystem::path& folder = temp.Path();
};

TEST_F(FirmwareFileTest, TheTypeByteDecidesWhetherTheFileIsFirmware)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // In these cases a first byte of 0x10 is what lets a file through. The row with 0x10 in second
    // place shows that the position counts, and the short rows show that a right first byte is not
    // enough below three bytes.
    const Case cases[] = {
        {{0x10, 0x00, 0x32, 0x01}, ""},
        {{0x11, 0x00, 0x32, 0x01}, "Invalid file type"},
        {{0x00, 0x00, 0x32}, "Invalid file type"},
        {{0xFF, 0x10, 0x32}, "Invalid file type"},
        // Shorter than the three bytes the checks read: refused, nothing read past the end.
        {{0x10, 0x00}, "Invalid file type"},
        {{0x10}, "Invalid file type"},
        {{}, "Invalid file type"},
    };
    for (const Case& c : cases) {
        const FirmwareLoad load = LoadFirmwareFile(Write("qx4.ssw", c.bytes));
        EXPECT_EQ(load.error, c.error) << c.bytes.size();
        // Error and image exclude each other: an image is there exactly when the error text is
        // empty.
        EXPECT_EQ(load.image.has_value(), std::string(c.error).empty());
    }
}

TEST_F(FirmwareFileTest, ByteTwoNamesTheHardwareAndTheWholeFileIsKept)
{
    for (const std::uint8_t hardware : {49, 50, 54, 57}) {
        // Byte 1 keeps the filler 0xA5 and the file still loads, so that byte is not checked. The
        // different last byte marks the end of the data, and the mixed-case "fw.SsW" shows that
        // the extension's case does not matter.
        std::vector<std::uint8_t> bytes(70000, 0xA5); // more than two read blocks
        bytes[0] = 0x10;
        bytes[2] = hardware;
        bytes.back() = 0x5A;
        const FirmwareLoad load = LoadFirmwareFile(Write("fw.SsW", bytes));
        ASSERT_TRUE(load.image) << load.error;
        EXPECT_EQ(load.image->hardwareType, hardware);
        EXPECT_EQ(load.image->bytes, bytes);
    }
}

TEST_F(FirmwareFileTest, ExtensionAndOpenAreCheckedFirst)
{
    // The content is valid firmware, so the refusal can come from the extension alone.
    EXPECT_EQ(LoadFirmwareFile(Write("qx4.bin", {0x10, 0, 50})).error, "File extension has to be SSW");
    EXPECT_EQ(LoadFirmwareFile(Write("qx4", {0x10, 0, 50})).error, "File extension has to be SSW");
    EXPECT_EQ(LoadFirmwareFile(folder / "missing.ssw").error, "Can't open file");
    // The folder's name passes the extension check, so the refusal has to come from the step that
    // opens it.
    std::filesystem::create_directory(folder / "folder.ssw");
    EXPECT_EQ(LoadFirmwareFile(folder / "folder.ssw").error, "Can't open file");
}

// A pipe never blocks the window, and neither /dev/zero nor a huge sparse file
// becomes an image in memory: each is refused with the file's name.
TEST_F(FirmwareFileTest, PipeDeviceAndOversizedFileAreRefusedWithoutBeingRead)
{
    // One byte over the limit is the smallest size that has to be refused.
    for (const auto& file : testsupport::MakeHostileFiles(folder, ".SSW", platform::kFirmwareFile.maxBytes + 1)) {
        SCOPED_TRACE(file.kind);
        // The lambda holds its own copy of the path, so the load does not depend on the loop's
        // variable. The bound turns a load that blocks, as on a pipe without a writer, into a
        // failed test instead of a hanging one.
        const auto load = testsupport::ReturnsWithinBound([path = file.path] { return LoadFirmwareFile(path); });
        ASSERT_TRUE(load) << "the load did not come back";
        EXPECT_FALSE(load->image);
        EXPECT_NE(load->error.find("The firmware file \"" + file.path.string() + "\""), std::string::npos)
            << load->error;
    }
}

TEST(FirmwareNames, TheUnitFileNameIsTheNameUpToItsVersion)
{
    // The name ends at "_V" or "_v", or else at the dot, and is then put in capitals between "C:"
    // and ".SSW". Other underscores belong to the name: "a_b_V1.ssw" gives A_B. If nothing is
    // left, QX4 is used.
    const std::pair<const char*, const char*> cases[] = {
        {"qx4isdn_V2_425.ssw", "C:QX4ISDN.SSW"},
        {"/opt/fw/qx4_v2_421.ssw", "C:QX4.SSW"},
        {"C:\\fw\\Qx1plus_V3_001.SSW", "C:QX1PLUS.SSW"},
        {"/opt/fw/qx7.ssw", "C:QX7.SSW"},
        {"/opt/fw/firmware", "C:QX4.SSW"},    // no "_V", "_v" or "."
        {"/opt/fw.d/firmware", "C:QX4.SSW"},  // the only "." is in a folder
        {"/opt/fw/_V2_425.ssw", "C:QX4.SSW"}, // nothing before the version
        {"/opt/fw/.ssw", "C:QX4.SSW"},
        {"a_b_V1.ssw", "C:A_B.SSW"},
    };
    for (const auto& [path, unitName] : cases)
        EXPECT_EQ(FirmwareUnitFileName(path), unitName) << path;
}

TEST(FirmwareNames, TheTypedNameFollowsTheConnectedUnitsHardware)
{
    struct Case {
        const char* name;
        bool connected;
        std::uint32_t hardware;
        const char* mapped;
    };
    // Hardware 54 turns qx4 into qx4isdn and 50 turns it back, in small letters. A unit that is
    // not connected leaves the name alone, as does a name that already fits. With 56, the ".old"
    // after "qx7.ssw" is dropped.
    const Case cases[] = {
        {"/p/qx4.ssw", true, 54, "/p/qx4isdn.ssw"},     {"/p/QX4ISDN.SSW", true, 50, "/p/qx4.ssw"},
        {"/p/qx4isdn.ssw", true, 54, "/p/qx4isdn.ssw"}, {"/p/qx4.ssw", false, 54, "/p/qx4.ssw"},
        {"/p/qx7.ssw.old", true, 56, "/p/qx7.ssw"},     {"/p/qx4.ssw", true, 49, "/p/qx4.ssw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapFirmwareFileToHardware(c.name, c.connected, c.hardware), c.mapped) << c.name;
    // "qx4.ssw" typed for an ISDN unit: the program folder's ISDN firmware, written as C:QX4ISDN.SSW.
    const std::string path = MapFirmwareFileToHardware(ResolveFirmwarePath("qx4.ssw", "/opt/prog"), true, 54);
    EXPECT_EQ(path, "/opt/prog/qx4isdn.ssw");
    EXPECT_EQ(FirmwareUnitFileName(path), "C:QX4ISDN.SSW");
    EXPECT_EQ(ResolveFirmwarePath("QX4ISDN.SSW", "/opt/prog"), "/opt/prog/QX4ISDN.SSW");
    EXPECT_EQ(ResolveFirmwarePath("/tmp/qx4.ssw", "/opt/prog"), "/tmp/qx4.ssw");
}

TEST(FirmwareStamp, DateAndTimeWordsOfTheLastWrite)
{
    struct Case {
        int year, month, day, hour, minute, second;
        std::uint32_t date, time;
    };
    // Each word packs three bytes, the date as day, month, year and the time as hour, minute,
    // second. 13 December 2026 is 0x0D, 0x0C, 0x1A. The year is taken modulo 100, so 1999 gives
    // 0x63 and 2105 gives 0x05.
    const Case cases[] = {
        {2026, 12, 13, 1, 18, 7, 0x0D0C1A, 0x011207},
        {2000, 1, 1, 0, 0, 0, 0x010100, 0x000000},
        {1999, 12, 31, 23, 59, 59, 0x1F0C63, 0x173B3B},
        {2105, 6, 30, 12, 0, 1, 0x1E0605, 0x0C0001},
    };
    for (const Case& c : cases) {
        std::tm local{};
        // std::tm counts years from 1900 and months from 0, unlike the table.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        EXPECT_EQ(FirmwareStampOf(local), (FirmwareFileStamp{c.date, c.time})) << c.year;
    }
    // A time that cannot be converted: 0 in each byte of the date, 255 in each of the time.
    EXPECT_EQ(FirmwareStampOf(std::nullopt), (FirmwareFileStamp{0, 0xFFFFFF}));
}

TEST(TransferWatchdogTest, TenSecondsWithoutProgressExpire)
{
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The clock reads now by reference, so adding to it moves the watchdog's time without any
    // waiting.
    TransferWatchdog watchdog([&] { return now; });
    EXPECT_FALSE(watchdog.IsExpired()) << "not armed";
    watchdog.Arm();
    now += std::chrono::milliseconds(9999);
    EXPECT_FALSE(watchdog.IsExpired());
    // After the next step 19998 ms have passed since Arm but 9999 since Feed, so the watchdog must
    // not have expired. One more millisecond makes it exactly 10000, which already counts as
    // expired.
    watchdog.Feed(); // progress starts the time again
    now += std::chrono::milliseconds(9999);
    EXPECT_FALSE(watchdog.IsExpired());
    now += std::chrono::milliseconds(1);
    EXPECT_TRUE(watchdog.IsExpired());
    // Disarming also ends an expiry that was already reached.
    watchdog.Disarm();
    EXPECT_FALSE(watchdog.IsExpired());
}

TEST(FirmwareUnitTree, HyphensBecomeLevelsWithoutEmptyOnes)
{
    EXPECT_EQ(FirmwareTreePath("Studio-Desk 1"), "Studio::Desk 1");
    EXPECT_EQ(FirmwareTreePath("A--B"), "A::B");
    EXPECT_EQ(FirmwareTreePath("A---B"), "A::B");
    // Levels split at the double colon. The single colons in "01 : x : QX4 SIM" are part of the
    // name, and a leading hyphen gives no empty first level.
    EXPECT_EQ(FirmwareTreeLevels("Studio::Desk 1"), (std::vector<std::string>{"Studio", "Desk 1"}));
    EXPECT_EQ(FirmwareTreeLevels(FirmwareTreePath("-Unit")), (std::vector<std::string>{"Unit"}));
    EXPECT_EQ(FirmwareTreeLevels("01 : x : QX4 SIM"), (std::vector<std::string>{"01 : x : QX4 SIM"}));
}

} // namespace
