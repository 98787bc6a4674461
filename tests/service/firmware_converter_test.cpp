// The converter of binary images runs as a program of its own, never through a
// shell, and its output counts only when it ended well and left the file.
#include "service/firmware_converter.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// Each test gets its own folder with small shell scripts in the converter's place, so it controls
// what the converter writes and how it exits.
class FirmwareConverterTest : public ::testing::Test {
protected:
    std::filesystem::path Script(const std::string& name, const std::string& body) const
    {
        auto path = folder / name;
        // The temporary stream closes at the end of this statement. The script is therefore
        // complete, and no longer open for writing, when it is started.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::filesystem::path Image(const std::string& name) const
    {
        auto path = folder / name;
        std::ofstream(path) << "image";
        return path;
    }

    testsupport::TempDir temp;
    // Refers into temp, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    const std::filesystem::path& folder = temp.Path();
};

TEST_F(FirmwareConverterTest, TheConvertedFileIsTakenFromTheImagesFolder)
{
    // The converter gets "32 <title>.XSW 0C<name>.bin" and works in the image's folder.
    const auto converter = Script("convert", R"(printf '%s|%s|%s' "$1" "$2" "$3" > "$2")");
    // The script writes its three arguments to the relative name in "$2", so the file's place
    // shows the working folder and its text shows the arguments.
    const auto converted = ConvertBinaryImage(converter, Image("zrd_top.bin"));
    ASSERT_TRUE(converted);
    EXPECT_EQ(*converted, folder / "zrd_top.XSW");
    std::string text;
    std::getline(std::ifstream(*converted), text);
    EXPECT_EQ(text, "32|zrd_top.XSW|0Czrd_top.bin");
}

TEST_F(FirmwareConverterTest, NoShellSeesTheFileName)
{
    const auto converter = Script("convert", R"(printf x > "$2")");
    // A shell given this name would split it at the semicolons and run "touch pwned" in the
    // image's folder.
    const auto converted = ConvertBinaryImage(converter, Image("a;touch pwned;b.bin"));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->filename(), "a;touch pwned;b.XSW");
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST_F(FirmwareConverterTest, AFailedOrSilentConverterGivesNothingAndAnOldResultDoesNotCount)
{
    const auto image = Image("top.bin");
    std::ofstream(folder / "top.XSW") << "old";
    // This script does write the output file, so the exit code 1 alone makes the result invalid.
    EXPECT_FALSE(ConvertBinaryImage(Script("fails", R"(printf x > "$2"; exit 1)"), image));
    // Exit code 0 without a new file is a failure too; a leftover top.XSW must not pass for the
    // result.
    EXPECT_FALSE(ConvertBinaryImage(Script("silent", "exit 0"), image));
    EXPECT_FALSE(std::filesystem::exists(folder / "top.XSW")) << "the old result was removed first";
    EXPECT_FALSE(ConvertBinaryImage(folder / "missing", image));
}

TEST(FirmwareConverterNames, BinaryImagesByExtension)
{
    EXPECT_TRUE(IsBinaryFirmwareImage("/a/zrd_top.bin"));
    EXPECT_TRUE(IsBinaryFirmwareImage("/a/ZRD_TOP.BiN"));
    EXPECT_FALSE(IsBinaryFirmwareImage("/a/qx4.ssw"));
    EXPECT_FALSE(IsBinaryFirmwareImage("/a.bin/qx4"));
    EXPECT_FALSE(FindFirmwareConverter(nullptr));
}

} // namespace
