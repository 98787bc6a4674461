// The PC file name offered for a file named by a unit: one plain name in the
// offered folder, whatever bytes the unit's name holds.
#include "service/pc_file_name.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(PcFileName, AUnitsNameBecomesOnePlainFileName)
{
    const std::string longName = std::string(300, 'x') + ".TXT";
    // 254 ASCII bytes, then a two-byte character that would straddle the limit.
    const std::string straddling = std::string(254, 'y') + "\xC3\xA9" + "z";
    const std::pair<std::string, std::string> cases[] = {
        {"A:NOTES.TXT", "NOTES.TXT"},
        {"NOTES.TXT", "NOTES.TXT"},
        {"A:../ESCAPE.TXT", "ESCAPE.TXT"},
        {"A:../../../../../../../tmp/QX4A7ESC.TXT", "QX4A7ESC.TXT"},
        {"A:..", "UNITFILE"},
        {"..", "UNITFILE"},
        {".", "UNITFILE"},
        {"", "UNITFILE"},
        {"A:", "UNITFILE"},
        {"A:sub/", "UNITFILE"},
        {"A:../.bashrc", ".bashrc"},
        {"A:sub/../../x.txt", "x.txt"},
        {"/etc/passwd", "passwd"},
        {"A:/etc/passwd", "passwd"},
        {"A:..\\..\\WIN.INI", "WIN.INI"},
        {"A:C:\\WIN.INI", "WIN.INI"},
        {"A:a:b<c>d\"e|f?g*h.TXT", "a_b_c_d_e_f_g_h.TXT"},
        {"A:line\nbreak\x1b[2J\x7f.TXT", "line_break_[2J_.TXT"},
        {"A:...", "..."},
        {"A:Über größe.WAV", "Über größe.WAV"},
        {"A:" + longName, std::string(255, 'x')},
        {straddling, std::string(254, 'y')},
    };
    for (const auto& [unitName, expected] : cases)
        EXPECT_EQ(PcFileNameOfUnitFile(unitName), expected) << unitName;
    EXPECT_EQ(PcFileNameOfUnitFile("A:..", "NEWS.Q4P"), "NEWS.Q4P");
}

TEST(PcFileName, SomethingAtThePathIsTakenAndTheQuestionNamesIt)
{
    const testsupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "kept.DAT";
    std::ofstream(file) << "precious";
    std::filesystem::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling");
    EXPECT_TRUE(PcPathTaken(file.string()));
    EXPECT_TRUE(PcPathTaken((dir.Path() / "dangling").string()));
    EXPECT_FALSE(PcPathTaken(dir.Path().string()));
    EXPECT_FALSE(PcPathTaken("/dev/null")); // refused with its reason, not asked about
    EXPECT_FALSE(PcPathTaken((dir.Path() / "new.DAT").string()));
    EXPECT_FALSE(PcPathTaken(""));
    EXPECT_EQ(ReplacePcFileQuestion("/x/line\nbreak.DAT"),
              "/x/line?break.DAT already exists.\n\nDo you want to replace it?");
}

} // namespace
