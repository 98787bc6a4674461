// What the file-system explorer and its copy windows show and decide, from a
// listing in the unit's own format.
#include "service/file_explorer_rules.h"
#include "unit/file_system_info.h"
#include "unitsim/unit_file_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Builds and parses the store's listing at the moment of the call, so a test has to finish its Put
// calls before it asks for the listing.
std::unique_ptr<CFileSystemInfo> ListingOf(const unitsim::UnitFileStore& store)
{
    auto listing = std::make_unique<CFileSystemInfo>();
    const auto bytes = store.BuildListing();
    // EXPECT is needed here because ASSERT returns without a value, which a function returning a
    // pointer does not allow. After a failed parse the test is marked as failed, but the listing
    // still goes back to the caller.
    EXPECT_EQ(listing->Parse(bytes.data(), bytes.size(), "R:FILESYS.FSI"), 0);
    return listing;
}

TEST(FileExplorerRules, BoardDrivesAreNotShown)
{
    unitsim::UnitFileStore store; // drives A, C, H, K and R
    const auto listing = ListingOf(store);
    std::string letters;
    for (const ExplorerDriveRow& row : ExplorerDrives(*listing))
        letters += row.letter;
    // Five drives go in and three rows come out: H and K are dropped, the others stay in the order
    // A, C, R.
    EXPECT_EQ(letters, "ACR");
    EXPECT_EQ(ExplorerDrives(*listing).front().text, "A: " + CFileSystemInfo::GetDriveCaption(u'A'));
}

TEST(FileExplorerRules, HiddenAndCmzFilesAreNeverListed)
{
    unitsim::UnitFileStore store;
    store.Put("A:PRESET1.CFG", {1, 2, 3});
    store.Put("A:SECRET.CFG", {1}, 0x01); // hidden
    store.Put("A:PACKED.cmz", {1, 2});    // any case
    store.Put("A:LOCKED.DAT", {9}, 0x06); // read-only and system
    const auto listing = ListingOf(store);
    const auto rows = ExplorerFiles(*listing->FindDrive(u'A'), 2026);
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const auto& row : rows)
        names.push_back(row.name);
    // Sorting the names keeps the test independent of the order of the rows. The rows themselves
    // stay as they came, so the entry is searched by name below.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"LOCKED.DAT", "PRESET1.CFG"}));
    const auto locked = std::ranges::find(rows, std::string("LOCKED.DAT"), &ExplorerFileRow::name);
    EXPECT_EQ(locked->attributes, "SR");
    EXPECT_EQ(locked->size, "1 Bytes");
    EXPECT_FALSE(locked->dateTime.empty());
}

TEST(FileExplorerRules, ColumnsOfAListWidth)
{
    // The four widths add up to 275, which leaves 25 of the 300 free.
    const ExplorerColumnWidths widths = ExplorerColumns(300);
    EXPECT_EQ(widths.name, 84);
    EXPECT_EQ(widths.size, 62);
    EXPECT_EQ(widths.dateTime, 93);
    EXPECT_EQ(widths.attributes, 36);
}

TEST(FileExplorerRules, NamesQuestionsAndTheDrivesNoCopyTouches)
{
    // The folder is dropped and the name before the extension is cut to eight characters with its
    // case kept, so "Recording01" becomes "Recordin". Without an extension no dot is added.
    EXPECT_EQ(DroppedFileTarget('A', "/home/studio/data/Recording01.wav"), "A:Recordin.wav");
    EXPECT_EQ(DroppedFileTarget('R', "/tmp/x.bin"), "R:x.bin");
    EXPECT_EQ(DroppedFileTarget('A', "/tmp/noextension"), "A:noextens");

    EXPECT_TRUE(DeleteFileQuestion("C:QX4.SSW").starts_with("The selected file is a firmware file!!!"));
    EXPECT_TRUE(DeleteFileQuestion("C:qx4.ssw").starts_with("The selected file is a firmware file!!!"));
    EXPECT_EQ(DeleteFileQuestion("A:MORNING.CFG"), "Do you really want to delete the file A:MORNING.CFG ?");

    // The letter before the colon decides, in either case; an H or K elsewhere in the path does
    // not count.
    for (const char* path : {"H:BOARD.PCB", "h:board.pcb", "K:SLOT.PCB", "k:x"})
        EXPECT_TRUE(IsProtectedUnitPath(path)) << path;
    for (const char* path : {"A:H.CFG", "R:K", "", "hello.txt", "k"}) // no drive: said as such, not as drive H
        EXPECT_FALSE(IsProtectedUnitPath(path)) << path;

    EXPECT_EQ(UnitToPcCopyFilter("A:MORNING.CFG").filter, "CFG Files (*.CFG)|*.CFG|All Files (*.*)|*.*||");
    EXPECT_EQ(UnitToPcCopyFilter("A:MORNING.CFG").defaultExtension, "CFG");
    EXPECT_EQ(UnitToPcCopyFilter("A:NOEXT").filter, "All Files (*.*)|*.*||");

    const std::string forty = "/home/studio/recordings/2026/take-01.wav"; // 40 characters
    ASSERT_EQ(forty.size(), 40U);
    // The 40 characters shrink to 32: the first 5, then " .. ", then the last 23.
    EXPECT_EQ(CopyDisplayName(forty), "/home .. rdings/2026/take-01.wav");
    EXPECT_EQ(CopyDisplayName("A:MORNING.CFG"), "A:MORNING.CFG");

    EXPECT_EQ(FilePathsCaption("", true), "Copy from PC --> Unit");
    EXPECT_EQ(FilePathsCaption("Preset", false), "Preset : Copy from Unit --> PC");
}

} // namespace
