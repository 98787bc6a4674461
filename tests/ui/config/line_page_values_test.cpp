// The line interface and POTS pages' values without windows: what they show of
// the copy, what storing writes, and that bits without a control are kept.
#include "registers/qx4_config_base.h"
#include "ui/config/line_interface_page_values.h"
#include "ui/config/pots_page_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A copy with every line-interface register holding values, bits without a
// control included (register 59 bit 5 and bit 20, register 65 bit 7, register
// 176 bit 0, register 47 bit 4, a third string in registers 40 and 323).
void FillLineInterface(CQx4ConfigBase& c)
{
    c.lineInterface.GetValue() = kLineInterfaceIsdn;
    // Protocol 2 sits in the low bits and 0x20 is permanent layer 2. Bit 0x40, the HD calls flag,
    // is left clear so that a later test can see it being set.
    c.isdnProtocol.SetWord(0x80u | 0x20u | 2u);
    c.userFlags.SetWord((1u << 0) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 11) | (1u << 20));
    c.userInterfaceOptions.SetWord(0x5u);
    // Each length takes four bits: 0xA in the low ones is 10, and the 3 above it belongs to VoIP.
    c.insidePhoneNumberLength.SetWord(0x3Au); // 10 for POTS/ISDN, 3 for VoIP
    c.lineInterfaceCodes.GetValue().SetPart(0, "0");
    c.lineInterfaceCodes.GetValue().SetPart(1, "*9");
    c.lineInterfaceCodes.GetValue().SetPart(2, "77");
    c.lineInterfaceSwitches.SetWord(0x11u);
    c.lineInterfaceTexts.GetValue().SetPart(0, "0891234567");
    c.lineInterfaceTexts.GetValue().SetPart(1, "+49891234");
    c.lineInterfaceTexts.GetValue().SetPart(2, "spare");
    c.firstCode.GetValue() = "00";
    c.secondCode.GetValue() = "0";
    // Bit 0 is on, bit 1 marks a chosen channel, the channel starts at bit 2 and the delay at bit
    // 10; here channel 5 and delay 7.
    c.autoAnswer.SetWord(1u | 2u | (5u << 2) | (7u << 10));
}

TEST(LineInterfacePageValues, LoadThenStoreKeepsEveryBit)
{
    CQx4ConfigBase copy;
    FillLineInterface(copy);
    CQx4ConfigBase before;
    // Snapshot for the comparisons below; it has to be taken before anything is stored.
    before = copy;

    const LineInterfacePageValues values = LoadLineInterfacePage(copy);
    EXPECT_EQ(values.lineMode, 0u);
    EXPECT_EQ(values.isdnProtocol, 2u);
    EXPECT_TRUE(values.permanentLayer2);
    EXPECT_FALSE(values.isdnHdCalls);
    EXPECT_TRUE(values.systemRinging && values.audioOutputRinging && values.keypadRinging &&
                values.dropUnansweredCalls);
    // Their bits were left clear by the fill, so a load that mixed up two bit positions would show
    // here or in the check above.
    EXPECT_FALSE(values.streamRinging || values.pseudoDialTones || values.ectOnPreTalk);
    EXPECT_TRUE(values.lockDisabled);
    EXPECT_EQ(values.extensionLength[0], 10u);
    EXPECT_EQ(values.extensionLength[1], 3u);
    EXPECT_EQ(values.outgoingPrefix[1], "*9");
    EXPECT_EQ(values.pbxNumber[0], "0891234567");
    EXPECT_TRUE(values.skipPrefix[0]);
    EXPECT_FALSE(values.skipPrefix[1]);
    EXPECT_EQ(values.answerChannel, 5u);
    EXPECT_EQ(values.answerDelay, 7);

    // The reset flag may matter only when auto answer is off; it is on here, so both passes must
    // leave the word alone. The second pass stores into the result of the first, which also shows
    // that storing twice changes nothing.
    for (const bool reset : {false, true}) {
        StoreLineInterfacePage(values, copy, reset);
        EXPECT_EQ(copy.isdnProtocol.GetWord(), before.isdnProtocol.GetWord());
        EXPECT_EQ(copy.userFlags.GetWord(), before.userFlags.GetWord());
        EXPECT_EQ(copy.userInterfaceOptions.GetWord(), before.userInterfaceOptions.GetWord());
        EXPECT_EQ(copy.insidePhoneNumberLength.GetWord(), before.insidePhoneNumberLength.GetWord());
        EXPECT_EQ(copy.lineInterfaceSwitches.GetWord(), before.lineInterfaceSwitches.GetWord());
        // The lists are compared as a whole, so the third strings, "77" and "spare", have to
        // survive although the page has only two fields for each list.
        EXPECT_TRUE(copy.lineInterfaceCodes.GetValue().IsEqual(before.lineInterfaceCodes.GetValue()));
        EXPECT_TRUE(copy.lineInterfaceTexts.GetValue().IsEqual(before.lineInterfaceTexts.GetValue()));
        EXPECT_EQ(copy.autoAnswer.GetWord(), before.autoAnswer.GetWord());
    }
}

TEST(LineInterfacePageValues, StoreWritesTheEditedFieldsOnly)
{
    CQx4ConfigBase copy;
    FillLineInterface(copy);
    LineInterfacePageValues values = LoadLineInterfacePage(copy);
    values.lineMode = kLineInterfacePots;
    values.isdnProtocol = 1;
    values.isdnHdCalls = true;
    values.streamRinging = true;
    values.dropUnansweredCalls = false;
    values.lockDisabled = false;
    values.extensionLength[0] = 4;
    values.outgoingPrefix[0] = "9";
    values.skipPrefix[1] = true;
    values.pbxNumber[1] = "";
    values.nationalPrefix = "";
    StoreLineInterfacePage(values, copy, true);
    EXPECT_EQ(copy.lineInterface.GetValue(), kLineInterfacePots);
    // The protocol goes from 2 to 1 and the HD calls flag adds 0x40, while 0x80 and 0x20 stay as
    // they were.
    EXPECT_EQ(copy.isdnProtocol.GetWord(), 0x80u | 0x40u | 0x20u | 1u);
    // Stream ringing adds bit 1 and the cleared drop setting removes bit 11. Bits 5 and 20, which
    // have no control, must still be set.
    EXPECT_EQ(copy.userFlags.GetWord(), (1u << 0) | (1u << 1) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 20));
    EXPECT_EQ(copy.userInterfaceOptions.GetWord(), 0x1u);
    // Only the low four bits change, 0x3A to 0x34, because the VoIP length was not edited.
    EXPECT_EQ(copy.insidePhoneNumberLength.GetWord(), 0x34u);
    EXPECT_EQ(copy.lineInterfaceCodes.GetValue().GetPart(0), "9");
    EXPECT_EQ(copy.lineInterfaceCodes.GetValue().GetPart(1), "*9");
    EXPECT_EQ(copy.lineInterfaceSwitches.GetWord(), 0x13u);
    EXPECT_EQ(copy.lineInterfaceTexts.GetValue().GetPart(0), "0891234567");
    EXPECT_EQ(copy.lineInterfaceTexts.GetValue().GetPart(1), "");
    // Emptying part 1 must not close the gap, or "spare" would move down into the second field.
    EXPECT_EQ(copy.lineInterfaceTexts.GetValue().GetPart(2), "spare");
    EXPECT_EQ(copy.secondCode.GetValue(), "");

    // Texts longer than a register holds are cut between characters, counted in
    // UTF-16 units as the unit counts them.
    values.pbxNumber[1] = "M\xC3\xBCnchen-B\xC3\xBCro-0891234567";
    values.internationalPrefix = "0011";
    StoreLineInterfacePage(values, copy, true);
    // The limit is 20 units: "München-Büro-" takes 13, which leaves room for seven digits. Counted
    // in UTF-8 bytes, the two umlauts would cost two more and the number would be cut too early.
    EXPECT_EQ(copy.lineInterfaceTexts.GetValue().GetPart(1), "M\xC3\xBCnchen-B\xC3\xBCro-0891234");
    // This field holds three characters, so the last digit of "0011" is dropped.
    EXPECT_EQ(copy.firstCode.GetValue(), "001");
    values.pbxNumber[1] = "";

    // Nothing selected: line mode, protocol and extension lengths keep their values.
    values.lineMode.reset();
    values.isdnProtocol.reset();
    values.extensionLength = {};
    // Set behind the page's back to a value that the earlier stores never wrote; if an empty
    // selection were stored as some default, the 9 would be lost.
    copy.isdnProtocol.SetProtocol(9);
    StoreLineInterfacePage(values, copy, true);
    EXPECT_EQ(copy.lineInterface.GetValue(), kLineInterfacePots);
    EXPECT_EQ(copy.isdnProtocol.GetProtocol(), 9u);
    EXPECT_EQ(copy.insidePhoneNumberLength.GetWord(), 0x34u);
}

struct AutoAnswerCase {
    const char* what;
    std::uint32_t stored;
    // Tells whether the user switches auto answer off on the page; otherwise the state that was
    // loaded is stored back.
    bool turnOff;
    // Passed on to the store. It decides whether a switched-off auto answer also loses its channel
    // and delay.
    bool reset;
    std::optional<unsigned> channel; // nothing: the combo has no selection
    int delay;
    std::uint32_t expected;
};

TEST(LineInterfacePageValues, AutoAnswer)
{
    constexpr std::uint32_t kOn = 1;
    constexpr std::uint32_t kChosen = 2;
    // With the reset, an off state clears the whole word, even if it was already off when loaded.
    // Without it only bit 0 goes, so 7191 becomes 7190 and the old choice is kept. While on,
    // storing channel 0 sets the chosen bit, an empty selection leaves channel 9 in place, and the
    // delay is limited to its five bits, so 45 becomes 31.
    const std::vector<AutoAnswerCase> cases = {
        {"on, left: channel and delay kept", kOn | kChosen | (5u << 2) | (7u << 10), false, true, 5u, 7,
         kOn | kChosen | (5u << 2) | (7u << 10)},
        {"turned off, left: all cleared", kOn | kChosen | (5u << 2) | (7u << 10), true, true, 5u, 7, 0},
        {"off on arrival, left: all cleared", kChosen | (16u << 2) | (3u << 10), false, true, 16u, 3, 0},
        {"turned off, no reset (line mode change)", kOn | kChosen | (5u << 2) | (7u << 10), true, false, 5u, 7,
         kChosen | (5u << 2) | (7u << 10)},
        {"no channel chosen: channel 0 shown and stored", kOn | (2u << 10), false, true, 0u, 2,
         kOn | kChosen | (2u << 10)},
        {"a channel the combo lacks stays", kOn | kChosen | (9u << 2), false, true, std::nullopt, 0,
         kOn | kChosen | (9u << 2)},
        {"delay above 31 stored as 31", kOn | kChosen, false, true, 0u, 45, kOn | kChosen | (31u << 10)},
        {"bits above the delay kept while on", kOn | kChosen | (1u << 20), false, true, 0u, 0,
         kOn | kChosen | (1u << 20)},
    };
    for (const AutoAnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        CQx4ConfigBase copy;
        copy.autoAnswer.SetWord(c.stored);
        LineInterfacePageValues values = LoadLineInterfacePage(copy);
        if (c.turnOff)
            values.autoAnswer = false;
        // Channel and delay replace the loaded ones to stand for what the controls return, which
        // may differ from the register, as with an empty selection or a delay of 45.
        values.answerChannel = c.channel;
        values.answerDelay = c.delay;
        StoreLineInterfacePage(values, copy, c.reset);
        EXPECT_EQ(copy.autoAnswer.GetWord(), c.expected);
    }
}

TEST(LineInterfacePageValues, OfferedLineModesFollowTheHardware)
{
    struct Case {
        int isdn, pots, voip;
        std::vector<unsigned> codes;
    };
    // A mode is offered when its line count is not zero: ISDN gives code 0, POTS 1 and VoIP 6, in
    // this order. Without any lines the list is empty, so callers cannot count on a first entry.
    const std::vector<Case> cases = {
        {4, 0, 0, {0}}, {0, 6, 6, {1, 6}}, {4, 2, 0, {0, 1}}, {0, 0, 0, {}}, {2, 2, 2, {0, 1, 6}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> codes;
        for (const CodeName& mode : OfferedLineModes(c.isdn, c.pots, c.voip))
            codes.push_back(mode.code);
        EXPECT_EQ(codes, c.codes) << c.isdn << " " << c.pots << " " << c.voip;
    }
}

TEST(LineInterfacePageValues, VisibilityByLineModeAndLineSplit)
{
    struct Case {
        std::uint32_t mode;
        std::uint32_t exchangeLines; // register 49
        bool voipUsed;               // register 73 bit 0
        LineInterfaceVisibility expected;
    };
    // Mode 4 shows the same controls as ISDN, and its VoIP column appears because VoIP is marked
    // as used. Mode 6 shows that column even with the mark clear. In the 0x3F case the mark is set
    // but has no effect, since a PBX needs at least one line that is not an exchange line.
    const std::vector<Case> cases = {
        {0, 0x00, false, {true, true, true, true, true, false, "ISDN"}},
        {4, 0x03, true, {true, true, true, true, true, true, "ISDN"}},
        {1, 0x05, false, {false, false, false, true, true, false, "POTS"}},
        {6, 0x00, false, {false, true, false, true, false, true, "ISDN"}},
        // Every line an exchange line: no PBX, both prefix columns hidden.
        {0, 0x3F, true, {true, true, true, false, false, false, "ISDN"}},
        {1, 0xFF, false, {false, false, false, false, false, false, "POTS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lines " << c.exchangeLines);
        CQx4ConfigBase copy;
        copy.lineInterface.GetValue() = static_cast<LineInterfaceType>(c.mode);
        copy.switches49.SetWord(c.exchangeLines);
        copy.voipMarksValid.SetFlag(0, c.voipUsed);
        const LineInterfaceVisibility shown = ComputeLineInterfaceVisibility(copy);
        EXPECT_EQ(shown.isdnControls, c.expected.isdnControls);
        EXPECT_EQ(shown.ectOnPreTalk, c.expected.ectOnPreTalk);
        EXPECT_EQ(shown.nationalPrefix, c.expected.nationalPrefix);
        EXPECT_EQ(shown.pbx, c.expected.pbx);
        EXPECT_EQ(shown.potsIsdnColumn, c.expected.potsIsdnColumn);
        EXPECT_EQ(shown.voipColumn, c.expected.voipColumn);
        EXPECT_EQ(shown.potsIsdnColumnTitle, c.expected.potsIsdnColumnTitle);
    }
}

TEST(LineInterfacePageValues, LineGridCells)
{
    CQx4ConfigBase copy;
    // Bits 0 and 2 are set, so channels 0 and 2 are exchange lines and channel 1 counts as
    // in-house.
    copy.switches49.SetWord(0x05);
    copy.voipLineMarks.SetWord(0x02);
    constexpr int kBase = 4;
    // In-house cells show the clear bits of register 49; a click toggles the bit.
    EXPECT_FALSE(IsLineGridCellChecked(copy, kGridInHouseRow, 0, kBase));
    EXPECT_TRUE(IsLineGridCellChecked(copy, kGridInHouseRow, 1, kBase));
    // The result tells whether the click changed a register. Here the click sets bit 1, turning
    // 0x05 into 0x07, so channel 1 is no longer in-house.
    EXPECT_TRUE(ClickLineGridCell(copy, kGridInHouseRow, 1, kBase));
    EXPECT_EQ(copy.switches49.GetWord(), 0x07u);
    // VoIP cells below the base channel count show register 74 and toggle it;
    // beyond it they are always on and a click changes nothing.
    EXPECT_TRUE(IsLineGridCellChecked(copy, kGridVoipRow, 1, kBase));
    EXPECT_FALSE(IsLineGridCellChecked(copy, kGridVoipRow, 2, kBase));
    EXPECT_TRUE(ClickLineGridCell(copy, kGridVoipRow, 2, kBase));
    EXPECT_EQ(copy.voipLineMarks.GetWord(), 0x06u);
    // The base count itself already lies beyond: with four base channels, 0 to 3 can be toggled
    // and 4 cannot.
    for (const int beyond : {kBase, 5}) {
        EXPECT_TRUE(IsLineGridCellChecked(copy, kGridVoipRow, beyond, kBase));
        EXPECT_FALSE(ClickLineGridCell(copy, kGridVoipRow, beyond, kBase));
    }
    EXPECT_EQ(copy.voipLineMarks.GetWord(), 0x06u);
    // The label row and channels outside a word change nothing.
    for (const auto& [row, channel] : std::vector<std::pair<int, int>>{
             {kGridLabelRow, 0}, {kGridInHouseRow, -1}, {kGridInHouseRow, 32}, {kGridVoipRow, 40}})
        EXPECT_FALSE(ClickLineGridCell(copy, row, channel, kBase)) << row << " " << channel;
    // Channels such as -1 and 32 have to be refused before a mask is built, since shifting a
    // 32-bit value by these amounts is undefined in C++.
    EXPECT_EQ(copy.switches49.GetWord(), 0x07u);
}

TEST(LineInterfacePageValues, InHouseSplitChangesPagesWhenAKindOfLineComesOrGoes)
{
    struct Case {
        std::uint32_t before, after;
        int lines;
        bool changes;
    };
    // Pages change only when one kind of line appears or disappears. 0x01 to 0x03 keeps both
    // kinds, while 0x1F to 0x3F takes away the last in-house line of six. The line count matters:
    // 0x0F means all lines when there are four. With no lines nothing can change.
    const std::vector<Case> cases = {
        {0x00, 0x01, 6, true}, {0x01, 0x00, 6, true}, {0x01, 0x03, 6, false}, {0x1F, 0x3F, 6, true},
        {0x3F, 0x3D, 6, true}, {0x03, 0x0F, 4, true}, {0x02, 0x06, 4, false}, {0x00, 0x00, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InHouseSplitChangesPages(c.before, c.after, c.lines), c.changes)
            << c.before << " -> " << c.after << " of " << c.lines;
    CQx4ConfigBase copy;
    // Bits above the line count must be masked out, or four lines with 0xFF stored would never
    // compare equal to "all lines".
    copy.switches49.SetWord(0xFF);
    EXPECT_EQ(ExchangeLinesMask(copy, 4), 0x0Fu);
}

// ---- POTS ------------------------------------------------------------------------

void FillPots(CQx4ConfigBase& c, std::uint32_t pattern)
{
    // All eight words get the same pattern, so bits that belong to no field are filled too and any
    // stray write to them can be seen.
    c.potsCountry.SetWord(pattern);
    c.potsLineDropTimeout.SetWord(pattern);
    c.potsDropToneLengthPabx.SetWord(pattern);
    c.potsDropToneLengthOutsideLine.SetWord(pattern);
    c.potsHighPassFilter.SetWord(pattern);
    c.potsFlags.SetWord(pattern);
    c.potsLineLevelAdjustment.SetWord(pattern);
    c.potsHookFlashTiming.SetWord(pattern);
}

std::vector<std::uint32_t> PotsWords(const CQx4ConfigBase& c)
{
    // The order is fixed: the two mask tables below are matched to it by index, and the failure
    // messages derive the register number from it as 32 plus the index. A register added or moved
    // here has to be moved there as well.
    return {c.potsCountry.GetWord(),
            c.potsLineDropTimeout.GetWord(),
            c.potsDropToneLengthPabx.GetWord(),
            c.potsDropToneLengthOutsideLine.GetWord(),
            c.potsHighPassFilter.GetWord(),
            c.potsFlags.GetWord(),
            c.potsLineLevelAdjustment.GetWord(),
            c.potsHookFlashTiming.GetWord()};
}

// Masks of the fields that belong to the PBX kind, per register of PotsWords.
const std::vector<std::uint32_t> kPabxFields = {0x7Fu, 0xFFFu, 0xFFFFFFFFu, 0u, 0xFFu, 0x7u, 0x3FFu, 0xFFFFu};
// The tables never overlap. Entries 2 and 3 are registers that belong wholly to one kind, hence
// the full mask in one table and 0 in the other; the remaining registers hold both kinds side by
// side.
const std::vector<std::uint32_t> kOutsideFields = {0x7F00u, 0xFFF000u, 0u,       0xFFFFFFFFu,
                                                   0xFF00u, 0x700u,    0xFFC00u, 0xFFFF0000u};

PotsPageValues Edited()
{
    PotsPageValues v;
    v.country = 71; // "Japan 2"
    v.loopBreakMs = 450;
    v.hookFlashMs = 120;
    v.toneMs = 250;
    v.pauseMs = 300;
    v.receiveCutOff = 13;
    // A negative and a positive level: -4 is 0x1C in five bits, so a store that forgot to mask the
    // sign bits would spill into the neighbouring fields and fail the mask check.
    v.receiveLevel = -4;
    v.transmitLevel = 6;
    v.waitForClip = true;
    v.dropOnBusyTone = false;
    return v;
}

TEST(PotsPageValues, EachKindWritesOnlyItsOwnFields)
{
    // All zeros reveal a bit that is set by mistake and all ones a bit that is cleared by mistake;
    // the mixed pattern has both.
    for (const std::uint32_t pattern : {0u, 0xFFFFFFFFu, 0xA5A5A5A5u}) {
        for (const PotsMode mode : {PotsMode::Pabx, PotsMode::OutsideLine}) {
            SCOPED_TRACE(testing::Message() << "pattern " << pattern << " kind " << static_cast<int>(mode));
            CQx4ConfigBase copy;
            FillPots(copy, pattern);
            const std::vector<std::uint32_t> before = PotsWords(copy);
            const PotsPageValues shown = LoadPotsPage(copy, mode);
            // Page store, defaults and measured tone run one after the other on the same copy, so
            // one comparison at the end covers the bits touched by all three.
            StorePotsPage(Edited(), shown, copy, mode);
            ApplyPotsDefaults(copy, mode);
            StoreMeasuredBusyTone(copy, mode, 10, 12);
            const std::vector<std::uint32_t> after = PotsWords(copy);
            const std::vector<std::uint32_t>& others = mode == PotsMode::Pabx ? kOutsideFields : kPabxFields;
            const std::vector<std::uint32_t>& own = mode == PotsMode::Pabx ? kPabxFields : kOutsideFields;
            for (std::size_t r = 0; r < before.size(); ++r) {
                // This covers everything outside the kind's own fields, including bits that belong
                // to neither kind; the next check narrows it to the other kind.
                EXPECT_EQ(after[r] & ~own[r], before[r] & ~own[r]) << "register " << 32 + r;
                EXPECT_EQ(after[r] & others[r], before[r] & others[r]) << "register " << 32 + r;
            }
        }
    }
}

TEST(PotsPageValues, StoreWritesEditedFieldsClampedAndKeepsWhatWasOnlyShown)
{
    CQx4ConfigBase copy;
    // Values no control can show: loop break 0, hook flash 4000, tone 5000,
    // levels -12 and +15 (5-bit fields), an unlisted cut-off code 1, country 100.
    copy.potsCountry.SetCountry(PotsMode::OutsideLine, 100);
    copy.potsLineDropTimeout.SetTimeout(PotsMode::OutsideLine, 0);
    copy.potsHookFlashTiming.SetTime(PotsMode::OutsideLine, 4000);
    copy.potsDropToneLengthOutsideLine.SetFirstLength(5000);
    copy.potsLineLevelAdjustment.SetAdjustment(PotsMode::OutsideLine, 0, -12);
    copy.potsLineLevelAdjustment.SetAdjustment(PotsMode::OutsideLine, 1, 15);
    copy.potsHighPassFilter.SetFirstCode(PotsMode::OutsideLine, 1);
    const std::vector<std::uint32_t> before = PotsWords(copy);

    PotsPageValues raw = LoadPotsPage(copy, PotsMode::OutsideLine);
    // Country 100 has no entry in the list, so the load reports no selection instead of a wrong
    // one, while the levels come back exactly as stored.
    EXPECT_FALSE(raw.country.has_value());
    EXPECT_EQ(raw.receiveLevel, -12);
    EXPECT_EQ(raw.transmitLevel, 15);
    // What the controls show after the load, stored back unchanged: nothing moves.
    PotsPageValues shown = raw;
    // From here on the values are moved to what the controls can display, as a slider would limit
    // them, although the registers still hold the odd ones.
    shown.loopBreakMs = kLoopBreakMin;
    shown.hookFlashMs = kHookFlashMax;
    shown.toneMs = kToneLengthMax;
    shown.receiveLevel = -9;
    shown.transmitLevel = 9;
    shown.receiveCutOff = 7;
    // Passing the same values as edited and shown means that nothing was edited. Writing them
    // regardless would turn the stored hook flash of 4000 into the control's maximum.
    StorePotsPage(shown, shown, copy, PotsMode::OutsideLine);
    EXPECT_EQ(PotsWords(copy), before);

    // Edited fields are written, clamped to their ranges.
    PotsPageValues edited = shown;
    // Out-of-range input ends at the nearest limit: 5 becomes 100, 700 becomes 600, 3500 becomes
    // 3000, -3 becomes 0 and a level of -20 becomes -9.
    edited.loopBreakMs = 5;
    edited.hookFlashMs = 700;
    edited.toneMs = 3500;
    edited.pauseMs = -3;
    edited.receiveLevel = -20;
    edited.transmitLevel = 0;
    edited.country = 65;
    StorePotsPage(edited, shown, copy, PotsMode::OutsideLine);
    EXPECT_EQ(copy.potsLineDropTimeout.GetTimeout(PotsMode::OutsideLine), 100u);
    EXPECT_EQ(copy.potsHookFlashTiming.GetTime(PotsMode::OutsideLine), 600u);
    EXPECT_EQ(copy.potsDropToneLengthOutsideLine.GetFirstLength(), 3000u);
    EXPECT_EQ(copy.potsDropToneLengthOutsideLine.GetSecondLength(), 0u);
    EXPECT_EQ(copy.potsLineLevelAdjustment.GetAdjustment(PotsMode::OutsideLine, 0), -9);
    EXPECT_EQ(copy.potsLineLevelAdjustment.GetAdjustment(PotsMode::OutsideLine, 1), 0);
    EXPECT_EQ(copy.potsCountry.GetCountry(PotsMode::OutsideLine), 65u);
    EXPECT_EQ(copy.potsHighPassFilter.GetFirstCode(PotsMode::OutsideLine), 1u); // not edited
}

TEST(PotsPageValues, DefaultSettingsKeepTheCountryAndTheThirdFlag)
{
    for (const PotsMode mode : {PotsMode::Pabx, PotsMode::OutsideLine}) {
        CQx4ConfigBase copy;
        copy.potsCountry.SetCountry(mode, 20);
        copy.potsFlags.SetSwitch(mode, 2, true);
        // Two 16-bit lengths, 250 in the low half and 200 in the high half. Both registers start
        // alike, so it shows which of them the defaults clear.
        copy.potsDropToneLengthPabx.SetWord(0x00C800FAu);
        copy.potsDropToneLengthOutsideLine.SetWord(0x00C800FAu);
        ApplyPotsDefaults(copy, mode);
        const PotsPageValues v = LoadPotsPage(copy, mode);
        EXPECT_EQ(v.country, 20u);
        EXPECT_EQ(v.loopBreakMs, 300);
        EXPECT_EQ(v.hookFlashMs, 200);
        EXPECT_EQ(v.toneMs, 0);
        EXPECT_EQ(v.pauseMs, 0);
        EXPECT_EQ(v.receiveCutOff, 27u);
        // The high-pass filter is stored as two codes, and the defaults have to write both, 27 and
        // 3; the page values show only the first.
        EXPECT_EQ(copy.potsHighPassFilter.GetSecondCode(mode), 3u);
        EXPECT_EQ(v.receiveLevel, 0);
        EXPECT_EQ(v.transmitLevel, 0);
        EXPECT_TRUE(v.waitForClip && v.dropOnBusyTone);
        EXPECT_TRUE(copy.potsFlags.GetSwitch(mode, 2));
        // The other kind's busy/drop tone is untouched.
        const auto& other = mode == PotsMode::Pabx ? copy.potsDropToneLengthOutsideLine : copy.potsDropToneLengthPabx;
        EXPECT_EQ(other.GetWord(), 0x00C800FAu);
    }
}

TEST(PotsPageValues, MeasuredLineAndBusyTone)
{
    struct Case {
        std::uint32_t exchangeLines;
        int pabxLine, outsideLine;
    };
    // Lines count from 1 and 0 means none. The PBX kind takes the first clear bit, the outside
    // line the first set one: 0x3E gives 1 and 2. Bits 6 and 7 lie above the six lines, so 0xC0
    // has no outside line.
    const std::vector<Case> cases = {
        {0x00, 1, 0}, {0x3F, 0, 1}, {0x01, 2, 1}, {0x3E, 1, 2}, {0x1F, 6, 1}, {0xC0, 1, 0},
    };
    for (const Case& c : cases) {
        CQx4ConfigBase copy;
        copy.switches49.SetWord(c.exchangeLines);
        EXPECT_EQ(PotsMeasureLine(copy, PotsMode::Pabx), c.pabxLine) << c.exchangeLines;
        EXPECT_EQ(PotsMeasureLine(copy, PotsMode::OutsideLine), c.outsideLine) << c.exchangeLines;
    }
    CQx4ConfigBase copy;
    // Measured durations come in steps of 25: 10 becomes 250 in the low half and 255 becomes 6375
    // in the high half, which still fits into 16 bits.
    StoreMeasuredBusyTone(copy, PotsMode::OutsideLine, 10, 255);
    EXPECT_EQ(copy.potsDropToneLengthOutsideLine.GetWord(), (255u * 25u) << 16 | 250u);
    // No line: both durations 0.
    StoreMeasuredBusyTone(copy, PotsMode::OutsideLine, 0, 0);
    // The zeros overwrite the previous measurement instead of being skipped as missing values.
    EXPECT_EQ(copy.potsDropToneLengthOutsideLine.GetWord(), 0u);
}

} // namespace
