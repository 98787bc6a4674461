#include "callerdb/tel_book_entry_data.h"

#include "tel_book_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

using namespace std::string_view_literals;
using tel_book_test::kStudioForm;
using tel_book_test::MakeStudio;

namespace {

CTelBookEntryData ReadForm(std::string_view form, std::int32_t deviceType = 50)
{
    CTelBookEntryData entry(deviceType, 2);
    entry.Deserialize(tel_book_test::Bytes(form));
    return entry;
}

// The Numbers bytes at the end of a stored form whose Name and AuxText are empty.
std::string_view NumbersOf(const std::string& form)
{
    return std::string_view(form).substr(4);
}

TEST(TelBookEntryData, StudioEntryHasItsSeventeenByteForm)
{
    const CTelBookEntryData studio = MakeStudio();
    EXPECT_EQ(studio.GetStoredForm(), kStudioForm);
    EXPECT_EQ(studio.GetSerializedSize(), 17u);

    const CTelBookEntryData read = ReadForm(kStudioForm);
    EXPECT_TRUE(read.IsEqual(studio));
    EXPECT_EQ(read.GetType(), 1);
    EXPECT_EQ(read.GetDisplayNumber(), "12345");
}

TEST(TelBookEntryData, TextsUseCodePage1252AndLoseSurroundingBlanks)
{
    CTelBookEntryData entry(57, 2);
    entry.SetName("Café Müller");
    entry.SetAuxText("Größe");
    entry.SetFlags(0x42);
    entry.SetType(0);
    entry.SetNumberPart(0, "+49 ");
    entry.SetNumberPart(1, "089 ☎ 1");
    EXPECT_EQ(entry.GetStoredForm(), "Caf\xE9 M\xFCller\0\x42Gr\xF6\xDF"
                                     "e\0\0+49 \0"
                                     "089 \xE2\x98\x8E 1\0"sv);
    EXPECT_TRUE(ReadForm(entry.GetStoredForm()).IsEqual(entry));

    const CTelBookEntryData trimmed = ReadForm(" \tStudio  \0\0 aux\r\n\0\x01\0"sv);
    EXPECT_EQ(trimmed.GetName(), "Studio");
    EXPECT_EQ(trimmed.GetAuxText(), "aux");
}

// The stored Numbers end with one zero, stay within 126 bytes and never end
// inside a UTF-8 sequence; what is read back is the start of the number.
TEST(TelBookEntryData, NumbersAreCutOnCharacterBoundaries)
{
    struct Case {
        std::string number;
        std::size_t storedBytes; // Numbers bytes in the form, final zero included
    };
    std::string euros;
    for (int i = 0; i < 42; ++i)
        euros += "€"; // 3 bytes each: 126 bytes
    std::string faces;
    for (int i = 0; i < 32; ++i)
        faces += "😀"; // 4 bytes each: 128 bytes
    const Case cases[] = {
        {"", 2},                            // part 0 empty and nothing else: two zeros
        {"12345", 7},                       // part 0 empty, its separator, the number, one zero
        {std::string(124, '1'), 126},       // fits exactly
        {std::string(127, '1'), 126},       // ASCII: cut to 125 bytes
        {euros, 1 + 41 * 3 + 1},            // the 42nd euro sign would pass 125 bytes
        {"1" + euros, 1 + 1 + 41 * 3 + 1},  // the cut falls between two signs
        {"12" + euros, 1 + 2 + 40 * 3 + 1}, // the cut would fall inside a sign
        {faces, 1 + 31 * 4 + 1},            // four-byte characters
        {"1" + faces, 1 + 1 + 30 * 4 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CTelBookEntryData entry(50, 2);
        entry.SetType(1);
        entry.SetNumberPart(1, c.number);
        const std::string form = entry.GetStoredForm();
        const std::string_view numbers = NumbersOf(form);
        EXPECT_EQ(numbers.size(), c.storedBytes);
        EXPECT_LE(numbers.size(), CTelBookEntryData::kMaxNumberBytes);
        EXPECT_EQ(numbers.back(), '\0');

        const std::string readBack = ReadForm(form).GetNumberPart(1);
        EXPECT_EQ(readBack, c.number.substr(0, readBack.size()));
        EXPECT_EQ(readBack.size(), c.storedBytes - 2);
    }
}

TEST(TelBookEntryData, StoredFormNeverHoldsTheEntryMark)
{
    CTelBookEntryData entry(50, 2);
    entry.SetName("Meyerÿ");             // 0xFF in code page 1252
    entry.SetAuxText("Y\u0308 y\u0308"); // composes to 0x9F and 0xFF
    entry.SetFlags(0xFF);
    entry.SetNumberPart(1, "12"); // Type stays -1, "none"
    const std::string form = entry.GetStoredForm();
    EXPECT_EQ(std::count(form.begin(), form.end(), '\xFF'), 0);

    const CTelBookEntryData read = ReadForm(form);
    EXPECT_EQ(read.GetName(), "Meyery");
    EXPECT_EQ(read.GetAuxText(), "Ÿ y");
    EXPECT_EQ(read.GetFlags(), 0x7F);
    EXPECT_EQ(read.GetType(), 1);
    EXPECT_EQ(read.GetNumberPart(1), "12");

    for (const int type : {255, 511, -257}) {
        entry.SetType(type);
        EXPECT_EQ(ReadForm(entry.GetStoredForm()).GetType(), 1) << type;
    }
    entry.SetType(-2);
    EXPECT_EQ(ReadForm(entry.GetStoredForm()).GetType(), -2);
}

TEST(TelBookEntryData, TruncatedFormsLeaveTheEntryEmpty)
{
    const std::string_view forms[] = {
        ""sv,
        "Studio"sv,           // name not terminated
        "Studio\0"sv,         // no Flags
        "Studio\0\0"sv,       // no AuxText
        "Studio\0\0aux"sv,    // AuxText not terminated
        "Studio\0\0\0"sv,     // no Type
        "Studio\0\0\0\x01"sv, // no Numbers
    };
    for (const std::string_view form : forms) {
        CTelBookEntryData entry = ReadForm(kStudioForm);
        entry.Deserialize(tel_book_test::Bytes(form));
        EXPECT_TRUE(entry.IsEmpty()) << tel_book_test::Hex(form);
    }
    const CTelBookEntryData shortest = ReadForm("Studio\0\0\0\x01\0"sv);
    EXPECT_EQ(shortest.GetName(), "Studio");
    EXPECT_TRUE(shortest.GetNumbers().IsEmpty());
}

TEST(TelBookEntryData, DeviceTypeWithoutLayoutHasNoStoredForm)
{
    for (const int deviceType : {0, 52, 58}) {
        CTelBookEntryData entry = MakeStudio();
        entry.SetDeviceType(deviceType);
        EXPECT_EQ(entry.GetSerializedSize(), 0u);
        std::uint8_t buffer[32] = {};
        EXPECT_FALSE(entry.Serialize(buffer));
        EXPECT_TRUE(ReadForm(kStudioForm, deviceType).IsEmpty());
    }
}

TEST(TelBookEntryData, SerializeNeedsRoomForTheWholeForm)
{
    const CTelBookEntryData studio = MakeStudio();
    std::uint8_t buffer[17] = {};
    EXPECT_FALSE(studio.Serialize(std::span(buffer).first(16)));
    EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), 0), 17);
    ASSERT_TRUE(studio.Serialize(buffer));
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(buffer), 17), kStudioForm);
}

TEST(TelBookEntryData, DisplayTextPutsPartZeroInFront)
{
    CTelBookEntryData entry(50, 2);
    entry.SetNumberPart(0, "0");
    entry.SetNumberPart(1, "89 123");
    EXPECT_EQ(entry.GetDisplayText(0), "0");
    EXPECT_EQ(entry.GetDisplayNumber(), "089 123");
    EXPECT_EQ(entry.GetDisplayText(2), "");
    entry.SetNumberPart(1, "");
    EXPECT_EQ(entry.GetDisplayNumber(), "");
}

TEST(TelBookEntryData, EqualityAndClearIgnoreDeviceTypeAndVersion)
{
    CTelBookEntryData entry = MakeStudio();
    CTelBookEntryData other(57, 1);
    other = entry;
    other.SetDeviceType(57);
    EXPECT_TRUE(other.IsEqual(entry));
    other.SetFlags(2);
    EXPECT_FALSE(other.IsEqual(entry));

    entry.Clear();
    EXPECT_TRUE(entry.IsEmpty());
    EXPECT_EQ(entry.GetDeviceType(), 50);
    EXPECT_EQ(entry.GetType(), CTelBookEntryData::kNoType);
}

} // namespace
