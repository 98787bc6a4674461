// The call-handling and station commands byte for byte, the readers of the
// unit's answers, and the rules behind holding stations and exclusive targets.
#include "telegram_bytes.h"
#include "unit_test_support.h"

#include "unit/audio_level_telegram.h"
#include "unit/call_command_telegrams.h"
#include "unit/call_rules.h"
#include "unit/line_key_state.h"
#include "unit/station_message.h"
#include "unit/station_program_start.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace unittest;

namespace {

// Takes head by value so that the caller's list stays untouched. Each char widens to an int, so
// the text should be plain ASCII: where char is signed, a byte above 0x7F would turn negative and
// match no telegram byte.
Bytes Join(Bytes head, const std::string& text, bool terminator = true)
{
    head.insert(head.end(), text.begin(), text.end());
    if (terminator)
        head.push_back(0);
    return head;
}

// A received unit telegram with the bytes from d8 on.
TelegramPtr Received(const Bytes& bytes)
{
    // The large buffer leaves room for contents beyond the 255 parameters that the builder
    // accepts.
    auto telegram = std::make_unique<CKplTelegram>(1024);
    FillIfeTelegram(*telegram, std::span<const int>(bytes));
    if (bytes.size() > 255) { // the builder takes at most 255 parameters
        for (std::size_t k = 0; k < bytes.size(); ++k)
            telegram->SetByte(static_cast<int>(8 + k), static_cast<std::uint8_t>(bytes[k]));
        // The length counts the eight bytes before d8 too, so 300 content bytes give 308. Readers
        // go by this field, so it has to be set along with the bytes.
        telegram->SetLength(static_cast<int>(8 + bytes.size()));
    }
    // Ownership moves to the returned pointer; release() keeps the local one from deleting the
    // telegram as well.
    return TelegramPtr(telegram.release());
}

// Five digits more than the 40 that the dial commands carry, so the cut shows in the expected
// bytes.
const std::string k45Digits = "012345678901234567890123456789012345678901234";

// Each case fills a new telegram and compares its whole content with the expected command. Fill
// functions that return nothing are wrapped in a lambda returning true, so that they fit the same
// table as those that can refuse.
TEST(CallCommandTelegrams, GoldenBytes)
{
    const std::string cut = k45Digits.substr(0, 40);
    struct Case {
        const char* what;
        std::function<bool(CKplTelegram&)> fill;
        Bytes expected;
    };
    const std::vector<Case> cases{
        {"save hold signal 15",
         [](CKplTelegram& t) {
             FillSaveHoldSignalTelegram(t);
             return true;
         },
         Command({15})},
        {"reload hold signal 19",
         [](CKplTelegram& t) {
             FillReloadHoldSignalTelegram(t);
             return true;
         },
         Command({19})},
        {"configuration lock 22",
         [](CKplTelegram& t) {
             FillConfigLockTelegram(t, 4);
             return true;
         },
         Command({22, 4})},
        {"configuration unlock 23",
         [](CKplTelegram& t) {
             FillConfigUnlockTelegram(t, 11);
             return true;
         },
         Command({23, 11})},
        {"dynamic PRE TALK request 28",
         [](CKplTelegram& t) {
             FillDynamicPreTalkRequestTelegram(t, 3);
             return true;
         },
         Command({28, 3})},
        {"dynamic PRE TALK release 29",
         [](CKplTelegram& t) {
             FillDynamicPreTalkReleaseTelegram(t, 3);
             return true;
         },
         Command({29, 3})},
        {"line dial 159 with a number", [](CKplTelegram& t) { return FillLineDialTelegram(t, 64, 2, 99, "0301"); },
         Command(Join({159, 64, 2, 99}, "0301"))},
        {"line dial 159, empty number", [](CKplTelegram& t) { return FillLineDialTelegram(t, 67, 5, 18, ""); },
         Command({159, 67, 5, 18, 0})},
        {"line dial 159, 45 digits cut to 40",
         [](CKplTelegram& t) { return FillLineDialTelegram(t, 64, 0, 0, k45Digits); },
         Command(Join({159, 64, 0, 0}, cut))},
        {"DTMF 160 without terminator", [](CKplTelegram& t) { return FillDtmfTelegram(t, 3, "5#"); },
         Command({160, 3, '5', '#'})},
        {"dial 164, kind 0", [](CKplTelegram& t) { return FillDialTelegram(t, 1, 3, 4, 0, "123"); },
         Command(Join({164, 1, 3, 4}, "123"))},
        {"dial 163, kind 2", [](CKplTelegram& t) { return FillDialTelegram(t, 4, 18, 3, 2, "sip:a"); },
         Command(Join({163, 4, 18, 3, 2}, "sip:a"))},
        {"dial 164, 45 digits cut to 40", [](CKplTelegram& t) { return FillDialTelegram(t, 0, 0, 0, 0, k45Digits); },
         Command(Join({164, 0, 0, 0}, cut))},
        {"dial, number in Windows-1252",
         [](CKplTelegram& t) {
             // The two UTF-8 bytes C2 BB become the single byte 0xBB. The literal is split because
             // a hex escape takes in every hex digit that follows, and would otherwise swallow the
             // 1 of the number.
             return FillDialTelegram(t, 0, 0, 0, 1,
                                     "\xC2\xBB"
                                     "1");
         },
         Command({163, 0, 0, 0, 1, 0xBB, '1', 0})},
        {"drop line 166",
         [](CKplTelegram& t) {
             FillDropLineTelegram(t, 5);
             return true;
         },
         Command({166, 5})},
        {"line number 167", [](CKplTelegram& t) { return FillLineNumberTelegram(t, 2, "0800"); },
         Command(Join({167, 2}, "0800"))},
        {"accept 169",
         [](CKplTelegram& t) {
             FillAcceptCallTelegram(t, 2, 3, 4);
             return true;
         },
         Command({169, 2, 3, 4})},
        {"audio target 170",
         [](CKplTelegram& t) {
             FillAudioTargetTelegram(t, 2, 3, 4, 1);
             return true;
         },
         Command({170, 2, 3, 4, 1})},
        {"station message 24 without data",
         [](CKplTelegram& t) {
             // Byte order differs by field: value1 and value2 go out high byte first, so
             // 0x01020304 becomes 1, 2, 3, 4, while the text lengths go low byte first, so 2
             // becomes 2, 0. A text's length counts the converted bytes: the two UTF-8 bytes of
             // text2 shrink to 0xE4 and its length is 1.
             StationMessage m;
             m.source = 3, m.target = 0, m.subCommand = 127, m.p1 = 1, m.p2 = 2;
             // A whole string moved in: GCC 12 (-O2) misreads assigning this literal as
             // reading past it.
             m.value1 = 0x01020304, m.value2 = 0xA0B0C0D0, m.text1 = "ab", m.text2 = std::string("\xC3\xA4");
             return FillStationMessageTelegram(t, m);
         },
         Command(
             {24, 3, 0, 127, 1, 2, 1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0, 2, 0, 'a', 'b', 1, 0, 0xE4})}, // no data block
        {"station message 24 with data",
         [](CKplTelegram& t) {
             // Unset fields still take their places as zeros: two parameters, eight value bytes
             // and two empty text lengths make 14. The data length follows high byte first, 0, 3,
             // unlike the text lengths.
             StationMessage m;
             m.source = 4, m.target = 5, m.subCommand = 6, m.data = {9, 8, 7};
             return FillStationMessageTelegram(t, m);
         },
         Command({24, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 9, 8, 7})},
    };
    for (const Case& c : cases) {
        // A new telegram for each case, so no bytes or length of an earlier command can make a
        // later one pass.
        CKplTelegram telegram;
        ASSERT_TRUE(c.fill(telegram)) << c.what;
        EXPECT_EQ(Content(telegram), c.expected) << c.what;
    }
}

TEST(CallCommandTelegrams, WhatCannotBeSentIsRefused)
{
    CKplTelegram telegram;
    // The golden cases cover kinds 0 to 2: kind 0 is sent as command 164 without a kind byte,
    // kinds 1 and 2 as 163 with one.
    EXPECT_FALSE(FillDialTelegram(telegram, 0, 0, 0, 3, "1")) << "unknown kind";
    EXPECT_FALSE(FillDtmfTelegram(telegram, 0, "")) << "no digits";
    EXPECT_FALSE(FillDtmfTelegram(telegram, 0, std::string(300, '1'))) << "more than a telegram holds";
    StationMessage big;
    // Text1 alone is longer than the default telegram can take, but it fits the one of 1024 bytes.
    // Unlike a dialled number, a station message that does not fit is refused and not shortened.
    big.text1.assign(300, 'x');
    EXPECT_FALSE(FillStationMessageTelegram(telegram, big)) << "default telegram too small";
    CKplTelegram large(1024);
    EXPECT_TRUE(FillStationMessageTelegram(large, big));
    // The size leaves out the eight bytes before d8, so a caller can work out the telegram it
    // needs before filling it.
    EXPECT_EQ(StationMessageSize(big), Content(large).size() - 8);
    big.data = {1};
    // One data byte adds three to the size, because the block brings its two length bytes along.
    // The telegram is filled a second time without being reset.
    ASSERT_TRUE(FillStationMessageTelegram(large, big));
    EXPECT_EQ(StationMessageSize(big), Content(large).size() - 8);
}

TEST(CallCommandTelegrams, AnswerReaders)
{
    EXPECT_EQ(ReadConfigLockAnswer(*Received({22, 7})), 7);
    // The command byte alone is no answer: a reader gives an empty result when the value behind it
    // is missing, so callers must test the result before using it.
    EXPECT_FALSE(ReadConfigLockAnswer(*Received({22})));
    const auto channel = ReadDynamicPreTalkAnswer(*Received({28, 3, 255}));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->station, 3);
    // Index 255 is not a channel but the mark for a released one.
    EXPECT_EQ(channel->index, kDynamicPreTalkReleased);
    EXPECT_FALSE(ReadDynamicPreTalkAnswer(*Received({28, 3})));
    const auto key = ReadLineKeyTelegram(*Received({161, 4, '#'}));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->line, 4);
    EXPECT_EQ(key->character, '#');
    EXPECT_FALSE(ReadLineKeyTelegram(*Received({161, 4})));
    // A length field shorter than the bytes hides what lies behind it.
    EXPECT_FALSE(ReadLineKeyTelegram(*RawTelegram(0x6C, {161, 4, '#'}, 10)));
}

// The first half sends a message through writer and reader and expects it back unchanged; the
// second cuts or overstates one length at a time and expects the reader to refuse instead of
// reading past the end.
TEST(StationMessages, RoundTripAndDamagedFields)
{
    StationMessage sent;
    sent.source = 9, sent.target = 3, sent.subCommand = 126, sent.p1 = 255, sent.p2 = 7;
    sent.value1 = 0xFFFFFFFF, sent.value2 = 42, sent.text1 = "Log \xC3\xA4", sent.text2 = "";
    // 600 is 0x0258, so both bytes of the data length are in use and a swapped order would show.
    sent.data.assign(600, 0x5A);
    CKplTelegram telegram(1024);
    ASSERT_TRUE(FillStationMessageTelegram(telegram, sent));
    EXPECT_EQ(ReadStationMessage(telegram), sent);

    // The fixed part of a message: command, three address bytes, two parameters and eight value
    // bytes, 14 in all. Each tail below therefore starts at the low byte of text1's length.
    const Bytes head{24, 3, 0, 126, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes tail;
        bool readable;
    };
    // In the first tail, 1, 0 announces one character, x, and 0, 0 an empty text2. A message may
    // end there, or go on with a data length of zero. In the last tail both texts are empty and 0,
    // 4 announces four data bytes where two follow.
    const std::vector<Case> cases{
        {"ends after text2: no data", {1, 0, 'x', 0, 0}, true},
        {"empty data block", {1, 0, 'x', 0, 0, 0, 0}, true},
        {"text1 longer than the telegram", {9, 0, 'x'}, false},
        {"text2 length cut", {1, 0, 'x', 5}, false},
        {"data length cut", {0, 0, 0, 0, 1}, false},
        {"data longer than the telegram", {0, 0, 0, 0, 0, 4, 1, 2}, false},
    };
    for (const Case& c : cases) {
        Bytes bytes = head;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(ReadStationMessage(*Received(bytes)).has_value(), c.readable) << c.what;
    }
    // 13 bytes, one short of the fixed part.
    EXPECT_FALSE(ReadStationMessage(*Received({24, 3, 0, 126, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
}

TEST(AudioLevels, SubTypesFillTheirEntries)
{
    Bytes subType2{14, 2};
    // Bytes 0 to 13 belong to set A and hold 1 to 14; bytes 14 to 27 belong to set B and start at
    // 0x8E, so a mix-up of the sets or an offset error shows in the values.
    for (int k = 0; k < 28; ++k)
        subType2.push_back(k < 14 ? k + 1 : 0x80 + k);
    LevelSet a{}, b{};
    // 99 occurs nowhere in the telegram, so an entry that still holds it was not written.
    a.fill(99), b.fill(99);
    const auto two = ReadAudioLevelTelegram(*Received(subType2));
    ASSERT_TRUE(two);
    EXPECT_TRUE(ApplyAudioLevels(*two, a, b));
    EXPECT_EQ((std::vector<int>(a.begin(), a.begin() + 6)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(a[6], 99);
    // Sub-type 2 is not contiguous: a set's first six bytes go to entries 0 to 5 and the next four
    // to entries 16 to 19, hence 7 to 10 here.
    EXPECT_EQ((std::vector<int>(a.begin() + 16, a.begin() + 20)), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(a[20], 99);
    EXPECT_EQ(b[0], static_cast<std::int8_t>(0x80 + 14)); // signed bytes
    // Entry 19 is the tenth byte of set B, k = 14 + 9 = 23: 0x97, or -105 as a signed byte.
    EXPECT_EQ(b[19], static_cast<std::int8_t>(0x80 + 23));

    // Sub-type 4 fills entries 0..14 of both sets; 15..20 keep their values.
    Bytes subType4{14, 4};
    for (int k = 0; k < 30; ++k)
        subType4.push_back(k < 15 ? 0xF0 : 5);
    a.fill(1), b.fill(1);
    const auto four = ReadAudioLevelTelegram(*Received(subType4));
    ASSERT_TRUE(four);
    EXPECT_TRUE(ApplyAudioLevels(*four, a, b));
    for (std::size_t k = 0; k < kLevelEntryCount; ++k) {
        // 0xF0 read as a signed byte is -16.
        EXPECT_EQ(a[k], k < 15 ? -16 : 1) << k;
        EXPECT_EQ(b[k], k < 15 ? 5 : 1) << k;
    }
    EXPECT_FALSE(ApplyAudioLevels(*four, a, b)) << "the same levels again change nothing";

    // The pairs give the entries per set. Both sets follow the two leading bytes, so sub-type 3
    // needs 2 + 2 * 14 = 30 bytes, and one byte less must be refused.
    for (const auto& [subType, entries] : std::vector<std::pair<int, int>>{{3, 14}, {5, 18}, {6, 20}}) {
        Bytes bytes{14, subType};
        bytes.resize(2 + 2 * static_cast<std::size_t>(entries), 1);
        EXPECT_TRUE(ReadAudioLevelTelegram(*Received(bytes))) << subType;
        bytes.pop_back();
        EXPECT_FALSE(ReadAudioLevelTelegram(*Received(bytes))) << subType << " one byte short";
    }
    // The two leading bytes and set A take 16 bytes, which leaves nine of the ten that set B
    // needs, so the byte for entry 19 is missing.
    subType2.resize(25); // ends inside set B's entries 16..19
    EXPECT_FALSE(ReadAudioLevelTelegram(*Received(subType2)));
    EXPECT_FALSE(ReadAudioLevelTelegram(*Received({14, 7, 1, 2, 3})));
    EXPECT_FALSE(ReadAudioLevelTelegram(*Received({14})));
}

TEST(CallRules, HoldingStationsAndExclusiveTargets)
{
    // After the mode come three flags: the first makes PRE TALK targets shared, the second on-air
    // targets, and the third stops holding on on-air targets. In mode 0, target 3 behaves as
    // on-air and 18 as PRE TALK.
    const CallModeRules mode0{0, false, false, false};
    const CallModeRules mode0NoHoldOnAir{0, false, false, true};
    const CallModeRules mode3NoHoldOnAir{3, false, false, true};
    const CallModeRules mode5{5, false, false, false};
    const CallModeRules onAirShared{0, false, true, false};
    const CallModeRules preTalkShared{1, true, false, false};
    const CallModeRules mode2{2, false, false, false};

    // The station passed in comes back if it is to hold the call, otherwise 0. The last argument
    // being false, mode 5, or the no-hold flag on an on-air target each give 0.
    EXPECT_EQ(HoldingStation(mode0, 3, 4, true), 4);
    EXPECT_EQ(HoldingStation(mode0, 3, 4, false), 0);
    EXPECT_EQ(HoldingStation(mode5, 18, 4, true), 0);
    EXPECT_EQ(HoldingStation(mode0NoHoldOnAir, 3, 4, true), 0);
    EXPECT_EQ(HoldingStation(mode0NoHoldOnAir, 18, 4, true), 4);
    EXPECT_EQ(HoldingStation(mode3NoHoldOnAir, 3, 4, true), 4) << "bit 6 counts in modes 0..2 only";

    // The flag byte is 1 where a station would hold the call; station 0 means there is none, which
    // gives 0.
    EXPECT_EQ(AudioTargetFlagByte(mode0, 3, 4, true), 1);
    EXPECT_EQ(AudioTargetFlagByte(mode0, 3, 0, true), 0);
    EXPECT_EQ(AudioTargetFlagByte(mode0NoHoldOnAir, 3, 4, true), 0);
    EXPECT_EQ(AudioTargetFlagByte(mode0, 3, 4, false), 0);

    struct Case {
        CallModeRules rules;
        int target;
        bool exclusive;
    };
    // The mode decides which targets can be exclusive at all: target 3 is in mode 0 but not in
    // modes 2 and 5, while 27 and 16 are. A sharing flag then lifts it for its own kind of target
    // only: with on-air shared, 3 loses it and 18 keeps it.
    const std::vector<Case> cases{
        {mode0, 3, true},         {mode0, 14, true},
        {mode0, 18, true},        {mode0, 0, false},
        {mode0, 100, false},      {onAirShared, 3, false},
        {onAirShared, 18, true},  {preTalkShared, 18, false},
        {preTalkShared, 4, true}, {mode2, 3, false},
        {mode2, 27, true},        {mode5, 3, false},
        {mode5, 16, true},        {CallModeRules{5, true, false, false}, 16, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExclusiveTarget(c.rules, c.target), c.exclusive)
            << "mode " << c.rules.mode << " target " << c.target;
}

TEST(LineKeys, ModesDecideWhichKeysCount)
{
    LineKeyState line(1000);
    EXPECT_EQ(line.GetStateCode(), LineKeyState::kModeStandard);
    // -1 stands for no delay to report, here because no key has arrived yet.
    EXPECT_EQ(line.GetKeyDelay(), -1);
    EXPECT_TRUE(line.AddKeyCharacter('5', 1300));
    EXPECT_TRUE(line.AddKeyCharacter('#', 1400));
    // In standard mode a later key replaces the earlier one, and the delay runs from the start
    // tick: 1400 - 1000 = 400.
    EXPECT_EQ(line.GetKeyText(), "#");
    EXPECT_EQ(line.GetKeyDelay(), 400);

    // Game show: only the first key after the reset counts.
    line.SetStateCode(LineKeyState::kModeGameShow, true, 5000);
    // The restart drops the key held before, which is what lets the next one count as the first.
    EXPECT_EQ(line.GetKeyCharacter(), 0);
    EXPECT_TRUE(line.AddKeyCharacter('1', 5250));
    // The refused key changes nothing: text and delay stay those of the first key, 5250 - 5000 =
    // 250.
    EXPECT_FALSE(line.AddKeyCharacter('2', 5260));
    EXPECT_EQ(line.GetKeyText(), "1");
    EXPECT_EQ(line.GetKeyDelay(), 250);

    // Without restart the timers stay; a key at the reset tick has no delay.
    line.SetStateCode(LineKeyState::kModeEvent, false, 9000);
    // The 9000 passed without restart is not used as the start, which is still 5000, so this key
    // has an elapsed time of 0 and reports -1.
    EXPECT_TRUE(line.AddKeyCharacter('*', 5000));
    EXPECT_EQ(line.GetKeyDelay(), -1);
    // Across the tick's wrap.
    line.SetStateCode(LineKeyState::kModeStandard, true, 0xFFFFFF00u);
    EXPECT_TRUE(line.AddKeyCharacter('0', 0x100));
    EXPECT_EQ(line.GetKeyDelay(), 0x1FF);

    line.SetStateCode(LineKeyState::kModeOff, true, 0);
    EXPECT_FALSE(line.AddKeyCharacter('1', 10));
    EXPECT_EQ(line.GetKeyCharacter(), 0);
}

TEST(StationProgramStart, ParametersBecomeAnArgumentList)
{
    using Args = std::vector<std::string>;
    EXPECT_EQ(SplitProgramParameters(""), Args{});
    EXPECT_EQ(SplitProgramParameters("  a\tb  c "), (Args{"a", "b", "c"}));
    // Quotes keep blanks inside one argument and are themselves removed.
    EXPECT_EQ(SplitProgramParameters("\"a b\" c"), (Args{"a b", "c"}));
    // Quotes may open in the middle of a word; the argument ends at an unquoted blank, so the
    // three pieces join into one.
    EXPECT_EQ(SplitProgramParameters("x\"y z\"w"), (Args{"xy zw"}));
    // An empty pair of quotes still yields an argument, whereas blanks alone yield none.
    EXPECT_EQ(SplitProgramParameters("\"\" a"), (Args{"", "a"}));
    // Nothing a shell would read is interpreted.
    EXPECT_EQ(SplitProgramParameters("$HOME;rm `x` |y"), (Args{"$HOME;rm", "`x`", "|y"}));
    // An unclosed quote runs to the end of the text and keeps what was read.
    EXPECT_EQ(SplitProgramParameters("\"open"), (Args{"open"}));
}

} // namespace
