#include "registers/config_base_type.h"
#include "registers/config_classes.h"
#include "registers/short_cut_data.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Raw(const CShortCutData& data)
{
    return Bytes(data.GetRawBytes(), data.GetRawBytes() + data.GetEncodedLength());
}

Bytes Record(std::initializer_list<std::uint8_t> head, const std::string& text)
{
    Bytes record(head);
    record.insert(record.end(), text.begin(), text.end());
    record.push_back(0);
    return record;
}

// A set with one quick-dial register, as the unit configuration holds ten.
class QuickDialSet : public CConfigBaseType {
public:
    QuickDialSet() : CConfigBaseType(kDefaultTypeId) {}
    config_entry::RecordText<CShortCutData, 33> entry{this, 131};
};

TEST(ShortCutData, PresetEntry)
{
    CShortCutData data;
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.GetEncodedLength(), 2u);

    data.SetText("ignored"); // not a preset yet
    EXPECT_TRUE(data.IsEmpty());
    data.SetType(CShortCutData::kTypePreset);
    data.SetText("A:MORNING.CFG");
    EXPECT_EQ(data.GetEncodedLength(), 15u);
    EXPECT_EQ(Raw(data), Record({2}, "A:MORNING.CFG"));
    EXPECT_EQ(data.GetText(), "A:MORNING.CFG");
    EXPECT_EQ(data.GetTypeThreeText(), "");

    CShortCutData copy;
    copy = data;
    EXPECT_TRUE(copy.IsEqual(data));
    EXPECT_EQ(copy.GetText(), "A:MORNING.CFG");

    // Choosing no type clears the entry; it goes out as zeros over the whole old text.
    data.SetType(CShortCutData::kTypeEmpty);
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(Raw(data), Bytes(15, 0));
    EXPECT_FALSE(copy.IsEqual(data));
    data.SetType(CShortCutData::kTypeEmpty); // still the old text's length
    EXPECT_EQ(Raw(data), Bytes(15, 0));
    // An entry received empty, or cleared, is the type byte and a zero.
    data.SetRaw(Bytes{0, 0}.data(), 2);
    EXPECT_EQ(Raw(data), (Bytes{0, 0}));
    CShortCutData fresh;
    fresh.SetType(CShortCutData::kTypeEmpty);
    EXPECT_EQ(Raw(fresh), (Bytes{0, 0}));
}

TEST(ShortCutData, TextsAreCutToTheRecord)
{
    CShortCutData data;
    data.SetType(CShortCutData::kTypePreset);
    data.SetText(std::string(200, 'a'));
    EXPECT_EQ(data.GetText().size(), 127u);
    EXPECT_EQ(data.GetEncodedLength(), 129u);
    EXPECT_EQ(data.GetRaw()[128], 0);

    // A type-3 text has room for 125 bytes (bytes 3..127, the zero in 128); a cut
    // never splits a character, and a zero ends the text.
    data.SetType(CShortCutData::kTypeThree);
    data.SetTypeThree(1, 2, std::string(124, 'x') + "\xC3\xA9");
    EXPECT_EQ(data.GetTypeThreeText(), std::string(124, 'x'));
    EXPECT_EQ(data.GetEncodedLength(), 128u);
    data.SetTypeThree(1, 2, std::string("ab\0cd", 5));
    EXPECT_EQ(data.GetTypeThreeText(), "ab");
    data.SetTypeThree(1, 2, std::string(30, 'x') + "\xC3\xA9" + std::string(200, 'y'));
    const std::string text = data.GetTypeThreeText();
    EXPECT_EQ(text.size(), 125u);
    EXPECT_EQ(data.GetEncodedLength(), 129u);
    EXPECT_EQ(data.GetTypeThreeValueA(), 1);
    EXPECT_EQ(data.GetTypeThreeValueB(), 2);
}

TEST(ShortCutData, ReceivedRecords)
{
    struct Case {
        Bytes received;
        std::string text;    // GetText or GetTypeThreeText
        std::size_t encoded; // GetEncodedLength afterwards
    };
    const std::string longText(60, 'L');
    const Case cases[] = {
        {Record({2}, "A:EVENING.CFG"), "A:EVENING.CFG", 15},
        // Type 3: two values, then the text from byte 3; longer than 41 characters.
        {Record({3, 7, 9}, longText), longText, 64},
        {Record({3, 7, 9}, ""), "", 4},
        // Other types are treated as empty.
        {Record({5}, "junk"), "", 2},
        {{}, "", 2},
        // More than 129 bytes: the rest is dropped; a text without its zero fills the record.
        {Bytes(300, 'z'), "", 2},
        {Record({2}, std::string(200, 'p')), std::string(127, 'p'), 129},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CShortCutData data;
        data.SetType(CShortCutData::kTypePreset);
        data.SetText("old");
        data.SetRaw(c.received.data(), c.received.size());
        EXPECT_EQ(data.GetType() == 3 ? data.GetTypeThreeText() : data.GetText(), c.text) << i;
        EXPECT_EQ(data.GetEncodedLength(), c.encoded) << i;
        if (c.encoded > 2 && c.encoded < 129) {
            EXPECT_EQ(Raw(data), c.received) << i;
        }
        EXPECT_EQ(data.IsEmpty(), c.encoded == 2) << i;
    }
}

TEST(ShortCutData, BytesBehindTheTextDoNotCount)
{
    // What the unit sent behind the text's zero is not written back, so it must not
    // make a record differ from its own copy read back.
    const Bytes received = {2, 'A', 0, 3, 5};
    CShortCutData data;
    data.SetRaw(received.data(), received.size());
    CShortCutData copy;
    copy.SetRaw(data.GetRawBytes(), data.GetEncodedLength());
    EXPECT_EQ(Raw(data), (Bytes{2, 'A', 0}));
    EXPECT_TRUE(data.IsEqual(copy));
}

TEST(ShortCutData, QuickDialRegisterRoundTrip)
{
    const std::string typeThreeText = "sip:studio-line-7@example.net;transport=tcp"; // 43 characters
    const Bytes values[] = {
        Record({2}, "A:MORNING.CFG"),
        Record({3, 0x11, 0x22}, typeThreeText),
        // Bytes that are no UTF-8 still travel back as they came.
        Record({3, 1, 2}, "\xFF\xFEraw"),
    };
    for (const Bytes& value : values) {
        Bytes element = {131, 0x40, static_cast<std::uint8_t>(value.size())};
        element.insert(element.end(), value.begin(), value.end());

        QuickDialSet set;
        CUpdateObject changes;
        std::uint32_t consumed = 0;
        ASSERT_TRUE(set.entry.Decode(131, RegisterBytes(element), consumed, &changes, true));
        EXPECT_EQ(consumed, element.size());
        EXPECT_TRUE(changes.IsFlagSet(33));

        Bytes image(set.GetImageSize(-1));
        std::uint32_t written = 0;
        ASSERT_EQ(set.WriteImage(RegisterBuffer(image), -1, written), kImageOk);
        image.resize(written);
        EXPECT_EQ(Bytes(image.begin() + 3, image.end()), element);

        QuickDialSet reread;
        ASSERT_EQ(reread.ReadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
        EXPECT_TRUE(reread.entry.IsEqual(set.entry));
    }
    QuickDialSet set;
    EXPECT_EQ(set.entry.GetValue().GetTypeThreeText(), "");
}

} // namespace
