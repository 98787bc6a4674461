/*
 * Runs SplitPath over tables of paths and compares the four parts it hands back through pointers.
 * The parts joined in order give the input again, so the dot stays with the extension and the
 * closing separator with the folder. A part that is absent comes back as an empty string.
 */
#include "util/split_path.h"

#include <gtest/gtest.h>

#include <string>

TEST(SplitPath, SplitsWindowsUnitAndLinuxPaths)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\Program Files\\OBN\\settings.ini", "C:", "\\Program Files\\OBN\\", "settings", ".ini"},
        {"H:PCB.PCB", "H:", "", "PCB", ".PCB"},
        {"/var/lib/x.data", "", "/var/lib/", "x", ".data"},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"/a.b/c", "", "/a.b/", "c", ""},                 // a dot in the folder is no extension
        {"dir\\sub/file.", "", "dir\\sub/", "file", "."}, // both separators
        {".profile", "", "", "", ".profile"},
        {"/tmp/", "", "/tmp/", "", ""},
        {"c:", "c:", "", "", ""},
        {"1:x", "", "", "1:x", ""}, // only a letter makes a drive
        {"", "", "", "", ""},
        {"/d\xC3\xA4t/\xC3\xA9.t\xC3\xB6", "", "/d\xC3\xA4t/", "\xC3\xA9", ".t\xC3\xB6"},
    };
    for (const auto& c : cases) {
        // SplitPath must overwrite all four outputs. With empty strings here, a part it forgot to
        // clear would pass unnoticed.
        std::string drive = "stale", folder = "stale", name = "stale", extension = "stale";
        SplitPath(c.path, &drive, &folder, &name, &extension);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(SplitPath, ReturnsPartsBeyondTheOldBuffersWhole)
{
    // Each part is longer than 255 characters, so a cut at a fixed length would show in the
    // comparison.
    const std::string folder = "/" + std::string(300, 'f') + "/";
    const std::string name(400, 'n');
    const std::string extension = "." + std::string(260, 'e');
    std::string outFolder, outName, outExtension;
    // A null pointer is allowed for a part the caller does not want, here the drive.
    SplitPath("Z:" + folder + name + extension, nullptr, &outFolder, &outName, &outExtension);
    EXPECT_EQ(outFolder, folder);
    EXPECT_EQ(outName, name);
    EXPECT_EQ(outExtension, extension);
}
