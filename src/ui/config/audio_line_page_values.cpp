/*
 * Reads and edits the configuration copy passed in by the caller; nothing is kept here between
 * calls. The mode page travels through ModePageValues: loading leaves empty what its combos cannot
 * show, and storing corrects line ranges before deriving anything from them. The assignment part
 * centres on one array, indexed by interface and holding the channel carried, which is searched
 * for a channel whenever its interface, alarm or choices are needed. PRE TALK channels also have a
 * bit in two words, for ON AIR access and for "Dynamic". Dynamic channels are meant to be off the
 * IP streams during editing, so that those streams count as free, and to be placed again
 * afterwards.
 */
#include "ui/config/audio_line_page_values.h"

#include "controls/buttons/caption_describer.h"
#include "registers/qx4_config_base.h"
#include "unit/source_button_caption.h"
#include "unit/unit_definitions.h"

#include <QString>

#include <algorithm>
#include <bit>

namespace {

constexpr std::uint32_t kModeMask = 0x0F;
constexpr std::uint32_t kAllLines = 0x3F;
constexpr int kMaxFirstLine = kStudioLines - 1;
constexpr int kFirstStationChannel = 22; // PRE TALK 22..25 belong to stations 7..10
constexpr int kLastStationChannel = 25;
constexpr std::size_t kFirstStationEntry = 4; // registers 9..12 in the run of control ports
constexpr int kFirstStreamChoiceChannel = 18;
constexpr int kLastStreamChoiceChannel = 26;
constexpr int kMonitoringChannel = 100;
constexpr int kMaxDynamicStreams = 6;
// Mode 2 lets any number of PRE TALK channels hold ON AIR access; mode 5 lets none be changed.
constexpr int kFreeToggleMode = 2;
constexpr int kNoAccessMode = 5;
constexpr unsigned kPreTalkBitBase = 16;
// The PRE TALK channels of each studio as bits of register 53 (bit = channel - 16).
constexpr std::uint32_t kStudio1AccessGroup = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 6);
constexpr std::uint32_t kStudio2AccessGroup = (1u << 1) | (1u << 4) | (1u << 5) | (1u << 7);
// Both studio groups together: 0x4D | 0xB2 = 0xFF, channels 16..23.
constexpr std::uint32_t kSingleStudioAccessGroup = 0xFF;
// Images of bitmap 10228.
constexpr int kImageOff = 0;
constexpr int kImageOn = 1;
constexpr int kImageNoAccess = 3;
constexpr int kImageAccess = 4;
constexpr int kImageSharedAccess = 5;
constexpr int kImageNoAccessMode = 7;

// The result is not limited to the five listed modes; callers compare it with kModeCount or
// kNoAccessMode themselves.
int ModeOf(const CQx4ConfigBase& copy)
{
    return static_cast<int>(copy.operationMode.GetMode());
}

// The index is the interface and the value the channel it carries, or kNoInterface. This is a
// reference into the copy, so writing through it changes the configuration at once.
std::array<std::uint8_t, kAudioInterfaceCount>& Interfaces(CQx4ConfigBase& copy)
{
    return copy.audioInterface.GetValue();
}

const std::array<std::uint8_t, kAudioInterfaceCount>& Interfaces(const CQx4ConfigBase& copy)
{
    return copy.audioInterface.GetValue();
}

bool IsStreamChoiceChannel(int channel)
{
    return channel >= kFirstStreamChoiceChannel && channel <= kLastStreamChoiceChannel;
}

// The bit of a PRE TALK channel in registers 53 and 244.
std::uint32_t PreTalkBit(int channel)
{
    // A channel that is not PRE TALK yields 0, so it never tests as dynamic, and setting or
    // clearing its bit changes nothing. Channel 18 gives 1 << 2 = 0x04.
    return IsPreTalkSource(channel) ? 1u << static_cast<unsigned>(channel - static_cast<int>(kPreTalkBitBase)) : 0u;
}

// The lowest interface wins when several carry the channel. The 255 returned for none lies above
// every real index, so callers must compare it with a limit before shifting or indexing by it.
int FirstInterfaceOf(const CQx4ConfigBase& copy, int channel)
{
    const auto& interfaces = Interfaces(copy);
    for (int i = 0; i < kAudioInterfaceCount; ++i) {
        if (interfaces[static_cast<std::size_t>(i)] == channel)
            return i;
    }
    return kNoInterface;
}

bool IsDynamic(const CQx4ConfigBase& copy, int channel)
{
    return (copy.switches244.GetWord() & PreTalkBit(channel)) != 0;
}

// Sort class: outside the two-studio modes PRE TALK, ON AIR, HOLD; in them
// studio 1 PRE TALK, studio 1 ON AIR, studio 2 PRE TALK, studio 2 ON AIR, HOLD.
int SortClass(int channel, bool twoStudios)
{
    // In a two-studio mode a studio 2 ON AIR channel gets 2 + 1 = 3, and HOLD gets 4 to stay last.
    const int kind = IsPreTalkSource(channel) ? 0 : (IsOnAirSource(channel) ? 1 : 2);
    if (!twoStudios || kind == 2)
        return twoStudios ? 4 : kind;
    return (IsStudio2Source(channel) ? 2 : 0) + kind;
}

// Bits of the channels among which one is meant to hold ON AIR access. In two-studio modes a
// channel in neither studio's group gets 0, so granting it access takes none away.
std::uint32_t AccessGroup(int mode, int channel)
{
    if (!IsTwoStudioOperation(mode))
        return kSingleStudioAccessGroup;
    const std::uint32_t bit = PreTalkBit(channel);
    if (bit & kStudio1AccessGroup)
        return kStudio1AccessGroup;
    if (bit & kStudio2AccessGroup)
        return kStudio2AccessGroup;
    return 0;
}

bool AccessTogglesFreely(const CQx4ConfigBase& copy)
{
    // Switch 1 is the ON AIR conference switch of the mode page; with it on, several channels may
    // hold access in any mode that has access at all.
    return ModeOf(copy) == kFreeToggleMode || copy.operationMode.GetSwitch(1);
}

// Byte k of register 61 as the combos read it; the store's corrections.
struct StudioRange {
    int first;
    int count;
};
// Makes a range fit the six lines. First 4 with count 5 becomes count 2; first 9 with count 3
// becomes first 5, count 1. A count above 6 is dropped to 0 instead of being cut to the room left.
StudioRange Corrected(int first, int count)
{
    first = std::min(first, kMaxFirstLine);
    if (count > kStudioLines)
        count = 0;
    else if (first + count > kStudioLines)
        count = kStudioLines - first;
    return {first, count};
}

} // namespace

// ---- mode and lines -----------------------------------------------------------

bool IsTwoStudioOperation(int mode)
{
    return IsTwoStudioMode(mode);
}

bool StudioRangesOverlap(const CQx4ConfigBase& copy)
{
    return copy.lineAssignment.StudioRangesOverlap();
}

// Studio 0 is studio 1; any other value is taken as studio 2. A studio holding the first three
// lines gives 0x07.
std::uint32_t StudioLineMask(const CQx4ConfigBase& copy, int studio)
{
    if (StudioRangesOverlap(copy))
        return kAllLines;
    std::uint32_t mask = 0;
    for (std::uint8_t line = 0; line < kStudioLines; ++line) {
        const bool in = studio == 0 ? copy.lineAssignment.IsLineOfFirstStudio(line)
                                    : copy.lineAssignment.IsLineOfSecondStudio(line, false);
        if (in)
            mask |= 1u << line;
    }
    return mask;
}

std::vector<std::pair<std::string, int>> LineCountChoices(int firstLine)
{
    std::vector<std::pair<std::string, int>> choices;
    // The clamp leaves room for at least one entry. A first line of 4 leaves 6 - 4 = 2, hence the
    // counts 1 and 2.
    const int room = kStudioLines - std::clamp(firstLine, 0, kMaxFirstLine);
    choices.reserve(static_cast<std::size_t>(room));
    for (int count = 1; count <= room; ++count)
        choices.emplace_back(count == 1 ? std::string("1 channel") : std::to_string(count) + " channels", count);
    return choices;
}

bool IsAnonymousCallingOffered(const CQx4ConfigBase& copy)
{
    return copy.lineInterface.GetValue() != kLineInterfacePots;
}

ModePageValues LoadModePage(const CQx4ConfigBase& copy)
{
    ModePageValues values;
    const int mode = ModeOf(copy);
    // A mode outside the list leaves the field empty, and StoreModePage then keeps the stored
    // mode.
    if (mode < kModeCount)
        values.mode = mode;
    values.preTalkConference = copy.operationMode.GetSwitch(0);
    values.onAirConference = copy.operationMode.GetSwitch(1);
    values.onAirSharing = copy.operationMode.GetSwitch(2);
    for (unsigned studio = 0; studio < 2; ++studio) {
        const int first = copy.lineAssignment.GetFirstLine(studio);
        const int count = copy.lineAssignment.GetLineCount(studio);
        if (first <= kMaxFirstLine) {
            values.firstLine[studio] = first;
            if (count >= 1 && first + count <= kStudioLines)
                values.lineCount[studio] = count;
        }
    }
    values.anonymousCalling = copy.register75.GetValue() != 0;
    const std::uint32_t disguise = copy.register77.GetValue();
    // One disguised line among the studio's lines is enough to set the flag. With overlapping
    // ranges both masks are 0x3F, so both studios show the same value.
    values.voiceDisguise[0] = (disguise & StudioLineMask(copy, 0)) != 0;
    values.voiceDisguise[1] = (disguise & StudioLineMask(copy, 1)) != 0;
    const std::uint32_t screening = copy.GetCustomOperationConfig().screeningFlags.GetValue();
    for (unsigned pc = 0; pc < kScreeningPcs; ++pc)
        values.screening[pc] = ((screening >> pc) & 1u) != 0;
    return values;
}

void StoreModePage(const ModePageValues& values, CQx4ConfigBase& copy)
{
    if (values.mode)
        copy.operationMode.SetField(OperationModeBits::kMode, static_cast<std::uint32_t>(*values.mode) & kModeMask);
    copy.operationMode.SetSwitch(0, values.preTalkConference);
    copy.operationMode.SetSwitch(1, values.onAirConference);
    copy.operationMode.SetSwitch(2, values.onAirSharing);

    for (unsigned studio = 0; studio < 2; ++studio) {
        // An empty field falls back on the value in the copy, but the pair still passes through
        // Corrected, so a stored range that does not fit is changed here.
        const int first = values.firstLine[studio].value_or(copy.lineAssignment.GetFirstLine(studio));
        const int count = values.lineCount[studio].value_or(copy.lineAssignment.GetLineCount(studio));
        const StudioRange range = Corrected(first, count);
        copy.lineAssignment.SetRange(studio, static_cast<std::uint8_t>(range.first),
                                     static_cast<std::uint8_t>(range.count));
    }

    // The switch covers all six lines at once; the register is overwritten whole.
    copy.register75.GetValue() = values.anonymousCalling ? kAllLines : 0u;

    // Voice disguise by the studios' lines as just stored; bits above the lines stay.
    std::uint32_t disguise = 0;
    // When the ranges overlap the lines cannot be told apart by studio, so studio 1's flag decides
    // for all six and studio 2's is ignored.
    if (StudioRangesOverlap(copy)) {
        disguise = values.voiceDisguise[0] ? kAllLines : 0u;
    } else {
        if (values.voiceDisguise[0])
            disguise |= StudioLineMask(copy, 0);
        if (values.voiceDisguise[1])
            disguise |= StudioLineMask(copy, 1);
    }
    copy.register77.GetValue() = (copy.register77.GetValue() & ~kAllLines) | disguise;

    std::uint32_t& screening = copy.GetCustomOperationConfig().screeningFlags.GetValue();
    // Changes one bit per PC, bits 0..7, and leaves the higher bits of the word as they were.
    for (unsigned pc = 0; pc < kScreeningPcs; ++pc)
        screening = values.screening[pc] ? screening | (1u << pc) : screening & ~(1u << pc);
}

// ---- audio line assignment ---------------------------------------------------------

bool IsChannelPresent(const CQx4ConfigBase& copy, int channel)
{
    const int mode = ModeOf(copy);
    // Tested before HOLD: in a mode outside 0..4 no channel is present, so BuildAudioLineRows
    // lists just the channels still carried, marked absent.
    if (mode >= kModeCount)
        return false;
    if (channel == kAudioSourceHold)
        return true;
    if (channel >= 16 && channel <= 21)
        return true;
    if (channel >= kFirstStationChannel && channel <= kLastStationChannel) {
        // Channel 24 gives entry 4 + (24 - 22) = 6, which is register 11. A value of 0 there means
        // there is no station and therefore no row.
        const auto entry = kFirstStationEntry + static_cast<std::size_t>(channel - kFirstStationChannel);
        return copy.controlPorts[entry].GetValue() != 0;
    }
    switch (mode) {
    case 0:
        return channel == 3;
    case 1:
        return channel == 3 || channel == 4;
    case 2:
        return channel >= 3 && channel <= 8;
    case 3:
        return channel == 3 || channel == 5;
    // Modes above 4 have already returned, so this branch is reached by mode 4.
    default: // 4
        return channel >= 3 && channel <= 6;
    }
}

std::vector<AudioLineRow> BuildAudioLineRows(const CQx4ConfigBase& copy)
{
    const int mode = ModeOf(copy);
    const bool twoStudios = IsTwoStudioOperation(mode);
    const auto& interfaces = Interfaces(copy);
    std::vector<AudioLineRow> rows;
    rows.reserve(kAssignableChannels.size());
    for (const int channel : kAssignableChannels) {
        const bool present = IsChannelPresent(copy, channel);
        // Counts carriers over all interfaces: 0 may hide the row, and more than 1 turns it red.
        int count = 0;
        for (const std::uint8_t carried : interfaces)
            count += carried == channel ? 1 : 0;
        // A channel of another mode still shows while an interface carries it.
        if (!present && count == 0)
            continue;
        AudioLineRow row;
        row.channel = channel;
        row.absent = !present;
        row.onSeveralInterfaces = count > 1;
        row.studio2 = twoStudios && IsStudio2Source(channel);
        // HOLD serves both studios, so a two-studio mode names both for it.
        row.studio = !twoStudios ? "1" : (channel == kAudioSourceHold ? "1, 2" : (row.studio2 ? "2" : "1"));
        row.name = GetAudioChannelShortName(channel);
        row.line =
            channel == kAudioSourceHold ? std::string("HOLD/Monitoring") : GetAudioSourceNameForMode(channel, mode);
        row.interface = FirstInterfaceOf(copy, channel);
        // The "Dynamic" mark takes precedence over an interface the channel may also be on;
        // row.interface still holds that interface.
        if (IsPreTalkSource(channel) && IsDynamic(copy, channel))
            row.interfaceText = "Dynamic";
        else
            row.interfaceText = GetAudioInterfaceName(row.interface);
        rows.push_back(std::move(row));
    }
    // Within a class the rows go by channel number, so the construction order of
    // kAssignableChannels does not show in the list.
    std::stable_sort(rows.begin(), rows.end(), [twoStudios](const AudioLineRow& a, const AudioLineRow& b) {
        const int classA = SortClass(a.channel, twoStudios);
        const int classB = SortClass(b.channel, twoStudios);
        return classA != classB ? classA < classB : a.channel < b.channel;
    });
    return rows;
}

bool ReplaceOldMonitoringChannel(CQx4ConfigBase& copy)
{
    auto& interfaces = Interfaces(copy);
    // HOLD already in use blocks the replacement, which would otherwise put it on a second
    // interface. Below, the first interface found with channel 100 is changed and any further one
    // keeps it.
    if (copy.audioInterface.IsAudioLineUsed(kAudioSourceHold))
        return false;
    for (std::uint8_t& carried : interfaces) {
        if (carried == kMonitoringChannel) {
            carried = kAudioSourceHold;
            return true;
        }
    }
    return false;
}

InterfaceChoices GetInterfaceChoices(const CQx4ConfigBase& copy, int channel)
{
    InterfaceChoices choices;
    const auto& interfaces = Interfaces(copy);
    for (int i = 0; i < kAudioInterfaceCount; ++i) {
        // Interfaces taken by another channel are left out, so a choice from this list cannot push
        // that channel off.
        const int carried = interfaces[static_cast<std::size_t>(i)];
        if (carried != kNoInterface && carried != channel)
            continue;
        if (i >= kFirstIpStream && !IsStreamChoiceChannel(channel))
            continue;
        choices.items.emplace_back(GetAudioInterfaceName(i), i);
    }
    if (IsStreamChoiceChannel(channel))
        choices.items.emplace_back("Dynamic", kDynamicChoice);
    choices.items.emplace_back("not used", kNoInterface);
    // The "Dynamic" mark decides first. A channel on no interface yields kNoInterface, the value
    // of the "not used" entry, so that entry is selected.
    choices.selected =
        IsStreamChoiceChannel(channel) && IsDynamic(copy, channel) ? kDynamicChoice : FirstInterfaceOf(copy, channel);
    return choices;
}

bool AssignInterface(CQx4ConfigBase& copy, int channel, int choice)
{
    // The offer is rebuilt from the copy as it is now, so a choice made from an outdated list is
    // refused if its interface has since been taken. Refusal also returns false, so the result
    // does not tell whether the assignment was made.
    const InterfaceChoices offered = GetInterfaceChoices(copy, channel);
    const bool known = std::any_of(offered.items.begin(), offered.items.end(),
                                   [choice](const auto& item) { return item.second == choice; });
    if (!known)
        return false;
    // Must be read before the channel is cleared below, as the return value compares HOLD's state
    // before and after. Moving HOLD from interface 0 to 3 returns false, while setting it to "not
    // used" returns true.
    const bool holdBefore = copy.audioInterface.IsAudioLineUsed(kAudioSourceHold);
    // Every interface carrying the channel is freed, so a channel that was on several ends on one
    // at most.
    for (std::uint8_t& carried : Interfaces(copy)) {
        if (carried == channel)
            carried = kNoInterface;
    }
    const std::uint32_t bit = PreTalkBit(channel);
    std::uint32_t dynamic = copy.switches244.GetWord();
    if (choice == kDynamicChoice) {
        dynamic |= bit;
    } else {
        // An interface or "not used" ends the "Dynamic" mark. The range test then leaves out
        // kNoInterface, 255, which must not be used as an index.
        dynamic &= ~bit;
        if (choice >= 0 && choice < kAudioInterfaceCount)
            Interfaces(copy)[static_cast<std::size_t>(choice)] = static_cast<std::uint8_t>(channel);
    }
    copy.switches244.SetWord(dynamic);
    return holdBefore != copy.audioInterface.IsAudioLineUsed(kAudioSourceHold);
}

void RemoveDynamicChannelsFromStreams(CQx4ConfigBase& copy)
{
    auto& interfaces = Interfaces(copy);
    // Starts at the first IP stream, so the interfaces below 8 are not touched.
    for (std::size_t i = kFirstIpStream; i < interfaces.size(); ++i) {
        if (IsDynamicPreTalkSource(interfaces[i]))
            interfaces[i] = kNoInterface;
    }
}

void PlaceDynamicChannelsOnStreams(CQx4ConfigBase& copy)
{
    const std::uint32_t marked = copy.switches244.GetWord();
    if (marked == 0)
        return;
    // Placed afresh each time: a page left twice must not put a channel on two streams.
    RemoveDynamicChannelsFromStreams(copy);
    // The number of marks matters here, not which channels carry them: three marks give 27, 28 and
    // 29, and eight marks still give six.
    const int wanted = std::min(std::popcount(marked), kMaxDynamicStreams);
    auto& interfaces = Interfaces(copy);
    int next = kAudioSourceFirstDynamicPreTalk;
    // Stops at the last stream or the last wanted channel, whichever comes first; with too few
    // free streams the remaining channels get none. If stream 8 is taken and 9 is free, 27 goes to
    // 9.
    for (std::size_t i = kFirstIpStream; i < interfaces.size() && next < kAudioSourceFirstDynamicPreTalk + wanted;
         ++i) {
        if (interfaces[i] == kNoInterface)
            interfaces[i] = static_cast<std::uint8_t>(next++);
    }
}

std::optional<bool> NoInputAlarm(const CQx4ConfigBase& copy, int channel)
{
    const int interface = FirstInterfaceOf(copy, channel);
    // Also catches kNoInterface, so a channel on no interface has no alarm state and 255 never
    // reaches the shift.
    if (interface > 3)
        return std::nullopt;
    return ((copy.audioLineBits116.GetValue() >> interface) & 1u) != 0;
}

void ToggleNoInputAlarm(CQx4ConfigBase& copy, int channel)
{
    const int interface = FirstInterfaceOf(copy, channel);
    if (interface >= kAudioInterfaceCount)
        return;
    const std::uint32_t bit = 1u << static_cast<unsigned>(interface);
    std::uint32_t& alarms = copy.audioLineBits116.GetValue();
    // Interfaces 0..3 flip their bit: interface 2 turns 0x05 into 0x01 and back. Interfaces 4..13
    // have no alarm, so a bit left there is cleared instead.
    alarms = interface <= 3 ? alarms ^ bit : alarms & ~bit;
}

std::optional<AccessImage> OnAirAccessImage(const CQx4ConfigBase& copy, int channel)
{
    if (!IsPreTalkSource(channel))
        return std::nullopt;
    const int mode = ModeOf(copy);
    if (mode == kNoAccessMode)
        return AccessImage{kImageNoAccessMode, false};
    const std::uint32_t access = copy.audioLineBits53.GetWord();
    const bool has = (access & PreTalkBit(channel)) != 0;
    // Comes before the group test because several holders are allowed here and must not be drawn
    // red.
    if (AccessTogglesFreely(copy))
        return AccessImage{has ? kImageOn : kImageOff, false};
    const std::uint32_t group = AccessGroup(mode, channel);
    // More than one holder in the channel's group: the group's cells are drawn red.
    const bool shared = std::popcount(access & group) > 1 && (group & PreTalkBit(channel)) != 0;
    // In a single-studio mode with access 0x05, channels 16 and 18 get the shared image and
    // channel 17 the no-access one, all three red.
    if (shared)
        return AccessImage{has ? kImageSharedAccess : kImageNoAccess, true};
    return AccessImage{has ? kImageAccess : kImageNoAccess, false};
}

void ToggleOnAirAccess(CQx4ConfigBase& copy, int channel)
{
    const int mode = ModeOf(copy);
    if (!IsPreTalkSource(channel) || mode == kNoAccessMode)
        return;
    const std::uint32_t bit = PreTalkBit(channel);
    std::uint32_t access = copy.audioLineBits53.GetWord();
    // Taking access away is allowed in every mode handled here, so a group may end up with no
    // holder.
    if (AccessTogglesFreely(copy) || (access & bit) != 0) {
        access ^= bit;
    } else {
        // One channel of a group holds access: granting it takes it from the others.
        access = (access & ~AccessGroup(mode, channel)) | bit;
    }
    copy.audioLineBits53.SetWord(access);
}

std::string DefaultChannelCaption(const CQx4ConfigBase& copy, int channel)
{
    return FormatSourceButtonCaption(channel, ModeOf(copy), kAudioSourceNotUsed);
}

std::string ChannelCaption(const CQx4ConfigBase& copy, int channel)
{
    // An empty part means there is no custom label, so a blank caption cannot be stored as such.
    const std::string custom = copy.textList54.GetValue().GetPart(channel);
    return custom.empty() ? DefaultChannelCaption(copy, channel) : custom;
}

void StoreChannelLabel(CQx4ConfigBase& copy, int channel, const std::string& label)
{
    if (channel < 0 || channel >= kAudioSourceMonitoring)
        return;
    // Storing the default as an empty string lets the caption follow later mode changes; stored
    // literally, it would keep the wording of the current mode.
    copy.textList54.GetValue().SetPart(channel, label == DefaultChannelCaption(copy, channel) ? std::string() : label);
}

bool LabelFitsRegister(const std::string& label)
{
    // Counts UTF-16 units after conversion, not bytes: an "ü" takes two bytes in the UTF-8 string
    // but counts as one.
    return QString::fromStdString(label).size() <= decltype(CQx4ConfigBase::textList54)::kLimit;
}

std::string LabelDisplayText(const std::string& label)
{
    CCaptionDescriber record;
    // The first record is cut out including its end mark; with no end mark the whole label is
    // parsed. An empty label or one that fails to parse gives an empty text.
    const std::size_t end = label.find(CCaptionDescriber::kRecordEnd);
    if (label.empty() || !record.Parse(label.substr(0, end == std::string::npos ? label.size() : end + 1)))
        return {};
    std::string text = record.mainText;
    // Line breaks of the button caption become spaces because the list shows it on one line.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

void SetAudioLineDefaults(CQx4ConfigBase& copy)
{
    auto& interfaces = Interfaces(copy);
    // Interfaces 0..5 get six consecutive ON AIR channels and the rest are emptied, which also
    // takes HOLD off its interface.
    for (std::size_t i = 0; i < interfaces.size(); ++i)
        interfaces[i] = i < 6 ? static_cast<std::uint8_t>(kAudioSourceFirstOnAir + i) : std::uint8_t{kNoInterface};
    copy.operationMode.SetMode(kFreeToggleMode);
    copy.operationMode.SetSwitch(0, false);
    copy.operationMode.SetSwitch(1, false);
    copy.register75.GetValue() = 0;
    copy.register77.GetValue() = 0;
    copy.audioLineBits116.GetValue() = 0;
    copy.switches244.SetWord(0);
    copy.lineAssignment.SetRange(0, 0, kStudioLines);
    copy.lineAssignment.SetRange(1, 0, 0);
    // Here the six bits stand for PRE TALK channels 16..21, not lines; higher bits keep their
    // value. Six holders at once are not drawn red, because mode 2, set above, lets access toggle
    // freely.
    copy.audioLineBits53.SetWord(copy.audioLineBits53.GetWord() | kAllLines);
    copy.textList54.GetValue().Clear();
}
