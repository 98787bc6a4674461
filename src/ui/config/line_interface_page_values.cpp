/*
 * Moves the line interface page's settings between the configuration copy and plain values, and
 * answers what the page asks of the copy while it is open. LoadLineInterfacePage and
 * StoreLineInterfacePage use the same bit numbers, so changing one affects both directions. An
 * empty optional means that the stored value is kept. The grid functions work straight on the
 * copy, toggling one line's bit per click. Visibility is computed from the copy's present state,
 * so it must be computed again after a change.
 */
#include "ui/config/line_interface_page_values.h"

#include "platform/utf.h"
#include "registers/qx4_config_base.h"

#include <algorithm>

namespace {

constexpr unsigned kPermanentLayer2Bit = 5;
constexpr unsigned kIsdnHdCallsBit = 6;
constexpr unsigned kSystemRingingBit = 0;
constexpr unsigned kStreamRingingBit = 1;
constexpr unsigned kAudioOutputRingingBit = 4;
constexpr unsigned kPseudoDialTonesBit = 6;
constexpr unsigned kEctOnPreTalkBit = 8;
constexpr unsigned kKeypadRingingBit = 9;
constexpr unsigned kDropUnansweredBit = 11;
constexpr unsigned kLockDisabledBit = 2;
constexpr unsigned kVoipUsedBit = 0;
// The low six bits, one for each line.
constexpr std::uint32_t kSixLines = 0x3F;
constexpr unsigned kAnswerChannelNone = 0;

// The text cut to what a register holds, counted as the unit counts it (UTF-16
// units), never inside a character.
std::string Cut(const std::string& text, std::size_t units)
{
    // With a limit of 3, two characters of two UTF-16 units each are cut to the first one, as the
    // second would need a fourth unit.
    return text.substr(0, platform::Utf8PrefixForUtf16Units(text, units));
}

bool VoipUsed(const CQx4ConfigBase& copy)
{
    return copy.voipMarksValid.GetFlag(kVoipUsedBit);
}

// One low bit per line: 6 lines give 0x3F. Counts of 32 and more are handled apart because
// shifting a 32-bit value by 32 is undefined, and zero or negative counts give an empty mask.
std::uint32_t LinesMask(int lines)
{
    if (lines <= 0)
        return 0;
    return lines >= 32 ? 0xFFFFFFFFu : (1u << static_cast<unsigned>(lines)) - 1u;
}

} // namespace

LineInterfacePageValues LoadLineInterfacePage(const CQx4ConfigBase& copy)
{
    LineInterfacePageValues values;
    values.lineMode = static_cast<std::uint32_t>(copy.lineInterface.GetValue());
    values.isdnProtocol = copy.isdnProtocol.GetProtocol();
    values.permanentLayer2 = copy.isdnProtocol.GetFlag(kPermanentLayer2Bit);
    values.isdnHdCalls = copy.isdnProtocol.GetFlag(kIsdnHdCallsBit);
    const auto& flags = copy.userFlags;
    values.systemRinging = flags.GetFlag(kSystemRingingBit);
    values.streamRinging = flags.GetFlag(kStreamRingingBit);
    values.audioOutputRinging = flags.GetFlag(kAudioOutputRingingBit);
    values.pseudoDialTones = flags.GetFlag(kPseudoDialTonesBit);
    values.ectOnPreTalk = flags.GetFlag(kEctOnPreTalkBit);
    values.keypadRinging = flags.GetFlag(kKeypadRingingBit);
    values.dropUnansweredCalls = flags.GetFlag(kDropUnansweredBit);
    values.lockDisabled = copy.userInterfaceOptions.GetFlag(kLockDisabledBit);
    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        const unsigned length = copy.insidePhoneNumberLength.GetLength(static_cast<unsigned>(k));
        // A longer stored length stays out of the values, so that storing the untouched page does
        // not replace it.
        if (length <= kExtensionLengthMax)
            values.extensionLength[k] = length;
        values.outgoingPrefix[k] = copy.lineInterfaceCodes.GetValue().GetPart(static_cast<int>(k));
        values.skipPrefix[k] = copy.lineInterfaceSwitches.GetFlag(static_cast<unsigned>(k));
        values.pbxNumber[k] = copy.lineInterfaceTexts.GetValue().GetPart(static_cast<int>(k));
    }
    values.internationalPrefix = copy.firstCode.GetValue();
    values.nationalPrefix = copy.secondCode.GetValue();
    values.autoAnswer = copy.autoAnswer.IsOn();
    // Filled even when the register names no channel, so after loading this optional has a value;
    // it is empty only when the caller makes it so.
    values.answerChannel = AnswerChannelShown(copy);
    values.answerDelay = static_cast<int>(copy.autoAnswer.GetCount());
    return values;
}

unsigned AnswerChannelShown(const CQx4ConfigBase& copy)
{
    return copy.autoAnswer.GetSource().value_or(kAnswerChannelNone);
}

void StoreLineInterfacePage(const LineInterfacePageValues& values, CQx4ConfigBase& copy, bool resetAutoAnswer)
{
    // Must hold a valid line mode when set, as the cast checks nothing.
    if (values.lineMode)
        copy.lineInterface.GetValue() = static_cast<LineInterfaceType>(*values.lineMode);
    if (values.isdnProtocol)
        copy.isdnProtocol.SetProtocol(*values.isdnProtocol);
    // Flags are set bit by bit because the same register also holds the protocol and bits the page
    // does not show.
    copy.isdnProtocol.SetFlag(kPermanentLayer2Bit, values.permanentLayer2);
    copy.isdnProtocol.SetFlag(kIsdnHdCallsBit, values.isdnHdCalls);

    auto& flags = copy.userFlags;
    flags.SetFlag(kSystemRingingBit, values.systemRinging);
    flags.SetFlag(kStreamRingingBit, values.streamRinging);
    flags.SetFlag(kAudioOutputRingingBit, values.audioOutputRinging);
    flags.SetFlag(kPseudoDialTonesBit, values.pseudoDialTones);
    flags.SetFlag(kEctOnPreTalkBit, values.ectOnPreTalk);
    flags.SetFlag(kKeypadRingingBit, values.keypadRinging);
    flags.SetFlag(kDropUnansweredBit, values.dropUnansweredCalls);
    copy.userInterfaceOptions.SetFlag(kLockDisabledBit, values.lockDisabled);

    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        const auto which = static_cast<unsigned>(k);
        // A length above 10 is stored as 10, which keeps it within what loading accepts.
        if (values.extensionLength[k])
            copy.insidePhoneNumberLength.SetLength(which, std::min(*values.extensionLength[k], kExtensionLengthMax));
        // Only the two strings the page shows are replaced: further strings the
        // unit may hold stay as they are.
        copy.lineInterfaceCodes.GetValue().SetPart(static_cast<int>(k),
                                                   Cut(values.outgoingPrefix[k], kLinePrefixLimit));
        copy.lineInterfaceTexts.GetValue().SetPart(static_cast<int>(k), Cut(values.pbxNumber[k], kPbxNumberLimit));
        copy.lineInterfaceSwitches.SetFlag(which, values.skipPrefix[k]);
    }
    copy.firstCode.GetValue() = Cut(values.internationalPrefix, kLinePrefixLimit);
    copy.secondCode.GetValue() = Cut(values.nationalPrefix, kLinePrefixLimit);

    copy.autoAnswer.SetOn(values.autoAnswer);
    // A channel the combo cannot show is not lost by a visit: without a selection
    // the stored channel stays.
    if (values.answerChannel)
        copy.autoAnswer.SetSource(*values.answerChannel);
    // Limits the delay before the cast: 40 becomes 31, and a negative delay becomes 0 instead of a
    // huge unsigned number.
    copy.autoAnswer.SetCount(static_cast<unsigned>(std::clamp(values.answerDelay, 0, kAutoAnswerDelayMax)));
    // Has to come last, because it wipes the channel and delay just written. Without the reset
    // they stay stored while the answer is off, so switching it on again finds them.
    if (resetAutoAnswer && !copy.autoAnswer.IsOn())
        copy.autoAnswer.SetWord(0);
}

// Each kind is tested on its own, so a unit can offer several modes; with all three counts at 0
// the list is empty.
std::vector<CodeName> OfferedLineModes(int isdnChannels, int potsLines, int voipChannels)
{
    std::vector<CodeName> modes;
    modes.reserve(3);
    if (isdnChannels != 0)
        modes.push_back({kLineInterfaceIsdn, "ISDN"});
    if (potsLines != 0)
        modes.push_back({kLineInterfacePots, "POTS"});
    if (voipChannels != 0)
        modes.push_back({kLineInterfaceVoip, "VoIP (LAN/SIP)"});
    return modes;
}

LineInterfaceVisibility ComputeLineInterfaceVisibility(const CQx4ConfigBase& copy)
{
    const std::uint32_t mode = copy.lineInterface.GetValue();
    const bool isdn = CLineInterfaceConfig::IsIsdnType(mode);
    const bool pots = mode == kLineInterfacePots;
    const bool voip = mode == kLineInterfaceVoip;
    const bool allExchange = (copy.switches49.GetWord() & kSixLines) == kSixLines;

    LineInterfaceVisibility shown;
    shown.isdnControls = isdn;
    shown.ectOnPreTalk = isdn || voip;
    shown.nationalPrefix = isdn;
    shown.pbx = !allExchange;
    shown.potsIsdnColumn = (isdn || pots) && shown.pbx;
    // Shown when VoIP is marked as used even if the line mode is another one, so both columns can
    // appear together.
    shown.voipColumn = (VoipUsed(copy) || voip) && shown.pbx;
    // Also reads "ISDN" in VoIP mode, where the column itself is hidden.
    shown.potsIsdnColumnTitle = pots ? "POTS" : "ISDN";
    return shown;
}

bool IsLineGridCellChecked(const CQx4ConfigBase& copy, int rowData, int channel, int baseChannels)
{
    // Each channel is one bit of a 32-bit word, so numbers outside 0 to 31 have no bit to read.
    if (channel < 0 || channel >= 32)
        return false;
    const auto bit = static_cast<unsigned>(channel);
    // Inverted, because the register marks exchange lines while the row shows in-house ones.
    if (rowData == kGridInHouseRow)
        return !copy.switches49.GetFlag(bit);
    // Channels past the base interface show checked whatever their stored mark is.
    if (rowData == kGridVoipRow)
        return channel >= baseChannels || copy.voipLineMarks.GetFlag(bit);
    return false;
}

bool ClickLineGridCell(CQx4ConfigBase& copy, int rowData, int channel, int baseChannels)
{
    if (channel < 0 || channel >= 32)
        return false;
    const auto bit = static_cast<unsigned>(channel);
    // Toggling the exchange bit flips the cell, although the check mark shows its opposite.
    if (rowData == kGridInHouseRow) {
        copy.switches49.SetFlag(bit, !copy.switches49.GetFlag(bit));
        return true;
    }
    // Cells at or above baseChannels are fixed: a click leaves their mark alone and returns false.
    if (rowData == kGridVoipRow && channel < baseChannels) {
        copy.voipLineMarks.SetFlag(bit, !copy.voipLineMarks.GetFlag(bit));
        return true;
    }
    return false;
}

std::uint32_t ExchangeLinesMask(const CQx4ConfigBase& copy, int lines)
{
    // With 0xFF stored and 4 lines the result is 0x0F.
    return copy.switches49.GetWord() & LinesMask(lines);
}

// Both masks must come from ExchangeLinesMask with the same line count, since they are compared
// with the full mask for that count.
bool InHouseSplitChangesPages(std::uint32_t before, std::uint32_t after, int lines)
{
    const std::uint32_t all = LinesMask(lines);
    // Only entering or leaving "no exchange lines" or "all exchange lines" counts. With 6 lines,
    // 0x01 to 0x03 gives false, while 0x3E to 0x3F gives true.
    return (before == 0) != (after == 0) || (before == all) != (after == all);
}
