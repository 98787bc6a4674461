/*
 * Tests a view that reads and writes a caller's state in a packed byte record: two 32-bit ids, a
 * byte of flags and state, a 16-bit word of small values, and a shared area of zero-separated
 * texts. A view either works directly on a record passed by pointer, owns one made by CreateOwned,
 * or has none. The tests check the layout from both sides, by setting fields and inspecting bytes
 * and by reading prepared bytes. They then cover text overflow, views without a record, copying,
 * equality and the rule for the display name.
 */
#include "registers/caller_state_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using caller_state::kRecordSize;
using caller_state::kTextsCapacity;
using caller_state::kTextsOffset;

// The record's text area up to its last used byte.
std::string TextBytes(const CallerStateStruct& record)
{
    // The length is given explicitly because the texts are separated by zeros. For an area of
    // zeros the search returns npos, and npos + 1 wraps to 0, which gives an empty string. Empty
    // texts at the end are cut off as well.
    std::string bytes(reinterpret_cast<const char*>(record.bytes.data() + kTextsOffset), kTextsCapacity + 1);
    return bytes.substr(0, bytes.find_last_not_of('\0') + 1);
}

TEST(CallerStateView, PacksEveryFieldAtItsPlace)
{
    CallerStateStruct record;
    CCallerStateView view(&record);
    view.SetCallerId(0x12345678);
    view.SetNumberId(-2);
    view.SetState(4);
    view.SetFlag1Bit(true);
    view.SetFlag2Bit(true);
    view.SetBlockedBit(true);
    view.SetMood(3);
    view.SetValue1(9);
    view.SetGender(2);
    view.SetValue2(100);
    view.SetTexts("0301234", "Maier", "Eva", "Köln", "Topic");

    const auto& b = record.bytes;
    // The ids are stored low byte first; -2 in the next four bytes is FE FF FF FF in two's
    // complement.
    EXPECT_EQ((std::array<std::uint8_t, 4>{b[0], b[1], b[2], b[3]}),
              (std::array<std::uint8_t, 4>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ((std::array<std::uint8_t, 4>{b[4], b[5], b[6], b[7]}),
              (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(b[8], 0x80 | 0x40 | 0x20 | 0x04);
    // mood 3 | value 1 9 << 3 | gender 2 << 7 | value 2 100 << 9
    const unsigned word = 3u | (9u << 3) | (2u << 7) | (100u << 9);
    EXPECT_EQ(b[9], word & 0xFF);
    EXPECT_EQ(b[10], word >> 8);
    // The length 29 is needed because a plain literal would end at its first zero. It counts 25
    // text bytes, with the ö taking two, and four separators.
    EXPECT_EQ(TextBytes(record), std::string("0301234\0Maier\0Eva\0K\xC3\xB6ln\0Topic", 29));
}

TEST(CallerStateView, UnpacksFieldsFromRawBytes)
{
    CallerStateStruct record;
    // 0x93 has the blocked bit 0x80 set, 0x40 and 0x20 clear, and 3 in the low nibble; bit 0x10
    // belongs to no field read here. The two 0xFF bytes give each packed value its maximum: 3 bits
    // make 7, 4 bits 15, 2 bits 3 and 7 bits 127.
    const std::uint8_t head[] = {0x01, 0x02, 0x00, 0x00, 0x07, 0x00, 0x00, 0x80, 0x93, 0xFF, 0xFF};
    std::copy(std::begin(head), std::end(head), record.bytes.begin());
    const char texts[] = "555\0Name\0First\0Town\0Topic";
    // The - 1 leaves out the zero that the compiler adds to the literal.
    std::copy(std::begin(texts), std::end(texts) - 1, record.bytes.begin() + kTextsOffset);

    const CCallerStateView view(&record);
    EXPECT_EQ(view.GetCallerId(), 0x0201);
    EXPECT_EQ(view.GetNumberId(), static_cast<std::int32_t>(0x80000007));
    EXPECT_EQ(view.GetState(), 3);
    EXPECT_TRUE(view.GetBlockedBit());
    EXPECT_FALSE(view.GetFlag2Bit());
    EXPECT_FALSE(view.GetFlag1Bit());
    EXPECT_EQ(view.GetMood(), 7);
    EXPECT_EQ(view.GetValue1(), 15);
    EXPECT_EQ(view.GetGender(), 3);
    EXPECT_EQ(view.GetValue2(), 127);
    EXPECT_EQ(view.GetNumber(), "555");
    EXPECT_EQ(view.GetName(), "Name");
    EXPECT_EQ(view.GetFirstName(), "First");
    EXPECT_EQ(view.GetTown(), "Town");
    EXPECT_EQ(view.GetTopic(), "Topic");
}

TEST(CallerStateView, SettersChangeOnlyTheirOwnBits)
{
    CallerStateStruct record;
    record.bytes[8] = 0xFF;
    record.bytes[9] = 0xFF;
    record.bytes[10] = 0xFF;
    CCallerStateView view(&record);
    view.SetState(0x12); // cut to the nibble
    view.SetFlag1Bit(false);
    // 0xFF becomes 0xF2 with state 2, then 0xD2 without the 0x20 of flag 1.
    EXPECT_EQ(record.bytes[8], 0xD2); // bit 4 kept, bit 5 cleared
    view.SetGender(0);
    // Gender takes bits 7 and 8 and so crosses from byte 9 into byte 10. Both bytes must change,
    // leaving 0xFE7F.
    EXPECT_EQ(record.bytes[9] | (record.bytes[10] << 8), 0xFFFF & ~(3u << 7));
    view.SetMood(9); // cut to 3 bits: 1
    EXPECT_EQ(view.GetMood(), 1);
    EXPECT_EQ(view.GetValue1(), 15);
    EXPECT_EQ(view.GetValue2(), 127);
}

TEST(CallerStateView, AllZeroRecordMeansNoCaller)
{
    const CCallerStateView view = CCallerStateView::CreateOwned();
    ASSERT_TRUE(view.HasBlock());
    EXPECT_TRUE(view.IsOwned());
    EXPECT_EQ(view.GetCallerId(), 0);
    EXPECT_EQ(view.GetState(), 0);
    EXPECT_EQ(view.GetName(), "");
    EXPECT_EQ(view.GetTexts().GetPartCount(), 0);
    for (std::uint8_t byte : view.GetBlock()->bytes)
        ASSERT_EQ(byte, 0);
}

TEST(CallerStateView, TextsShareTheRoomAndTheRecordNeverGrows)
{
    CallerStateStruct record;
    record.bytes.fill(0xAA); // the text area's last byte becomes its terminator
    CCallerStateView view(&record);
    // Making the view has already written this zero, before a text is set, so that reading a
    // record full of junk ends inside it.
    EXPECT_EQ(record.bytes[kRecordSize - 1], 0);
    view.SetTexts("12345", "Name", "First", "Town", std::string(400, 't'));
    // 5 + 4 + 5 + 4 parts with their zeros take 22 bytes; the topic gets the rest.
    EXPECT_EQ(view.GetTopic(), std::string(kTextsCapacity - 22, 't'));
    EXPECT_EQ(view.GetNumber(), "12345");
    EXPECT_EQ(record.bytes[kRecordSize - 1], 0);
    EXPECT_EQ(record.bytes[0], 0xAA); // the numbers are not touched by the texts

    // A cut never splits a UTF-8 character.
    view.SetTexts(std::string(kTextsCapacity - 1, '1'), "\xC3\xA4", "", "", "");
    EXPECT_EQ(view.GetName(), "");
}

// Index 5 is a sixth text behind the five that SetTexts takes. Replacing only those five would
// leave it in the record, where TextBytes would show it.
TEST(CallerStateView, SetTextsDropsWhatAnEarlierCallerLeft)
{
    CallerStateStruct record;
    CCallerStateView view(&record);
    view.SetTexts("1", "A", "B", "C", "D");
    view.SetText(5, "left over");
    view.SetTexts("2", "", "", "", "");
    EXPECT_EQ(TextBytes(record), "2");
}

// Without a record the getters return zero or empty text and the setters do nothing, so callers
// need no check of their own. Such a view still differs from an owned record of zeros, in both
// directions, although the two read alike.
TEST(CallerStateView, NullRecordReadsEmptyAndIgnoresWrites)
{
    CCallerStateView view(nullptr);
    view.SetCallerId(5);
    view.SetState(4);
    view.SetMood(2);
    view.SetTexts("1", "2", "3", "4", "5");
    view.Clear();
    EXPECT_FALSE(view.HasBlock());
    EXPECT_EQ(view.GetCallerId(), 0);
    EXPECT_EQ(view.GetState(), 0);
    EXPECT_EQ(view.GetMood(), 0);
    EXPECT_EQ(view.GetName(), "");
    EXPECT_EQ(view.GetTexts().GetCapacity(), 0u);

    CCallerStateView other = CCallerStateView::CreateOwned();
    EXPECT_TRUE(view.IsDifferent(other));
    EXPECT_TRUE(other.IsDifferent(view));
    view.CopyFrom(other); // nothing to copy into
}

TEST(CallerStateView, CopyAndClearTakeAllBytes)
{
    CallerStateStruct source;
    // The last byte is left out because it is the terminator that a view sets to zero.
    for (std::size_t i = 0; i < kRecordSize - 1; ++i)
        source.bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    CCallerStateView from(&source);
    CCallerStateView to = CCallerStateView::CreateOwned();
    to.CopyFrom(from);
    EXPECT_EQ(to.GetBlock()->bytes, source.bytes);

    to.CopyFrom(CCallerStateView(nullptr)); // a view without a record reads as zeros
    EXPECT_EQ(to.GetBlock()->bytes, CallerStateStruct{}.bytes);

    // The view works on the record itself, so clearing it empties source, while the earlier copy
    // had its own bytes.
    from.Clear();
    EXPECT_EQ(source.bytes, CallerStateStruct{}.bytes);
}

// Two callers count as equal when only the number id, flag 2, value 1 or value 2 differ. A field
// moved into or out of the comparison needs its change here: ignored fields are set on b, compared
// ones have an entry in the table below.
TEST(CallerStateView, EqualityIgnoresNumberIdFlag2AndSmallValues)
{
    CCallerStateView a = CCallerStateView::CreateOwned();
    CCallerStateView b = CCallerStateView::CreateOwned();
    for (CCallerStateView* view : {&a, &b}) {
        view->SetCallerId(42);
        view->SetState(4);
        view->SetMood(1);
        view->SetGender(2);
        view->SetTexts("1", "Name", "", "", "");
    }
    b.SetNumberId(9);
    b.SetFlag2Bit(true);
    b.SetValue1(3);
    b.SetValue2(99);
    EXPECT_TRUE(a.IsEqual(b));

    struct Change {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so the table needs no
        // std::function.
        void (*apply)(CCallerStateView&);
    };
    const Change changes[] = {
        {"caller id",
         [](CCallerStateView& v) {
             v.SetCallerId(43);
         }},
        {"state",
         [](CCallerStateView& v) {
             v.SetState(5);
         }},
        {"flag 1",
         [](CCallerStateView& v) {
             v.SetFlag1Bit(true);
         }},
        {"blocked",
         [](CCallerStateView& v) {
             v.SetBlockedBit(true);
         }},
        {"mood",
         [](CCallerStateView& v) {
             v.SetMood(2);
         }},
        {"gender",
         [](CCallerStateView& v) {
             v.SetGender(1);
         }},
        {"town",
         [](CCallerStateView& v) {
             v.SetText(caller_state::kTownPart, "X");
         }},
        {"empty part added",
         [](CCallerStateView& v) {
             v.SetText(3, "");
             v.SetText(2, "F");
         }},
    };
    for (const Change& change : changes) {
        // A fresh copy for each change keeps the changes from adding up and hiding one that is not
        // noticed. It must be an owned record, because copying into a view without one does
        // nothing.
        CCallerStateView c = CCallerStateView::CreateOwned();
        c.CopyFrom(a);
        change.apply(c);
        EXPECT_TRUE(a.IsDifferent(c)) << change.what;
    }
}

TEST(CallerDisplayName, FollowsTheDisplayRule)
{
    struct Case {
        const char* name;
        const char* firstName;
        bool nameOnly;
        const char* number;
        const char* fallback;
        const char* expected;
    };
    const Case cases[] = {
        {"Maier", "Eva", false, "1", "", "Eva Maier"}, {"Maier", "Eva", true, "1", "", "Maier"},
        {"Maier", "", false, "1", "", "Maier"},        {"Unknown", "Eva", false, "1", "", "Eva"},
        {"UNKNOWN", "Eva", true, "1", "", ""},         {"", "", false, "0301", "Line 1", "Line 1"},
        {"", "", false, "0301", "", "0301"},           {"unknown", "", false, "", "", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallerDisplayName(c.name, c.firstName, c.nameOnly, c.number, c.fallback), c.expected) << c.name;

    CCallerStateView view = CCallerStateView::CreateOwned();
    view.SetTexts("999", "Maier", "Eva", "", "");
    // The record stores the name before the first name, so this also checks that the two are not
    // swapped on the way.
    EXPECT_EQ(view.GetDisplayName(false, "", ""), "Eva Maier");
}

} // namespace
