/*
 * Checks the conversion between a CCallerInfo and the 384-byte block in which a caller is passed
 * to other PCs. AssignCallerState packs a record through a view into its block, UnpackCallerState
 * carries a block back into a record, and CallerStateMatchesRecord tells whether the two still
 * agree. Packing loses detail, as fields are cut to their bits or left out, so the tests also pin
 * down which losses must not count as a difference. The tests that need a full caller start from
 * one shared record, under a clock that stands still.
 */
#include "callerdb/caller_state_packing.h"

#include "controlled_clock.h"
#include "platform/utf.h"
#include "registers/caller_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace caller_record;
using caller_state::kRecordSize;
using caller_state::kTextsCapacity;
using caller_state::kTextsOffset;
using platform::DateTime;

class CallerStatePacking : public ::testing::Test {
protected:
    // A found caller as the database hands it over, blocked by this PC.
    CCallerInfo FoundCaller() const
    {
        CCallerInfo record;
        record.m_state = kFound;
        record.m_callerId = 0x01020304;
        record.m_name = "Maier";
        record.m_firstName = "Eva";
        record.m_street = "Weg 1";
        record.m_zip = "10115";
        record.m_town = "Köln";
        record.m_topic = "Calls about\nthe quiz";
        // Mood, value 1, gender and value 2 share one 16-bit value with three, four, two and seven
        // bits. The numbers chosen here fit, so they survive a round trip; 100, for example, stays
        // below the 127 that seven bits can hold.
        record.m_gender = 2;
        record.m_mood = 3;
        record.m_value1 = 9;
        record.m_value2 = 100;
        record.m_date1 = DateTime(45000);
        record.m_flag1 = 1;
        record.m_flag2 = 1;
        record.m_numbers.SetPart(0, "030 111");
        record.m_numberTypes.SetPart(0, "Home");
        record.m_typeIds[0] = 5;
        record.m_numberIds[0] = 0x0A0B;
        record.m_number = "030 111";
        record.SetBlocked(true);
        return record;
    }

    // Unpacking a blocked mark calculates an end date from the current time. With a fixed now, a
    // test can compare that date exactly.
    ControlledClock clock;
};

TEST_F(CallerStatePacking, PacksTheRecordIntoTheBlockBytes)
{
    CCallerStateView view = CCallerStateView::CreateOwned();
    AssignCallerState(view, FoundCaller());

    const auto& b = view.GetBlock()->bytes;
    // Ids are stored low byte first, so 0x01020304 begins with 0x04. The state byte is 0x80 + 0x40
    // + 0x20 + 4 = 0xE4. The last two bytes are one value, 3 + 72 + 256 + 51200 = 51531 = 0xC94B,
    // again with the low byte in front.
    const std::uint8_t head[11] = {0x04, 0x03, 0x02, 0x01, 0x0B, 0x0A, 0x00, 0x00,
                                   0x80 | 0x40 | 0x20 | 0x04, // blocked, flag 2, flag 1, state 4
                                   // mood 3 | value 1 9 << 3 | gender 2 << 7 | value 2 100 << 9
                                   0x4B, 0xC9};
    EXPECT_EQ(std::memcmp(b.data(), head, sizeof head), 0);
    static constexpr char kTexts[] = "030 111\0Maier\0Eva\0K\xC3\xB6ln\0Calls about\nthe quiz";
    // The length is passed explicitly because the expected text contains zeros; built from the
    // pointer alone, the string would end after the number.
    const std::string texts(kTexts, sizeof kTexts - 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + kTextsOffset), texts.size()), texts);
    // The texts take 44 bytes here, and the rest of the block must be zero. Leftover bytes would
    // make equal callers differ when blocks are compared byte by byte.
    for (std::size_t i = kTextsOffset + texts.size(); i < kRecordSize; ++i)
        ASSERT_EQ(b[i], 0) << i;
}

TEST_F(CallerStatePacking, BlockRoundTripsThroughTheUnit)
{
    const CCallerInfo original = FoundCaller();
    CCallerStateView sent = CCallerStateView::CreateOwned();
    AssignCallerState(sent, original);

    // Another PC receives the 384 bytes and shows the caller.
    CallerStateStruct received;
    received.bytes = sent.GetBlock()->bytes;
    // This view lies over the local block instead of owning one, so the block has to outlive it.
    const CCallerStateView view(&received);
    CCallerInfo shown;
    UnpackCallerState(view, shown);

    EXPECT_EQ(shown.m_state, kFound);
    EXPECT_EQ(shown.m_callerId, original.m_callerId);
    EXPECT_EQ(shown.m_name, "Maier");
    EXPECT_EQ(shown.m_firstName, "Eva");
    EXPECT_EQ(shown.m_town, "Köln");
    EXPECT_EQ(shown.m_topic, original.m_topic);
    EXPECT_EQ(shown.m_gender, 2);
    EXPECT_EQ(shown.m_mood, 3);
    EXPECT_EQ(shown.m_value1, 9);
    EXPECT_EQ(shown.m_value2, 100);
    EXPECT_TRUE(shown.GetFlag1());
    EXPECT_TRUE(shown.GetFlag2());
    EXPECT_TRUE(shown.IsBlocked());
    EXPECT_EQ(shown.m_number, "030 111");
    EXPECT_EQ(shown.GetCurrentNumberId(), 0x0A0B);
    // What the block does not carry stays at the receiver's values.
    EXPECT_EQ(shown.m_street, "");
    EXPECT_EQ(shown.m_zip, "");
    EXPECT_EQ(shown.m_date1, DateTime(0.0));
    EXPECT_EQ(shown.m_numberTypes.GetPart(0), "?");

    EXPECT_TRUE(CallerStateMatchesRecord(view, original));
    // The unpacked record lacks street, zip and date, yet it matches, because the comparison
    // leaves out what the block does not carry.
    EXPECT_TRUE(CallerStateMatchesRecord(view, shown));
    CCallerStateView again = CCallerStateView::CreateOwned();
    AssignCallerState(again, shown);
    // Packing the received record again must give identical bytes. This covers the blocked mark
    // too, which was turned into a date and back into a bit on the way.
    EXPECT_EQ(again.GetBlock()->bytes, received.bytes);
}

TEST_F(CallerStatePacking, LeavesTheReservedBitAlone)
{
    CallerStateStruct block;
    // The byte starts as 0xB0, so the test sees both that packing clears flag 1 and the blocked
    // bit and that it keeps 0x10.
    block.bytes[caller_state::kStateByteOffset] = 0x10 | 0x20 | 0x80; // reserved, flag 1, blocked
    CCallerStateView view(&block);
    CCallerInfo record;
    record.m_state = kNotFound;
    record.m_flag1 = 1; // set directly: without a record state it does not count
    AssignCallerState(view, record);
    EXPECT_EQ(block.bytes[caller_state::kStateByteOffset], 0x10 | kNotFound);
}

// Texts fill the 372 bytes in order; the topic comes last and gets what is left,
// cut on a whole character.
TEST_F(CallerStatePacking, CutsALongTopicOnAWholeCharacter)
{
    struct Case {
        const char* what;
        std::string character;
    };
    const Case cases[] = {{"1 byte", "t"},
                          {"2 bytes", "\xC3\xA4"},
                          {"3 bytes", "\xE2\x82\xAC"},
                          {"4 bytes", "\xF0\x9F\x93\x9E"}};
    // number 7 + name 5 + first name 3 + town 5 bytes and four separating zeros
    const std::size_t room = kTextsCapacity - (7 + 5 + 3 + 5 + 4);
    // The room left for the topic is 372 - 24 = 348 bytes, enough for 348, 174, 116 or 87
    // characters of one to four bytes.
    for (const Case& c : cases) {
        CCallerInfo record = FoundCaller();
        record.m_topic.clear();
        // 400 characters are more than the room even at one byte each, so the topic is cut in all
        // four cases.
        for (int i = 0; i < 400; ++i)
            record.m_topic += c.character;

        CCallerStateView view = CCallerStateView::CreateOwned();
        AssignCallerState(view, record);
        const std::string topic = view.GetTexts().GetPart(caller_state::kTopicPart);
        // The integer division rounds down to whole characters before multiplying back to bytes:
        // 348 / 3 * 3 = 348.
        EXPECT_EQ(topic.size(), room / c.character.size() * c.character.size()) << c.what;
        EXPECT_TRUE(platform::IsValidUtf8(topic)) << c.what;
        EXPECT_EQ(record.m_topic.compare(0, topic.size(), topic), 0) << c.what;
        EXPECT_EQ(view.GetName(), "Maier") << c.what;
        EXPECT_EQ(view.GetBlock()->bytes[kRecordSize - 1], 0) << c.what;
        // The used size may exceed the capacity by one, for the zero that ends the last text.
        EXPECT_LE(view.GetTexts().GetUsedSize(), kTextsCapacity + 1) << c.what;

        // The line compares its record with the block written from it: the cut
        // topic must not make them differ, or the block would be sent on every update.
        EXPECT_TRUE(CallerStateMatchesRecord(view, record)) << c.what;
    }
}

TEST_F(CallerStatePacking, UnpackedBlockedMarkBlocksForThirtyDaysFromNow)
{
    CCallerStateView view = CCallerStateView::CreateOwned();
    view.SetState(kFound);
    view.SetBlockedBit(true);
    CCallerInfo record;
    // The block has a single bit for the mark and no date, so the receiver makes up its own end
    // date.
    UnpackCallerState(view, record);
    EXPECT_TRUE(record.IsBlocked());
    EXPECT_EQ(record.m_blockedUntil, clock.Now().PlusDays(30));

    // A blocked record is released by a block without the mark.
    view.SetBlockedBit(false);
    // The same record is used again on purpose: unpacking has to take back the block it set
    // before, not merely leave a new record unblocked.
    UnpackCallerState(view, record);
    EXPECT_FALSE(record.IsBlocked());

    // Without a record state neither the mark nor the flags take.
    view.SetState(kNotFound);
    view.SetBlockedBit(true);
    view.SetFlag1Bit(true);
    view.SetFlag2Bit(true);
    CCallerInfo notFound;
    // The bits are set in the block, but unpacking looks at the state first and leaves the date
    // and both flags at zero.
    UnpackCallerState(view, notFound);
    EXPECT_FALSE(notFound.IsBlocked());
    EXPECT_EQ(notFound.m_blockedUntil, DateTime(0.0));
    EXPECT_EQ(notFound.m_flag1, 0);
    EXPECT_EQ(notFound.m_flag2, 0);
}

TEST_F(CallerStatePacking, UnpackMakesTheBlockNumberCurrent)
{
    CCallerStateView view = CCallerStateView::CreateOwned();
    view.SetState(kFound);
    view.SetNumberId(12);
    view.SetTexts("0222", "", "", "", "");

    // The receiver knows the number id: its own text of that number is shown.
    CCallerInfo known;
    // Id 12 belongs to the second entry, whose text differs from the 0222 in the block. That shows
    // the id is looked up before the text.
    known.m_numbers.SetPart(0, "030 111");
    known.m_numbers.SetPart(1, "+49 222");
    known.m_numberIds[1] = 12;
    UnpackCallerState(view, known);
    EXPECT_EQ(known.m_number, "+49 222");
    // Still two entries: a number found by its id is not added a second time.
    EXPECT_EQ(known.m_numbers.GetPartCount(), 2);

    // Otherwise the number is added with the block's id.
    CCallerInfo fresh;
    UnpackCallerState(view, fresh);
    EXPECT_EQ(fresh.m_number, "0222");
    EXPECT_EQ(fresh.GetNumberId("0222"), 12);
    EXPECT_EQ(fresh.m_numberTypes.GetPart(0), "?");
}

TEST_F(CallerStatePacking, MatchesRecordComparesWhatTheLineShows)
{
    const CCallerInfo record = FoundCaller();
    CCallerStateView written = CCallerStateView::CreateOwned();
    AssignCallerState(written, record);
    // If the unchanged record did not match, the differences below would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(CallerStateMatchesRecord(written, record));

    using Change = std::function<void(CCallerInfo&)>;
    // Each entry changes one field on a fresh copy of the record, so a failure points to that
    // field alone.
    const std::pair<const char*, Change> differs[] = {
        {"state",
         [](CCallerInfo& r) {
             r.m_state = kHasRecord;
         }},
        {"caller id",
         [](CCallerInfo& r) {
             r.m_callerId = 5;
         }},
        {"gender",
         [](CCallerInfo& r) {
             r.m_gender = 1;
         }},
        {"mood",
         [](CCallerInfo& r) {
             r.m_mood = 1;
         }},
        {"flag 1",
         [](CCallerInfo& r) {
             r.m_flag1 = 0;
         }},
        {"blocked",
         [](CCallerInfo& r) {
             r.SetBlocked(false);
         }},
        {"name",
         [](CCallerInfo& r) {
             // Only the case of the first letter changes, so names are compared with regard to
             // case.
             r.m_name = "maier";
         }},
        {"first name",
         [](CCallerInfo& r) {
             r.m_firstName = "Anna";
         }},
        {"topic",
         [](CCallerInfo& r) {
             // The topic grows from 20 to 21 bytes, far below the room it has, so the added
             // character is not cut off and must be noticed.
             r.m_topic += "!";
         }},
    };
    for (const auto& [what, change] : differs) {
        CCallerInfo changed = record;
        change(changed);
        EXPECT_TRUE(CallerStateDiffersFromRecord(written, changed)) << what;
    }

    // Apart from the street, these fields are packed into the block but not compared. A change in
    // one of them alone therefore does not make the record differ from the block.
    const std::pair<const char*, Change> matches[] = {
        {"number",
         [](CCallerInfo& r) {
             r.m_number = "0999";
         }},
        {"town",
         [](CCallerInfo& r) {
             r.m_town = "Bonn";
         }},
        {"number id",
         [](CCallerInfo& r) {
             r.m_numberIds[0] = 99;
         }},
        {"flag 2",
         [](CCallerInfo& r) {
             r.m_flag2 = 0;
         }},
        {"value 1",
         [](CCallerInfo& r) {
             r.m_value1 = 1;
         }},
        {"value 2",
         [](CCallerInfo& r) {
             r.m_value2 = 1;
         }},
        {"street",
         [](CCallerInfo& r) {
             r.m_street = "Other";
         }},
        // Packed to its two bits, gender 6 is written as 2: the block written from
        // it must still match.
        {"gender beyond its bits",
         [](CCallerInfo& r) {
             // 6 is binary 110, and its low two bits are 10, which is 2.
             r.m_gender = 6;
         }},
    };
    for (const auto& [what, change] : matches) {
        CCallerInfo changed = record;
        change(changed);
        EXPECT_TRUE(CallerStateMatchesRecord(written, changed)) << what;
    }

    // A view without a block does not match even an empty record, unlike the owned, empty block
    // below.
    EXPECT_FALSE(CallerStateMatchesRecord(CCallerStateView(nullptr), CCallerInfo()));
    CCallerStateView empty = CCallerStateView::CreateOwned();
    EXPECT_TRUE(CallerStateMatchesRecord(empty, CCallerInfo())); // no caller either side
}

TEST_F(CallerStatePacking, ViewWithoutABlockIgnoresPackingAndReadsEmpty)
{
    CCallerStateView none(nullptr);
    AssignCallerState(none, FoundCaller());
    EXPECT_EQ(none.GetCallerId(), 0);

    CCallerInfo record = FoundCaller();
    // Starts from a state other than empty, so that the reset by unpacking is visible.
    record.m_state = kEdited;
    UnpackCallerState(none, record);
    EXPECT_EQ(record.m_state, kEmpty);
    EXPECT_EQ(record.m_name, "");
    // The name is gone, but the number the record already had stays and is shown in its place.
    EXPECT_EQ(record.GetDisplayName(false, "", ""), "030 111");
}

} // namespace
