#pragma once
// What the mode and audio line page ("Operation Settings::Mode & Audio Line")
// shows and edits, as plain values and operations on the sheet's copy: the
// operation mode and its switches (register 50), the studios' lines (61),
// anonymous calling (75), voice disguise (77), the 2-studio screening PCs
// (sub-register 19 of 241), and the audio line assignment: which audio interface
// carries each audio channel (48), no-input alarms (116), ON AIR access of the
// PRE TALK channels (53), dynamic IP audio streams (244) and custom button
// labels (54). Codes read from the unit are checked before they index anything.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CQx4ConfigBase;

inline constexpr int kAudioInterfaceCount = 14;
inline constexpr int kFirstIpStream = 8;
inline constexpr int kNoInterface = 255;
inline constexpr int kDynamicChoice = 256;
inline constexpr int kModeCount = 5;
inline constexpr int kStudioLines = 6;
inline constexpr int kScreeningPcs = 8;

// ---- mode and lines -----------------------------------------------------------

struct ModePageValues {
    std::optional<int> mode; // 0..4; nothing for a mode the combo does not list
    bool preTalkConference = false;
    bool onAirConference = false;
    bool onAirSharing = false;
    // Studio 1 and studio 2: first line 0..5 and line count 1..6 - first; nothing
    // for a stored byte the combo does not list (it is kept on store).
    std::array<std::optional<int>, 2> firstLine;
    std::array<std::optional<int>, 2> lineCount;
    bool anonymousCalling = false;
    std::array<bool, 2> voiceDisguise{};
    std::array<bool, kScreeningPcs> screening{};
};

bool IsTwoStudioOperation(int mode);
ModePageValues LoadModePage(const CQx4ConfigBase& copy);
void StoreModePage(const ModePageValues& values, CQx4ConfigBase& copy);
// Lines of a studio as a bit mask (bit 0 line 1); both studios hold all six lines
// when their ranges overlap.
std::uint32_t StudioLineMask(const CQx4ConfigBase& copy, int studio);
bool StudioRangesOverlap(const CQx4ConfigBase& copy);
// The count combo's entries after that first line: ("1 channel", 1), ("2 channels", 2) ...
std::vector<std::pair<std::string, int>> LineCountChoices(int firstLine);
// Whether the anonymous-calling switch is offered: not on POTS lines.
bool IsAnonymousCallingOffered(const CQx4ConfigBase& copy);

// ---- audio line assignment ---------------------------------------------------------

// The channels of the assignment list in their construction order.
inline constexpr std::array<int, 17> kAssignableChannels{16, 17, 18, 19, 20, 21, 3, 4, 5, 6, 7, 8, 0, 22, 23, 24, 25};

struct AudioLineRow {
    int channel = 0;
    std::string studio;           // "1", "2" or "1, 2"
    std::string name;             // short name: "HLD", "AIR 1", "PRE 1" ...
    std::string line;             // name in the current mode; "HOLD/Monitoring" for HOLD
    std::string interfaceText;    // interface name, "Dynamic" or "not used"
    int interface = kNoInterface; // the first interface carrying the channel
    bool absent = false;          // not a channel of the current mode, yet carried
    bool onSeveralInterfaces = false;
    bool studio2 = false; // a studio 2 channel in a two-studio mode
    bool Red() const { return absent || onSeveralInterfaces; }
};

// Whether the channel has a row in the mode (the PRE TALK channels 22..25 only
// with their station's entry, registers 9..12).
bool IsChannelPresent(const CQx4ConfigBase& copy, int channel);
// The rows in the list's order, refreshed from register 48.
std::vector<AudioLineRow> BuildAudioLineRows(const CQx4ConfigBase& copy);
// An interface still carrying the old monitoring channel 100 gets HOLD when no
// interface carries HOLD. True when the copy changed.
bool ReplaceOldMonitoringChannel(CQx4ConfigBase& copy);

// The in-place combo's entries for the channel: free interfaces and its own
// (IP streams only for PRE TALK 18..26), "Dynamic" (kDynamicChoice) for PRE TALK
// 18..26, "not used" (kNoInterface) last; and the entry it starts on.
struct InterfaceChoices {
    std::vector<std::pair<std::string, int>> items;
    int selected = kNoInterface;
};
InterfaceChoices GetInterfaceChoices(const CQx4ConfigBase& copy, int channel);
// Moves the channel to the chosen interface, "Dynamic" or "not used". Returns
// whether HOLD's being assigned changed (the sheet's page states follow it).
// A choice the combo could not have offered changes nothing.
bool AssignInterface(CQx4ConfigBase& copy, int channel, int choice);

// Dynamic PRE TALK channels leave the IP audio streams when the page opens...
void RemoveDynamicChannelsFromStreams(CQx4ConfigBase& copy);
// ... and take the free streams, 27, 28, ... in order, when it is left: one per
// channel marked "Dynamic", at most six.
void PlaceDynamicChannelsOnStreams(CQx4ConfigBase& copy);

// No-input alarm of the channel's interface (interfaces 0..3 only).
std::optional<bool> NoInputAlarm(const CQx4ConfigBase& copy, int channel);
void ToggleNoInputAlarm(CQx4ConfigBase& copy, int channel);

// The ON AIR access image of a PRE TALK channel's cell and whether it is drawn
// red; nothing for other channels.
struct AccessImage {
    int image = 0;
    bool red = false;
};
std::optional<AccessImage> OnAirAccessImage(const CQx4ConfigBase& copy, int channel);
void ToggleOnAirAccess(CQx4ConfigBase& copy, int channel);

// Custom button labels: the label text of the channel (its custom label, else
// its default caption in the current mode), and storing an edited text (the
// default caption is stored as an empty string).
std::string DefaultChannelCaption(const CQx4ConfigBase& copy, int channel);
std::string ChannelCaption(const CQx4ConfigBase& copy, int channel);
void StoreChannelLabel(CQx4ConfigBase& copy, int channel, const std::string& label);
// Whether the register holds the label (100 characters a string).
bool LabelFitsRegister(const std::string& label);
// The label's text for the list (the first record's text).
std::string LabelDisplayText(const std::string& label);

// "Default Settings": six ON AIR channels on the first six interfaces, mode
// "Riredovo", studio 1 on all lines, no anonymous calling, voice disguise,
// alarms or dynamic streams, ON AIR access for PRE TALK 1..6, no custom labels.
void SetAudioLineDefaults(CQx4ConfigBase& copy);
