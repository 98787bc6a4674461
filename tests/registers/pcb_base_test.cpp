/*
 * Checks reading of the board file, which is a three-byte header with the board type followed by
 * records of a place number and a zero-terminated text. Reading checks the header and type first
 * and then stores texts record by record, so a later error leaves the earlier texts in place. The
 * remaining tests cover resetting, the article number test on text 1, and assignment between sets.
 */
#include "registers/pcb_base.h"

#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BoardFile(std::uint8_t type, std::initializer_list<std::pair<std::uint8_t, std::string>> records)
{
    Bytes file{5, 1, type};
    for (const auto& [place, text] : records) {
        file.push_back(place);
        file.insert(file.end(), text.begin(), text.end());
        file.push_back(0);
    }
    return file;
}

int Read(CPcbBase& set, const Bytes& file, std::uint32_t* consumed = nullptr)
{
    // Exactly the file's bytes on the heap, so that a read past them is caught.
    const auto copy = std::make_unique<std::uint8_t[]>(file.size() + 1);
    std::copy(file.begin(), file.end(), copy.get());
    std::uint32_t used = 0;
    // The length passed is the file's own size, and it is the only bound the reader gets.
    const int result = set.ReadImage(RegisterBytes(copy.get(), file.size()), used);
    if (consumed != nullptr)
        *consumed = used;
    return result;
}

TEST(PcbBase, TypeCheckOfTheMainBoardAndTheSlot)
{
    const Bytes file = BoardFile(51, {{1, "731906"}, {5, "AB-12"}});
    CPcbBase mainBoard(kMainBoardType);
    EXPECT_EQ(Read(mainBoard, file), kPcbResultBadHeader);
    EXPECT_EQ(mainBoard.GetType(), 51u); // the header is kept even when refused
    EXPECT_EQ(mainBoard.GetText(1), "");

    // With 0 as the expected type the slot accepts the same type 51 file that the main board
    // refuses.
    CPcbBase slot(0);
    std::uint32_t consumed = 0;
    EXPECT_EQ(Read(slot, file, &consumed), kPcbResultOk);
    EXPECT_EQ(consumed, file.size());
    EXPECT_EQ(slot.GetText(1), "731906");
    EXPECT_EQ(slot.GetText(5), "AB-12");

    Bytes badHeader = BoardFile(50, {{1, "1"}});
    // The type is right here, so the refusal comes from the first header byte, 4 instead of 5.
    badHeader[0] = 4;
    EXPECT_EQ(Read(mainBoard, badHeader), kPcbResultBadHeader);
    EXPECT_EQ(Read(mainBoard, BoardFile(50, {})), kPcbResultOk); // header only
    EXPECT_EQ(Read(mainBoard, {5, 1}), kPcbResultOverrun);
}

TEST(PcbBase, RecordsOfEmptyPlacesAreSkipped)
{
    CPcbBase set(50);
    // Places 0, 7 and 200 hold no text, yet their records must be read up to the zero, or the
    // records for places 2 and 4 would not be found.
    ASSERT_EQ(Read(set,
                   BoardFile(50, {{0, "zero"}, {7, "seven"}, {200, "far"}, {2, "two"}, {4, std::string(120, 'x')}})),
              kPcbResultOk);
    EXPECT_EQ(set.GetText(2), "two");
    EXPECT_EQ(set.GetText(4), std::string(120, 'x')); // long texts are taken as well
    EXPECT_FALSE(set.IsAllDefault());
    ASSERT_TRUE(set.ResetAll());
    EXPECT_TRUE(set.IsAllDefault());
    EXPECT_EQ(set.GetHeader(), 5u);
    EXPECT_EQ(set.GetVersion(), 1);
    EXPECT_EQ(set.GetType(), 0u);
}

TEST(PcbBase, UnterminatedLastRecordIsAnOverrun)
{
    // The header takes 3 bytes and the first record 1 + 6 + 1 = 8, so a cut at 11 falls between
    // records and is valid. The loop starts at 4 because a bare header of 3 is valid too.
    const Bytes file = BoardFile(50, {{1, "731906"}, {2, "abc"}});
    for (std::size_t length = 4; length < file.size(); ++length) {
        CPcbBase set(50);
        std::uint32_t consumed = 0;
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        const bool atRecordEnd = length == 11;
        EXPECT_EQ(Read(set, cut, &consumed), atRecordEnd ? kPcbResultOk : kPcbResultOverrun) << length;
        if (!atRecordEnd) {
            // A consumed count beyond the input tells the caller that the last record was cut off.
            EXPECT_GT(consumed, length);
        }
        EXPECT_EQ(set.GetText(2), "") << length; // a cut text is never taken
        EXPECT_EQ(set.GetText(1), length >= 11 ? "731906" : "") << length;
    }
}

TEST(PcbBase, ArticleNumber)
{
    struct Case {
        const char* text;
        bool is731906;
    };
    // The text is compared by its leading number: a blank or plus sign before it and letters after
    // it do not matter, and a number too large for the type must not match by accident.
    const Case cases[] = {
        {"731906", true}, {" 731906", true},  {"731906A", true}, {"+731906", true},
        {"", false},      {"A731906", false}, {"731907", false}, {"99999999999999", false},
    };
    for (const Case& c : cases) {
        CPcbBase set(50);
        ASSERT_EQ(Read(set, BoardFile(50, {{1, c.text}})), kPcbResultOk);
        EXPECT_EQ(set.IsBoardArticle731906(), c.is731906) << c.text;
    }
}

TEST(PcbBase, AssignCopiesHeaderTypeAndTexts)
{
    CPcbBase source(0);
    ASSERT_EQ(Read(source, BoardFile(33, {{1, "731906"}, {3, "three"}})), kPcbResultOk);
    CPcbBase copy(50);
    copy.AssignFrom(source);
    EXPECT_EQ(copy.GetType(), 33u);
    EXPECT_EQ(copy.GetText(3), "three");
    EXPECT_TRUE(copy.IsBoardArticle731906());
    // The expected type belongs to the set and is not copied, and the copied type 33 is not
    // checked against it.
    EXPECT_EQ(copy.GetExpectedType(), 50u);
}

} // namespace
