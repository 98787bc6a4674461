// The unit's file-system listing: parsing of hand-built listings, look-ups,
// iteration over drives and files, and the listing the simulated unit serves.
#include "unit/file_system_info.h"
#include "unit/unit_file_names.h"
#include "unitsim/unit_file_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds listings byte by byte, has CFileSystemInfo parse them and checks look-ups, walks and
// error codes. EntryBytes, DriveBytes and Listing nest from the inside out, and Parse hands the
// result over. Numbers of three bytes go high byte first, so 70000 is written as 01 11 70. A walk
// starts from an empty name or kNoDrive and feeds each answer back in to get the next one. The
// last test parses a listing built by the simulated unit instead of one made here.
void Append24(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The brace lists in the tests rely on this member order: name, extension, size, attributes. The
// date and time default to valid values, so a test that is not about dates can leave them out.
struct Entry {
    std::string name;
    std::string extension;
    std::uint32_t size = 0;
    std::uint8_t attributes = 0;
    std::uint8_t day = 1, month = 2, year = 26, hour = 3, minute = 4, second = 5;
};

// An entry is the name, a zero, the extension, a zero, seven bytes of attributes, date and time,
// and three bytes of size. "PCB" with "PCB" therefore takes 4 + 4 + 7 + 3 = 18 bytes.
Bytes EntryBytes(const Entry& e)
{
    Bytes out(e.name.begin(), e.name.end());
    out.push_back(0);
    out.insert(out.end(), e.extension.begin(), e.extension.end());
    out.push_back(0);
    out.insert(out.end(), {e.attributes, e.day, e.month, e.year, e.hour, e.minute, e.second});
    Append24(out, e.size);
    return out;
}

// The fixed part is one letter and three numbers of three bytes. The file count comes last in it
// and is taken from the entries, so a test that needs a false count changes the final byte of an
// empty drive's record.
Bytes DriveBytes(char letter, std::uint32_t bytesFree, std::uint32_t sectorsFree, const std::vector<Entry>& entries)
{
    Bytes out{static_cast<std::uint8_t>(letter)};
    Append24(out, bytesFree);
    Append24(out, sectorsFree);
    Append24(out, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        const Bytes bytes = EntryBytes(e);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

Bytes Listing(std::uint8_t softwareType, const std::vector<Bytes>& drives)
{
    // The first byte is the version, and a 3 in its place is refused as kUnitInvalidFileType. The
    // second byte is just reported back, while the third decides which drives are kept.
    Bytes out{4, 1, softwareType};
    for (const Bytes& drive : drives)
        out.insert(out.end(), drive.begin(), drive.end());
    return out;
}

// The name becomes the listing's own file name and must contain a drive; "FILESYS" alone gives
// kUnitPathSyntax even when the bytes are good.
int Parse(CFileSystemInfo& info, const Bytes& bytes, std::string_view name = "R:FILESYS.FSI")
{
    return info.Parse(bytes.data(), bytes.size(), name);
}

// The five drives of a unit; H holds nothing, R lists the listing itself and
// a listing named with a UDP port.
Bytes FiveDriveListing(std::uint8_t softwareType = 50)
{
    // The three bytes of 0x123456 differ, so a wrong byte order would show in the free space. The
    // size 70000 does not fit in 16 bits, so a size cut to two bytes would show as well.
    return Listing(softwareType,
                   {DriveBytes('A', 0x123456, 40, {{"PRESET1", "CFG", 1000}, {"CONTACTS", "DAT", 70000, 1}}),
                    DriveBytes('C', 500000, 7, {{"HOLD", "ALW", 8000, 2}}), DriveBytes('H', 0, 0, {}),
                    DriveBytes('K', 10, 1, {{"PCB", "PCB", 64, 4}}),
                    DriveBytes('R', 99, 2,
                               {{"FILESYS", "FSI", 300}, {"FILESYS1F90", "FSI", 310}, {"INFOBASE", "INF", 4000}})});
}

// Collects the walk over the files of all drives. GetNextFileName takes the previous name and
// replaces it with the following one; at the end it returns kUnitFileNotFound and clears the name.
std::vector<std::string> AllFiles(const CFileSystemInfo& info)
{
    std::vector<std::string> names;
    std::string name;
    int result = info.GetNextFileName(name);
    // The bound of 100 turns an endless walk into a failure: the result would still be 0 when the
    // loop stops, and the check below it would report that.
    while (result == 0 && names.size() < 100) {
        names.push_back(name);
        result = info.GetNextFileName(name);
    }
    EXPECT_EQ(result, kUnitFileNotFound);
    EXPECT_TRUE(name.empty());
    return names;
}

TEST(FileSystemInfo, HeaderOnlyIsValidAndEmpty)
{
    CFileSystemInfo info;
    EXPECT_FALSE(info.IsValid());
    // Three header bytes without any drive are a complete listing, so this is a success and not a
    // short read.
    ASSERT_EQ(Parse(info, {4, 7, 57}), 0);
    EXPECT_TRUE(info.IsValid());
    EXPECT_EQ(info.GetSecondHeaderByte(), 7);
    EXPECT_EQ(info.GetSoftwareType(), 57);
    EXPECT_TRUE(info.Drives().empty());
    EXPECT_EQ(info.GetFileName(), "R:FILESYS.FSI");

    char16_t letter = CFileSystemInfo::kNoDrive;
    EXPECT_EQ(info.GetNextDrive(letter), kUnitDriveNotFound);
    std::string name;
    EXPECT_EQ(info.GetNextFileName(name), kUnitFileNotFound);
    // An unknown drive gives -1 for free space, but a file size on that drive gives
    // kUnitFileNotFound, so the two need different checks.
    EXPECT_EQ(info.GetSectorsFree(u'A'), -1);
    EXPECT_EQ(info.GetBytesFree(u'A'), -1);
    EXPECT_EQ(info.GetFileSize("A:PRESET1.CFG"), kUnitFileNotFound);
    EXPECT_FALSE(info.FileExists("A:PRESET1.CFG"));
}

TEST(FileSystemInfo, FiveDrivesLookUpsAndIteration)
{
    CFileSystemInfo info;
    ASSERT_EQ(Parse(info, FiveDriveListing()), 0);
    ASSERT_EQ(info.Drives().size(), 5u);

    EXPECT_EQ(info.GetBytesFree(u'A'), 0x123456);
    EXPECT_EQ(info.GetSectorsFree(u'C'), 7);
    EXPECT_EQ(info.GetFileSize("A:CONTACTS.DAT"), 70000);
    EXPECT_EQ(info.GetFileSize("A:contacts.dat"), kUnitFileNotFound); // exact comparison
    EXPECT_EQ(info.GetFileSize("A:PRESET1"), kUnitFileNotFound);      // does not split
    EXPECT_TRUE(info.FileExists("R:FILESYS1F90.FSI"));
    EXPECT_FALSE(info.FileExists("R:FILESYS.FSI"));
    // The record of R announces three files, but the listing's own entry FILESYS.FSI is not kept,
    // which leaves two. GetRecordFileCount still reports the announced number.
    EXPECT_EQ(info.FindDrive(u'R')->GetRecordFileCount(), 3);
    EXPECT_EQ(info.FindDrive(u'R')->GetFileCount(), 2);

    const CFileInfoBlock* contacts = info.FindDrive(u'A')->FindFile("CONTACTS.DAT");
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->IsHidden(), 1);
    EXPECT_EQ(contacts->IsReadOnly(), 0);
    // The attribute queries return the masked bit and not 0 or 1: hidden gives 1, read-only 2 and
    // system 4. Comparing the result with 1 or true would miss the last two.
    EXPECT_EQ(info.FindDrive(u'C')->FindFile("HOLD.ALW")->IsReadOnly(), 2);
    EXPECT_EQ(info.FindDrive(u'K')->FindFile("PCB.PCB")->IsSystem(), 4);
    EXPECT_EQ(info.FindDrive(u'A')->FindFile("PRESET1", "CFG")->GetFileTime().hour, 3);

    std::vector<char16_t> letters;
    char16_t letter = CFileSystemInfo::kNoDrive;
    int result = info.GetNextDrive(letter);
    EXPECT_EQ(result, 0);
    // Any result of 0 or more counts as a drive here, and the bound of 10 ends the loop should the
    // walk go round.
    while (result >= 0 && letters.size() < 10) {
        letters.push_back(letter);
        result = info.GetNextDrive(letter);
    }
    EXPECT_EQ(letters, (std::vector<char16_t>{u'A', u'C', u'H', u'K', u'R'}));
    EXPECT_EQ(result, kUnitDriveNotFound);
    // The letter goes back to the start mark at the end, so the same variable can begin a new
    // walk.
    EXPECT_EQ(letter, CFileSystemInfo::kNoDrive);
    char16_t unknown = u'Z';
    EXPECT_EQ(info.GetNextDrive(unknown), kUnitDriveNotFound);

    // Drive H has no files, so the walk steps from C:HOLD.ALW straight to K:PCB.PCB.
    EXPECT_EQ(AllFiles(info), (std::vector<std::string>{"A:PRESET1.CFG", "A:CONTACTS.DAT", "C:HOLD.ALW", "K:PCB.PCB",
                                                        "R:FILESYS1F90.FSI", "R:INFOBASE.INF"}));
    std::string name = "Z:X.Y";
    EXPECT_EQ(info.GetNextFileName(name), kUnitDriveNotFound);
    name = "A:NONE.CFG";
    EXPECT_EQ(info.GetNextFileName(name), kUnitFileNotFound);
    // A name that is not found stays as it was, whereas reaching the end clears it. The caller can
    // tell the two apart by the name, though both return kUnitFileNotFound.
    EXPECT_EQ(name, "A:NONE.CFG");
    // A drive without a file name is looked up like any other name; it does not start the walk at
    // that drive.
    name = "A:";
    EXPECT_EQ(info.GetNextFileName(name), kUnitFileNotFound);

    EXPECT_TRUE(info.RemoveFile("A:PRESET1.CFG"));
    EXPECT_FALSE(info.RemoveFile("A:PRESET1.CFG"));
    EXPECT_FALSE(info.FileExists("A:PRESET1.CFG"));
}

TEST(FileSystemInfo, DriveFileIteration)
{
    CFileSystemInfo info;
    ASSERT_EQ(Parse(info, FiveDriveListing()), 0);
    // The reference points at a drive found in info, so info has to stay alive and unchanged while
    // it is used.
    const CDriveSection& a = *info.FindDrive(u'A');
    EXPECT_EQ(a.GetDriveLetter(), "A");
    std::string name;
    EXPECT_EQ(a.GetNextFileName(name), 0);
    // The walk of a single drive works with bare names; the walk over the whole listing puts "A:"
    // in front.
    EXPECT_EQ(name, "PRESET1.CFG");
    EXPECT_EQ(a.GetNextFileName(name), 0);
    EXPECT_EQ(name, "CONTACTS.DAT");
    EXPECT_EQ(a.GetNextFileName(name), kUnitFileNotFound);
    EXPECT_EQ(name, "");
    name = "GONE.CFG";
    EXPECT_EQ(a.GetNextFileName(name), kUnitFileNotFound);
    EXPECT_EQ(name, "GONE.CFG");
    std::string none;
    EXPECT_EQ(info.FindDrive(u'H')->GetNextFileName(none), kUnitFileNotFound);
}

TEST(FileSystemInfo, EmptyDriveAndTrailingByte)
{
    // A drive without files takes exactly 10 bytes; the next record follows at
    // once; a single byte after the last record is ignored.
    Bytes bytes = Listing(50, {DriveBytes('H', 1, 2, {}), DriveBytes('K', 3, 4, {{"PCB", "PCB", 64}})});
    // The value is the letter K, as if another record began. One lone byte is tolerated, but the
    // five bytes of a cut record in DamagedListings are an error.
    bytes.push_back(0x4B);
    CFileSystemInfo info;
    ASSERT_EQ(Parse(info, bytes), 0);
    ASSERT_EQ(info.Drives().size(), 2u);
    EXPECT_EQ(info.FindDrive(u'H')->GetFileCount(), 0);
    EXPECT_EQ(info.GetSectorsFree(u'K'), 4);
    EXPECT_EQ(info.GetFileSize("K:PCB.PCB"), 64);
}

TEST(FileSystemInfo, ForeignSoftwareTypeKeepsDriveCOnly)
{
    struct Case {
        std::uint8_t type;
        std::size_t drives;
    };
    // Types 50 and 57 keep all five drives; 51 and 0 keep drive C alone.
    for (const Case c : {Case{50, 5}, Case{57, 5}, Case{51, 1}, Case{0, 1}}) {
        CFileSystemInfo info;
        ASSERT_EQ(Parse(info, FiveDriveListing(c.type)), 0) << int(c.type);
        EXPECT_EQ(info.Drives().size(), c.drives) << int(c.type);
        EXPECT_TRUE(info.HasDrive(u'C'));
        EXPECT_EQ(info.HasDrive(u'A'), c.drives == 5);
    }
    CFileSystemInfo noC;
    // Without a drive C nothing is left to keep, yet the parse still succeeds and the result is an
    // empty listing.
    ASSERT_EQ(Parse(noC, Listing(51, {DriveBytes('A', 1, 1, {})})), 0);
    EXPECT_TRUE(noC.Drives().empty());
}

TEST(FileSystemInfo, DamagedListings)
{
    const Bytes good = Listing(50, {DriveBytes('A', 1, 1, {{"X", "Y", 5}})});
    Bytes wrongVersion = FiveDriveListing();
    wrongVersion[0] = 3;
    Bytes countWithoutEntries = Listing(50, {DriveBytes('A', 1, 1, {})});
    // The count ends the record of an empty drive, so the last byte is its low byte and the drive
    // now claims one file.
    countWithoutEntries.back() = 1; // one file announced, none follows
    Bytes unterminated = good;
    unterminated.resize(good.size() - 1); // the last entry lacks a byte
    Bytes noNameEnd = Listing(50, {DriveBytes('A', 1, 1, {})});
    noNameEnd.back() = 1;
    // Twelve letters are as many bytes as an entry with an empty name and extension takes (2
    // zeros, 7 and 3). There are thus enough bytes for an entry, and what is missing is the zero
    // that ends the name.
    noNameEnd.insert(noNameEnd.end(), {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'});
    Bytes shortDrive = good;
    shortDrive.insert(shortDrive.end(), {'C', 0, 0, 0, 0}); // a second record cut short

    struct Case {
        const char* what;
        Bytes bytes;
        int result;
        std::size_t drivesKept;
    };
    // A drive with a damaged entry is dropped as a whole, while complete drives before it stay.
    // The last row therefore keeps drive A although the parse fails.
    const Case cases[] = {
        {"two bytes", {4, 1}, kUnitDataParsingFailed, 0},
        {"version 3", wrongVersion, kUnitInvalidFileType, 0},
        {"file count without entries", countWithoutEntries, kUnitDataParsingFailed, 0},
        {"entry cut short", unterminated, kUnitDataParsingFailed, 0},
        {"name without terminator", noNameEnd, kUnitDataParsingFailed, 0},
        {"second drive cut short", shortDrive, kUnitDataParsingFailed, 1},
    };
    for (const Case& c : cases) {
        CFileSystemInfo info;
        EXPECT_EQ(Parse(info, c.bytes), c.result) << c.what;
        EXPECT_EQ(info.Drives().size(), c.drivesKept) << c.what;
        // Drives may be present after a failure, so a caller has to go by IsValid or the result
        // and not by whether Drives is empty.
        EXPECT_FALSE(info.IsValid()) << c.what;
    }
    CFileSystemInfo info;
    EXPECT_EQ(Parse(info, good, "FILESYS"), kUnitPathSyntax);
}

TEST(FileSystemInfo, RepeatedNamesAndDrivesCannotTrapTheIteration)
{
    // A damaged listing naming a file or a drive twice (or drive 255, the
    // iteration's start mark) keeps the first of each, so iterating ends.
    const Bytes bytes = Listing(50, {DriveBytes('A', 1, 1, {{"X", "CFG", 1}, {"X", "CFG", 2}, {"Y", "CFG", 3}}),
                                     DriveBytes('A', 9, 9, {{"Z", "CFG", 1}}), DriveBytes('\xFF', 0, 0, {})});
    CFileSystemInfo info;
    // Repeated names and drives are skipped without an error.
    ASSERT_EQ(Parse(info, bytes), 0);
    EXPECT_EQ(AllFiles(info), (std::vector<std::string>{"A:X.CFG", "A:Y.CFG"}));
    // Size 1 and one free sector belong to the first X.CFG and the first A; the later ones would
    // give 2 and 9.
    EXPECT_EQ(info.GetFileSize("A:X.CFG"), 1);
    EXPECT_EQ(info.GetSectorsFree(u'A'), 1);
    EXPECT_EQ(info.Drives().size(), 1u);
}

TEST(FileSystemInfo, OneNameSplitTwoWaysIsListedOnce)
{
    // "P" + "X.CFG" and "P.X" + "CFG" both spell "P.X.CFG": a name is the
    // joined "name.ext", so the second is a repeat, and the files after it
    // are still visited once each. The bytes are the listing that once made
    // both walks go round on the first name and never reach PRESET2.CFG.
    const Bytes bytes{0x04, 0x01, 0x32, 0x41, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x03, 0x50, 0x00,
                      0x58, 0x2e, 0x43, 0x46, 0x47, 0x00, 0x00, 0x01, 0x01, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x0a, 0x50, 0x2e, 0x58, 0x00, 0x43, 0x46, 0x47, 0x00, 0x00, 0x01, 0x01, 0x1a, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x0a, 0x50, 0x52, 0x45, 0x53, 0x45, 0x54, 0x32, 0x00, 0x43, 0x46, 0x47,
                      0x00, 0x00, 0x01, 0x01, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0a};
    // The sum guards the typed bytes: 3 for the header, 10 for the drive, 18 for each spelling of
    // P.X.CFG and 22 for PRESET2.CFG make 71.
    ASSERT_EQ(bytes.size(), 71u);
    CFileSystemInfo info;
    ASSERT_EQ(Parse(info, bytes), 0);
    EXPECT_EQ(AllFiles(info), (std::vector<std::string>{"A:P.X.CFG", "A:PRESET2.CFG"}));

    const CDriveSection* drive = info.FindDrive(u'A');
    ASSERT_NE(drive, nullptr);
    std::vector<std::string> names;
    std::string name;
    for (int r = drive->GetNextFileName(name); r == 0 && names.size() < 10; r = drive->GetNextFileName(name))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"P.X.CFG", "PRESET2.CFG"}));

    // Every look-up by name agrees with the walk: the kept entry is the first.
    EXPECT_EQ(drive->FindFile("P", "X.CFG"), drive->FindFile("P.X.CFG"));
    // These compare pointers, so both ways of splitting the name must lead to the same entry and
    // not merely to equal ones.
    EXPECT_EQ(drive->FindFile("P.X", "CFG"), drive->FindFile("P.X.CFG"));
    // The extension shows which entry was kept: "X.CFG" comes from the first, while the second
    // would give "CFG".
    EXPECT_EQ(drive->FindFile("P.X.CFG")->GetExtension(), "X.CFG");
    EXPECT_TRUE(info.FileExists("A:P.X.CFG"));
    EXPECT_TRUE(info.FileExists("A:PRESET2.CFG"));
    EXPECT_TRUE(info.RemoveFile("A:P.X.CFG"));
    EXPECT_FALSE(info.FileExists("A:P.X.CFG"));
    // The dropped repeat must not come back once the kept entry is removed.
    EXPECT_EQ(AllFiles(info), (std::vector<std::string>{"A:PRESET2.CFG"}));
}

TEST(FileSystemInfo, DatesInTheCurrentThousand)
{
    struct Case {
        std::uint8_t day, month, year, hour, minute, second;
        int currentYear, fullYear;
        bool valid;
    };
    // The year byte is added to the thousand of the current year: 99 in 2026 gives 2099, and 7 in
    // 3141 gives 3007, not 3107. The full year is worked out for invalid dates too. 29 February
    // passes in 2024 and fails in 2025, and hour 24 and minute 60 are out of range.
    const Case cases[] = {
        {31, 12, 99, 23, 59, 59, 2026, 2099, true}, {26, 1, 26, 0, 0, 0, 2026, 2026, true},
        {29, 2, 24, 0, 0, 0, 2026, 2024, true},     {29, 2, 25, 0, 0, 0, 2026, 2025, false},
        {31, 4, 26, 0, 0, 0, 2026, 2026, false},    {1, 13, 26, 0, 0, 0, 2026, 2026, false},
        {0, 1, 26, 0, 0, 0, 2026, 2026, false},     {1, 1, 26, 24, 0, 0, 2026, 2026, false},
        {1, 1, 26, 0, 60, 0, 2026, 2026, false},    {5, 6, 7, 8, 9, 10, 3141, 3007, true},
    };
    for (const Case& c : cases) {
        Entry entry{"F", "E"};
        entry.day = c.day;
        entry.month = c.month;
        entry.year = c.year;
        entry.hour = c.hour;
        entry.minute = c.minute;
        entry.second = c.second;
        CFileSystemInfo info;
        ASSERT_EQ(Parse(info, Listing(50, {DriveBytes('A', 0, 0, {entry})})), 0);
        // The current year is passed in, so the result does not depend on the day the test runs.
        const UnitFileDateTime value = info.FindDrive(u'A')->FindFile("F.E")->GetDateTime(c.currentYear);
        EXPECT_EQ(value.year, c.fullYear) << int(c.day) << "." << int(c.month) << "." << int(c.year);
        EXPECT_EQ(value.valid, c.valid) << int(c.day) << "." << int(c.month) << "." << int(c.year);
        // For an invalid date the test pins the year and the flag and leaves the other fields
        // open.
        if (c.valid) {
            EXPECT_EQ(value.month, c.month);
            EXPECT_EQ(value.second, c.second);
        }
    }
}

TEST(FileSystemInfo, DriveCaptions)
{
    EXPECT_EQ(CFileSystemInfo::GetDriveCaption(u'A'), "Presets, Phonebook, ...");
    EXPECT_EQ(CFileSystemInfo::GetDriveCaption(u'C'), "Firmware, ...");
    EXPECT_EQ(CFileSystemInfo::GetDriveCaption(u'H'), "Motherboard");
    EXPECT_EQ(CFileSystemInfo::GetDriveCaption(u'K'), "Slot 1");
    EXPECT_EQ(CFileSystemInfo::GetDriveCaption(u'R'), "Ram Drive");
    // A letter without a caption gives an empty text and no error.
    EXPECT_EQ(CFileSystemInfo::GetDriveCaption(u'B'), "");
}

TEST(FileSystemInfo, ParsesTheSimulatedUnitsListing)
{
    unitsim::UnitFileStore store;
    store.Put("A:PRESET1.CFG", unitsim::FileBytes(1234, 7));
    unitsim::UnitFileEntry hold;
    hold.content.assign(70000, 1);
    hold.attributes = 2;
    hold.day = 31;
    hold.month = 12;
    hold.year = 99;
    store.PutEntry("C:HOLD.ALW", hold);
    store.SetDriveSpace('C', 4096, 3);
    const Bytes listing = store.BuildListing();

    CFileSystemInfo info;
    ASSERT_EQ(Parse(info, listing), 0);
    // Files were put on A and C alone, but the simulated unit lists its other drives too, as
    // records without files or, for R, with the listing itself.
    EXPECT_EQ(info.Drives().size(), 5u);
    EXPECT_EQ(AllFiles(info), (std::vector<std::string>{"A:PRESET1.CFG", "C:HOLD.ALW"}));
    EXPECT_EQ(info.GetFileSize("C:HOLD.ALW"), 70000);
    EXPECT_EQ(info.GetSectorsFree(u'C'), 3);
    EXPECT_EQ(info.FindDrive(u'R')->GetRecordFileCount(), 1); // the listing's own entry
    const CFileInfoBlock* entry = info.FindDrive(u'C')->FindFile("HOLD.ALW");
    EXPECT_EQ(entry->IsReadOnly(), 2);
    EXPECT_EQ(entry->GetDateTime(2026).year, 2099);

    store.SetSoftwareType(33);
    // Parsing into the same object replaces what it held: 33 is neither 50 nor 57, so drive A from
    // the first listing must be gone.
    ASSERT_EQ(Parse(info, store.BuildListing()), 0);
    EXPECT_FALSE(info.HasDrive(u'A'));
}

} // namespace
