/*
 * Checks the phone book's file format in memory: ReadImage turns bytes into entries, WriteImage
 * turns entries back into bytes, and the helpers Read and Write add checks on the byte counts. A
 * file is a three-byte header whose last byte is the type, followed by entries that start with
 * 0xFF. The tests cover refused headers, broken entries, round trips, entries without a stored
 * form and buffers that are too small. Result 0 means success, -16 too few bytes or too little
 * room, and -17 a header that is not accepted.
 */
#include "callerdb/basic_tel_book_base.h"
#include "callerdb/ly_tel_book_base.h"

#include "tel_book_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;
using tel_book_test::Bytes;
using tel_book_test::Hex;
using tel_book_test::kStudioFile;
using tel_book_test::MakeStudio;
using tel_book_test::Text;

namespace {

// The count starts at 12345 so that a ReadImage that leaves it unset is noticed. Success must
// consume the whole file, a refusal nothing.
int Read(UnitPhoneBook& book, std::string_view file)
{
    std::uint32_t consumed = 12345;
    const int result = book.ReadImage(Bytes(file), consumed);
    EXPECT_EQ(consumed, result == 0 ? file.size() : 0u);
    return result;
}

std::string Write(const UnitPhoneBook& book)
{
    // The buffer has exactly GetImageSize() bytes: a size reported too small makes WriteImage
    // fail, and one too large shows in the written count.
    std::vector<std::uint8_t> buffer(book.GetImageSize());
    std::uint32_t written = 0;
    EXPECT_EQ(book.WriteImage(buffer, written), 0);
    EXPECT_EQ(written, buffer.size());
    return Text(buffer);
}

CTelBookEntryData MakeEntry(std::string_view name, std::string_view number, std::int32_t deviceType = 50)
{
    CTelBookEntryData entry(deviceType, 2);
    entry.SetName(name);
    entry.SetType(1);
    entry.SetNumberPart(1, number);
    return entry;
}

TEST(TelBookBase, EmptyPhoneBookIsTheBareHeader)
{
    CLyTelBookBase book;
    EXPECT_EQ(book.GetImageSize(), 3u);
    // The last header byte is the type: 0x32 is 50, and the 0x39 read further down is 57.
    EXPECT_EQ(Write(book), "\x01\x02\x32"sv);
    EXPECT_EQ(Read(book, "\x01\x02\x32"sv), 0);
    EXPECT_EQ(book.GetEntryCount(), 0u);

    // The PC always writes type 50, also for a phone book of type 57.
    ASSERT_EQ(Read(book, "\x01\x02\x39"sv), 0);
    EXPECT_EQ(book.GetType(), 57u);
    EXPECT_EQ(Write(book), "\x01\x02\x32"sv);
}

TEST(TelBookBase, StudioFileReadsAndWritesByteForByte)
{
    CLyTelBookBase book;
    ASSERT_EQ(Read(book, kStudioFile), 0);
    ASSERT_EQ(book.GetEntryCount(), 1u);
    const CTelBookEntryData* studio = book.Lookup("Studio");
    ASSERT_NE(studio, nullptr);
    EXPECT_TRUE(studio->IsEqual(MakeStudio()));
    EXPECT_EQ(studio->GetDeviceType(), 50);
    // The header takes 3 bytes and the entry 18: 0xFF (1), "Studio" and three zeros (9), 01 and a
    // zero (2), "12345" and a zero (6).
    EXPECT_EQ(book.GetImageSize(), 21u);
    EXPECT_EQ(Write(book), kStudioFile);
}

// A refused or truncated file leaves the phone book as it was: its entries and
// its header.
TEST(TelBookBase, RefusedHeaderKeepsThePreviousPhoneBook)
{
    // A first byte of 2 or a type of 0x36, which is 54, gives -17; fewer than three bytes give
    // -16. The third case carries a well-formed entry, which must not get in behind a refused
    // header. The sv suffix keeps the zeros inside the literals, where a plain C string would end.
    const struct {
        std::string_view file;
        int result;
    } cases[] = {
        {"\x02\x02\x32"sv, -17},
        {"\x01\x02\x36"sv, -17},
        {"\x02\x02\x32\xFF"
         "Other\0\0\0\x01\0"
         "1\0"sv,
         -17},
        {""sv, -16},
        {"\x01"sv, -16},
        {"\x01\x02"sv, -16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.file));
        CLyTelBookBase book;
        // Type 57 differs from the default 50, so a header that was reset would show as well as a
        // lost entry. The literal is split before the 1 because "\01" would be read as a single
        // octal escape.
        ASSERT_EQ(Read(book, "\x01\x02\x39\xFF"
                             "Keep\0\0\0\x01\0"
                             "1\0"sv),
                  0);
        EXPECT_EQ(Read(book, c.file), c.result);
        EXPECT_EQ(book.GetType(), 57u);
        ASSERT_EQ(book.GetEntryCount(), 1u);
        EXPECT_NE(book.Lookup("Keep"), nullptr);
    }
}

TEST(TelBookBase, FreshReadReplacesTheMirror)
{
    CLyTelBookBase book;
    // "Gone" is not in the file and "Studio" has another number there, so both a leftover entry
    // and a merge that keeps old values would show.
    ASSERT_TRUE(book.SetEntry(MakeEntry("Gone", "999")));
    ASSERT_TRUE(book.SetEntry(MakeEntry("Studio", "777")));
    ASSERT_EQ(Read(book, kStudioFile), 0);
    ASSERT_EQ(book.GetEntryCount(), 1u);
    EXPECT_EQ(book.Lookup("Gone"), nullptr);
    EXPECT_EQ(book.Lookup("Studio")->GetNumberPart(1), "12345");
}

TEST(TelBookBase, MalformedEntriesAreDroppedAndTheRestIsRead)
{
    CLyTelBookBase book;
    // 0xFF has a literal of its own because in "\xFFBroken" the B would be taken as a hex digit.
    // After a bad entry, reading goes on at the next 0xFF, so only the two entries at the end
    // survive.
    const std::string_view file = "\x01\x02\x32"
                                  "\x00\x41" // stray bytes before the first entry
                                  "\xFF"
                                  "Broken" // no terminator
                                  "\xFF"
                                  "NoType\0\0\0" // ends before its Type
                                  "\xFF\xFF"     // an empty entry
                                  "\xFF"
                                  "  Studio \0\0\0\x01\0"
                                  "12345\0" // trimmed name
                                  "\xFF"
                                  "studio\0\0\0\x01\0"
                                  "2\0"sv; // differs only in case
    ASSERT_EQ(Read(book, file), 0);
    ASSERT_EQ(book.GetEntryCount(), 2u);
    ASSERT_NE(book.Lookup("Studio"), nullptr);
    EXPECT_TRUE(book.Lookup("Studio")->IsEqual(MakeStudio()));
    ASSERT_NE(book.Lookup("studio"), nullptr);
    EXPECT_EQ(book.Lookup("studio")->GetNumberPart(1), "2");
}

TEST(TelBookBase, RoundTripKeepsEveryEntry)
{
    CLyTelBookBase book;
    book.SetType(57);
    CTelBookEntryData cafe = book.MakeEntry();
    cafe.SetName("Café Müller");
    cafe.SetAuxText("Größe");
    cafe.SetFlags(0x42);
    cafe.SetType(0);
    cafe.SetNumberPart(0, "+49 ");
    cafe.SetNumberPart(1, "089 123");
    cafe.SetNumberPart(2, "x");
    // Names that differ only in case are separate entries, and an empty name can be stored and
    // looked up too.
    const std::vector<CTelBookEntryData> entries = {cafe, MakeStudio(), MakeEntry("studio", "1"), MakeEntry("", "0")};
    for (const CTelBookEntryData& entry : entries)
        ASSERT_TRUE(book.SetEntry(entry));

    const std::string file = Write(book);
    CLyTelBookBase copy;
    ASSERT_EQ(Read(copy, file), 0);
    ASSERT_EQ(copy.GetEntryCount(), entries.size());
    for (const CTelBookEntryData& entry : entries) {
        const CTelBookEntryData* read = copy.Lookup(entry.GetName());
        ASSERT_NE(read, nullptr) << entry.GetName();
        EXPECT_TRUE(read->IsEqual(entry)) << entry.GetName();
    }
    EXPECT_EQ(Write(copy), file);
}

// Entries the file cannot carry as they stand (Type "none", a name with the
// code page's 0xFF) still come back as one entry each.
TEST(TelBookBase, WriterNeverSplitsAnEntry)
{
    CLyTelBookBase book;
    CTelBookEntryData untyped = book.MakeEntry();
    untyped.SetName("Anna");
    untyped.SetNumberPart(1, "1");
    ASSERT_EQ(untyped.GetType(), CTelBookEntryData::kNoType);
    ASSERT_TRUE(book.SetEntry(untyped));
    ASSERT_TRUE(book.SetEntry(MakeEntry("Meyerÿ", "2")));

    const std::string file = Write(book);
    // Each entry starts with one 0xFF, so a count of two shows that the ÿ, which is 0xFF in the
    // code page, was not written as that byte. It comes back as y.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\xFF'), 2);
    CLyTelBookBase copy;
    ASSERT_EQ(Read(copy, file), 0);
    EXPECT_EQ(copy.GetEntryCount(), 2u);
    EXPECT_NE(copy.Lookup("Anna"), nullptr);
    EXPECT_NE(copy.Lookup("Meyery"), nullptr);
}

TEST(TelBookBase, EntriesWithoutStoredFormAreNeitherCountedNorWritten)
{
    CLyTelBookBase book;
    // The entry of type 52 stays in the book, so GetEntryCount says 2, but the image size and the
    // written file leave it out.
    ASSERT_TRUE(book.SetEntry(MakeEntry("Ghost", "1", 52)));
    ASSERT_TRUE(book.SetEntry(MakeStudio()));
    EXPECT_EQ(book.GetEntryCount(), 2u);
    EXPECT_EQ(book.GetImageSize(), kStudioFile.size());
    EXPECT_EQ(Write(book), kStudioFile);
}

TEST(TelBookBase, WriteStaysWithinTheBuffer)
{
    CLyTelBookBase book;
    ASSERT_TRUE(book.SetEntry(MakeEntry("A", "1")));
    ASSERT_TRUE(book.SetEntry(MakeEntry("B", "22")));
    const std::size_t size = book.GetImageSize();
    // With the layout of the Studio entry, A takes 9 bytes and B 10, so the size is 3 + 9 + 10 =
    // 22. The rooms are then nothing, part of the header, the bare header, and 21, one byte short
    // of both entries.
    for (const std::size_t room : {std::size_t{0}, std::size_t{2}, std::size_t{3}, size - 1}) {
        SCOPED_TRACE(room);
        // The 0xAA filling reveals a write past the room. The vector is larger than the span
        // handed over, so such a write would land in bytes that are checked below.
        std::vector<std::uint8_t> buffer(size + 4, 0xAA);
        std::uint32_t written = 99;
        EXPECT_EQ(book.WriteImage(std::span(buffer).first(room), written), -16);
        EXPECT_LE(written, room);
        EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(room), buffer.end(),
                                [](std::uint8_t b) { return b == 0xAA; }));
        // With less room than 3 bytes not even the header fits, so there is no file to read back.
        if (room >= 3) {
            // What was written is a well-formed file of the entries that fitted.
            CLyTelBookBase partial;
            EXPECT_EQ(Read(partial, Text(buffer).substr(0, written)), 0);
            EXPECT_LT(partial.GetEntryCount(), 2u);
        }
    }
}

TEST(TelBookBase, EntriesOfThisPcTakeThePhoneBooksType)
{
    CLyTelBookBase book;
    EXPECT_EQ(book.MakeEntry().GetDeviceType(), 50);
    book.SetType(57);
    EXPECT_EQ(book.MakeEntry().GetDeviceType(), 57);
    // A type without a layout of its own would make entries the file cannot carry.
    book.SetType(52);
    EXPECT_EQ(book.MakeEntry().GetDeviceType(), 50);

    // Type and contents are both moved off their defaults first, so that Reset has to restore each
    // of them.
    book.SetType(57);
    ASSERT_TRUE(book.SetEntry(MakeStudio()));
    book.Reset();
    EXPECT_EQ(book.GetEntryCount(), 0u);
    EXPECT_EQ(book.GetType(), 50u);
}

TEST(TelBookBase, SetEntryReplacesTheEntryOfThatName)
{
    CLyTelBookBase book;
    ASSERT_TRUE(book.SetEntry(MakeStudio()));
    // The new entry differs in number and in device type, which shows that the old one is replaced
    // as a whole and not merged.
    ASSERT_TRUE(book.SetEntry(MakeEntry("Studio", "555", 57)));
    ASSERT_EQ(book.GetEntryCount(), 1u);
    EXPECT_EQ(book.Lookup("Studio")->GetNumberPart(1), "555");
    EXPECT_EQ(book.Lookup("Studio")->GetDeviceType(), 57);
    // Deleting matches case as well, so "studio" finds nothing and the entry is still there for
    // the next line.
    EXPECT_FALSE(book.DeleteEntry("studio"));
    EXPECT_TRUE(book.DeleteEntry("Studio"));
    EXPECT_EQ(book.GetEntryCount(), 0u);
}

} // namespace
