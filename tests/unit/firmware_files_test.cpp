/*
 * Checks how firmware versions are read from file names, which limits apply to a hardware type,
 * and which file is chosen from a folder. The three build on each other: the type gives a name
 * part and limits, the file name gives a version, and the highest version within the limits wins.
 * The fixture keeps version.ini and the firmware files in two separate folders, so a test can set
 * limits and candidates independently.
 */
#include "unit/firmware_files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace {

namespace fs = std::filesystem;

class FirmwareFilesTest : public ::testing::Test {
protected:
    FirmwareFilesTest() : programDir("QX4_PROGRAM_DIR", program.Path().string())
    {
        fs::create_directories(firmware.Path());
    }

    // Replaces the whole file, so limits from an earlier call do not linger.
    void WriteVersionIni(const std::string& text) { std::ofstream(program.Path() / "version.ini") << text; }
    void CreateFiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            std::ofstream(firmware.Path() / name) << "firmware";
    }
    std::string Folder() const { return firmware.Path().string(); }

    testsupport::TempDir program;
    testsupport::TempDir firmware;
    testsupport::ScopedEnv programDir;
};

TEST(FirmwareFileVersion, ReadsMajorUnderscoreMinor)
{
    // The version is major * 1000 + minor, so "2_425" gives 2425 and "+3_-1" gives 3000 - 1. Text
    // after the minor number is ignored. The last entry wraps to 0 in 32 bits, which is still a
    // version and not a failed read.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"2_425.ssw", 2425u},
        {"2_425b.ssw", 2425u},
        {" 2_ 425", 2425u}, // blanks before each number, as "%d" skips them
        {"+3_-1", 2999u},   // signs are read; the sum wraps unsigned
        {"2 _425", std::nullopt},
        {"2_", std::nullopt},
        {"_425", std::nullopt},
        {"2.425", std::nullopt},
        {"", std::nullopt},
        {"2147483648_1", std::nullopt}, // does not fit an int
        {"2_2147483648", std::nullopt},
        {"-2147483648_0", static_cast<std::uint32_t>(0x80000000u) * 1000u},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(ReadFirmwareFileVersion(text), version) << '"' << text << '"';
}

TEST_F(FirmwareFilesTest, VersionLimitsDefaultWithoutFile)
{
    int minimum = -1;
    int maximum = -1;
    EXPECT_TRUE(ReadFirmwareVersionLimits(50, minimum, maximum));
    EXPECT_EQ(minimum, 2420);
    EXPECT_EQ(maximum, 2429);

    for (const std::uint32_t type : {0u, 49u, 51u, 53u, 56u, 57u}) {
        // The -1 shows that a type without limits leaves both outputs untouched.
        minimum = maximum = -1;
        EXPECT_FALSE(ReadFirmwareVersionLimits(type, minimum, maximum)) << type;
        EXPECT_EQ(minimum, -1);
        EXPECT_EQ(maximum, -1);
    }
}

TEST_F(FirmwareFilesTest, VersionLimitsFromVersionIniPerTypeName)
{
    // Keys match in any letter case, and each limit falls back on its own: ISDN has no min line
    // here.
    WriteVersionIni("[Version]\n"
                    "ROVAN QX4 POTS min=2421\n"
                    "rovan qx4 pots MAX=2450\n"
                    "ROVAN QX4 ISDN max=2500\n");
    int minimum = 0;
    int maximum = 0;
    EXPECT_TRUE(ReadFirmwareVersionLimits(50, minimum, maximum));
    EXPECT_EQ(minimum, 2421);
    EXPECT_EQ(maximum, 2450);
    // Both variables still hold the values for type 50, so 2420 shows that the default is really
    // written.
    EXPECT_TRUE(ReadFirmwareVersionLimits(54, minimum, maximum));
    EXPECT_EQ(minimum, 2420);
    EXPECT_EQ(maximum, 2500);
}

TEST_F(FirmwareFilesTest, NewestFileWithinLimitsWithMixedCaseNames)
{
    // Of the names for type 54, 2419 and 2430 are outside the limits, one has the wrong extension
    // and one lacks a minor number. That leaves 2421 and 2425.
    CreateFiles({"qx4isdn_V2_421.ssw", "QX4ISDN_v2_425.SSW", "qx4isdn_V2_430.ssw", "qx4_V2_428.ssw",
                 "Qx4IsDn_V2_419.Ssw", "qx4isdn_V2_426.bin", "qx4isdn_V2.ssw", "notes.txt"});
    // Its version, 2427, would beat 2425 if folders were not skipped.
    fs::create_directories(firmware.Path() / "qx4isdn_V2_427.ssw"); // a folder, not a file

    std::string path;
    int version = 0;
    EXPECT_TRUE(FindFirmwareFile(54, Folder(), path, version));
    EXPECT_EQ(version, 2425);
    EXPECT_EQ(path, (firmware.Path() / "QX4ISDN_v2_425.SSW").string());

    // Type 50 looks for "qx4_v" only, which the ISDN names do not hold.
    path.clear();
    // Trailing slashes on the folder do not show up in the returned path.
    EXPECT_TRUE(FindFirmwareFile(50, Folder() + "///", path, version));
    EXPECT_EQ(version, 2428);
    EXPECT_EQ(path, (firmware.Path() / "qx4_V2_428.ssw").string());
}

TEST_F(FirmwareFilesTest, LimitsAreInclusiveAndEqualVersionsKeepTheFirst)
{
    WriteVersionIni("[Version]\nROVAN QX4 POTS min=2425\nROVAN QX4 POTS max=2430\n");
    // Two names read as 2425 and the one without the "b" is kept, although it is created second.
    // 2424 and 2431 lie just outside the limits.
    CreateFiles({"qx4_V2_425b.ssw", "qx4_V2_425.ssw", "qx4_V2_424.ssw", "qx4_V2_431.ssw"});
    std::string path;
    int version = 0;
    EXPECT_TRUE(FindFirmwareFile(50, Folder(), path, version));
    EXPECT_EQ(version, 2425);
    EXPECT_EQ(fs::path(path).filename(), "qx4_V2_425.ssw");

    // Exactly the maximum, so it is accepted and replaces 2425 as the highest.
    CreateFiles({"QX4_V2_430.ssw"});
    path.clear();
    EXPECT_TRUE(FindFirmwareFile(50, Folder(), path, version));
    EXPECT_EQ(version, 2430);
}

TEST_F(FirmwareFilesTest, NothingFound)
{
    // The first file suits type 50, so the failures below come from the type or the folder. The
    // other two names give -1 * 1000 + 5, outside the limits, and a number too large for an int.
    CreateFiles({"qx4_V2_425.ssw", "qx4_V-1_5.ssw", "qx4_V99999999999_1.ssw"});
    std::string path;
    int version = 7;
    // No limits for type 49, even though its files exist.
    EXPECT_FALSE(FindFirmwareFile(49, Folder(), path, version));
    EXPECT_FALSE(FindFirmwareFile(50, (firmware.Path() / "missing").string(), path, version));
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(version, 7);

    // Only the minimum is raised; the maximum stays at its default of 2429, so no version fits and
    // 2425 is passed over.
    WriteVersionIni("[Version]\nROVAN QX4 POTS min=2430\n");
    EXPECT_FALSE(FindFirmwareFile(50, Folder(), path, version));
    EXPECT_TRUE(path.empty());

    // The path is never cleared: a caller that passes one in gets true back.
    path = "given";
    EXPECT_TRUE(FindFirmwareFile(50, Folder(), path, version));
    EXPECT_EQ(path, "given");
}

} // namespace
