/*
 * Turns the numbers the unit uses for audio sources, stations, channels, keys, states and serial
 * settings into display texts, and maps stations, pre-talk sources and PC indices to one another.
 * Most texts come from constant tables indexed by the number, so the order of a table is part of
 * its meaning. Out-of-range numbers give a fallback text or 0 in most functions. Several names
 * depend on the operation mode, because the two-studio modes 3 and 4 share the same numbers out
 * between two studios. Nothing here keeps state, so the functions can be called in any order.
 */
#include "unit/unit_definitions.h"

#include "platform/format.h"

#include <array>
#include <string_view>

namespace {

constexpr int kFirstStationPreTalk = kAudioSourceFirstPreTalk; // station 1
// The ten stations take consecutive sources, so this must stay nine above the first.
constexpr int kLastStationPreTalk = 25;                        // station 10

constexpr std::array<std::string_view, 14> kAudioInterfaceNames = {
    "AES/EBU 1 Left",    "AES/EBU 1 Right",   "AES/EBU 2 Left",    "AES/EBU 2 Right",   "XLR Analogue 1",
    "XLR Analogue 2",    "Handset 1",         "Handset 2",         "IP Audio Stream 1", "IP Audio Stream 2",
    "IP Audio Stream 3", "IP Audio Stream 4", "IP Audio Stream 5", "IP Audio Stream 6",
};
// With 14 interfaces the inputs are channels 6 to 19 and the outputs 26 to 39. More than 20 names
// would make the two ranges overlap.
constexpr int kFirstInputChannel = 6;
constexpr int kFirstOutputChannel = 26;

// Index = station - 1; two-studio form, other form.
constexpr std::array<std::array<std::string_view, 2>, 10> kStationNames = {{
    {"Studio 1/Keypad", "Keypad 1"},
    {"Studio 2/Keypad", "Keypad 2"},
    {"Studio 1/PC 1", "PC 1"},
    {"Studio 1/PC 2", "PC 2"},
    {"Studio 2/PC 1", "PC 3"},
    {"Studio 2/PC 2", "PC 4"},
    {"Studio 1/PC 3", "PC 5"},
    {"Studio 2/PC 3", "PC 6"},
    {"Studio 1/PC 4", "PC 7"},
    {"Studio 2/PC 4", "PC 8"},
}};

// The index is the key number, so '1' is key 0 and '0' is key 9, behind '9' as on a dial pad.
constexpr std::array<std::string_view, 15> kDialPadKeyNames = {
    "Key '1'", "Key '2'", "Key '3'", "Key '4'", "Key '5'",           "Key '6'",           "Key '7'",     "Key '8'",
    "Key '9'", "Key '0'", "Key '*'", "Key '#'", "Clear Dial Number", "Delete last digit", "Last Number",
};

constexpr std::array<std::string_view, 10> kConnectionStateNames = {
    "No Connection",       "PC Online",
    "PC Offline",          "BOOT MODE",
    "ISDN Remote Control", "ISDN Remote Control Alarm",
    "PC Online Alarm",     "FACTORY",
    "Wrong Application",   "PC Synchronising",
};

// Index = phase + 2.
constexpr std::array<std::string_view, 8> kSyncPhaseNames = {
    "Factory Sync",          "All Sync", "Configs Sync",    "Infobase Sync", "System Config Sync",
    "File System Info Sync", "PCB Sync", "PCB Slot 1 Sync",
};

constexpr std::array<std::string_view, 7> kBaudRateNames = {"300", "1200", "2400", "4800", "9600", "19200", "38400"};
// The first text of each pair is the short form that FormatRs232Text puts between the data and
// stop bits.
constexpr std::array<std::array<std::string_view, 2>, 3> kParityNames = {{{"N", "None"}, {"E", "Even"}, {"O", "Odd"}}};

constexpr std::array<std::string_view, 10> kSipRegistrationStates = {
    "No Registration done at all",
    "Registration done successfully",
    "Missing Registration data (SIP-server or SIP-user)",
    "No Ethernet network available",
    "No response from SIP Server",
    "DNS error",
    "STUN error",
    "Registration rejected by SIP server",
    "Registration rejected by SIP server due to Authorisation error",
    "Registration rejected by SIP server due to User not found",
};

// The index is tested as a signed number before the cast, so a negative one gets the fallback and
// does not become a huge position. The returned view points into the table or the fallback, which
// must outlive it.
template <std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& table, int index, std::string_view fallback)
{
    return index >= 0 && index < static_cast<int>(N) ? table[static_cast<std::size_t>(index)] : fallback;
}

std::string OnAir(int n)
{
    return platform::Format("ON AIR %d", n);
}

std::string PreTalkPc(int n)
{
    return platform::Format("PRE TALK PC %d", n);
}

} // namespace

bool IsOnAirAccessIndex(int i)
{
    return i >= 0 && i <= 3;
}

bool IsTwoStudioMode(OperationMode mode)
{
    // Any other number, including the -1 that GetAudioSourceName passes for no particular mode,
    // counts as not two-studio.
    return mode == 3 || mode == 4;
}

AudioSource GetPreTalkSourceOfStation(Station station)
{
    // Station 3 gives 3 + 15 = 18, the pre-talk source of PC 1. A station outside 1 to 10 gives 0,
    // which as a source is named HOLD, so callers should test for it.
    return station >= 1 && station <= 10 ? station + (kFirstStationPreTalk - 1) : 0;
}

Station GetStationOfPreTalkSource(AudioSource source)
{
    // Undoes the mapping above: source 18 gives station 3. Source 26 has a pre-talk name but no
    // station, so it gives 0.
    return source >= kFirstStationPreTalk && source <= kLastStationPreTalk ? source - (kFirstStationPreTalk - 1) : 0;
}

Station GetOtherStudioStation(Station station)
{
    // Swaps the first two PCs of each studio, as in the two-studio names: station 3 is Studio 1/PC
    // 1 and station 5 is Studio 2/PC 1. All other stations give 0.
    switch (station) {
    case 3:
        return 5;
    case 5:
        return 3;
    case 4:
        return 6;
    case 6:
        return 4;
    default:
        return 0;
    }
}

int GetPcIndexOfSource(OperationMode mode, AudioSource source, bool zeroBased)
{
    int index = -1;
    // Each studio counts its own PCs, so two sources share an index. The pairs are 18 with 20 and
    // 19 with 21, but from 22 on neighbours go together. A source outside 18 to 25 gives -1,
    // whichever way the caller counts.
    if (IsTwoStudioMode(mode)) {
        switch (source) {
        case 18:
        case 20:
            index = 0;
            break;
        case 19:
        case 21:
            index = 1;
            break;
        case 22:
        case 23:
            index = 2;
            break;
        case 24:
        case 25:
            index = 3;
            break;
        default:
            return -1;
        }
    } else {
        // A plain offset without a range test: 18 gives 0 and 25 gives 7, while a source below 18
        // gives a negative number.
        index = source - 18;
    }
    // Source 20 is index 0 in mode 3 but 2 in mode 0; counted from one, these are 1 and 3.
    return zeroBased ? index : index + 1;
}

std::string GetAudioSourceNameForMode(AudioSource v, OperationMode mode)
{
    const bool twoStudios = IsTwoStudioMode(mode);
    switch (v) {
    case 0:
        return "HOLD";
    case 1:
        return "Any PRETALK";
    case 2:
        return "Any ON AIR";
    case 3:
        // Without a known mode the text names both possible meanings of this source.
        if (mode == -1)
            return "ON AIR/ON AIR 1";
        if (mode == 0 || mode == 3)
            return "ON AIR";
        if (mode == 1 || mode == 4)
            return "ON AIR 1";
        return OnAir(1);
    case 4:
        return (mode == 1 || mode == 4) ? "ON AIR 2" : OnAir(2);
    case 5:
        // Each studio has its own ON AIR, so in mode 3 the sources 3 and 5 carry the same text. A
        // name therefore does not identify a source.
        if (mode == 3)
            return "ON AIR";
        if (mode == 4)
            return "ON AIR 1";
        return OnAir(3);
    case 6:
        return twoStudios ? "ON AIR 2" : OnAir(4);
    case 16:
        return "PRE TALK Keypad 1";
    case 17:
        return "PRE TALK Keypad 2";
    case 18:
        return "PRE TALK PC 1";
    case 19:
        return "PRE TALK PC 2";
    case 20:
        // In the two-studio modes this is the first PC of the second studio, hence the same text
        // as source 18.
        return twoStudios ? "PRE TALK PC 1" : "PRE TALK PC 3";
    case 21:
        return twoStudios ? "PRE TALK PC 2" : "PRE TALK PC 4";
    case 22:
        return twoStudios ? "PRE TALK PC 3" : "PRE TALK PC 5";
    case 23:
        return twoStudios ? "PRE TALK PC 3" : "PRE TALK PC 6";
    case 24:
        return twoStudios ? "PRE TALK PC 4" : "PRE TALK PC 7";
    case 25:
        return twoStudios ? "PRE TALK PC 4" : "PRE TALK PC 8";
    case 26:
        return PreTalkPc(9);
    case 100:
        return "Monitoring";
    case 247:
        return "Any PRETALK and ON AIR";
    case 251:
        return "ON AIR (Associated to Line)";
    case 255:
        return "not used";
    default:
        break;
    }
    // Goes on from source 6, which is ON AIR 4: source 7 becomes ON AIR 5.
    if (v >= 7 && v <= kAudioSourceLastOnAir)
        return OnAir(v - 2);
    // Source 26 + n is shown with the number n. Sources with a fixed text have already returned
    // from the switch.
    if (IsDynamicPreTalkSource(v))
        return platform::Format("DYN. PRE TALK %d", v - 26);
    return platform::Format("Audio %d", v);
}

std::string GetAudioSourceName(AudioSource v)
{
    return GetAudioSourceNameForMode(v, -1);
}

std::string GetStationName(Station station, OperationMode mode)
{
    // Tested before the range check, since the station table has no entry for it.
    if (station == kStationAutomation)
        return "Ventrix";
    if (station < 1 || station > static_cast<int>(kStationNames.size()))
        return "?";
    // Station 5 reads "Studio 2/PC 1" in mode 3 and "PC 3" in mode 0.
    return std::string(kStationNames[static_cast<std::size_t>(station - 1)][IsTwoStudioMode(mode) ? 0 : 1]);
}

std::string GetAudioInterfaceName(int i)
{
    if (i == 255)
        return "not used";
    if (i >= 0 && i < static_cast<int>(kAudioInterfaceNames.size()))
        return std::string(kAudioInterfaceNames[static_cast<std::size_t>(i)]);
    return platform::Format("Audio %d", i);
}

bool IsValidAudioInterface(int i)
{
    // Having a text and being valid are separate matters: 255 is named "not used" but refused
    // here, while 256 is accepted without an entry in the table.
    return (i >= 0 && i < static_cast<int>(kAudioInterfaceNames.size())) || i == 256;
}

// Fits the name function to a callback form with a context pointer; the pointer is not used and
// may be null.
std::string GetAudioInterfaceNameCb(int i, const void*)
{
    return GetAudioInterfaceName(i);
}

bool IsValidAudioInterfaceCb(int i, const void*)
{
    return IsValidAudioInterface(i);
}

std::string GetAudioChannelName(int channel, bool shortForm)
{
    const int count = static_cast<int>(kAudioInterfaceNames.size());
    const char* direction = nullptr;
    int interface = -1;
    // Channel 7 is interface 1, "AES/EBU 1 Right In", and channel 30 is interface 4, "XLR Analogue
    // 1 Out". Channels between and beyond the two ranges get their bare number.
    if (channel >= kFirstInputChannel && channel < kFirstInputChannel + count) {
        interface = channel - kFirstInputChannel;
        direction = " In";
    } else if (channel >= kFirstOutputChannel && channel < kFirstOutputChannel + count) {
        interface = channel - kFirstOutputChannel;
        direction = " Out";
    } else {
        return platform::Format("Channel %d", channel);
    }
    std::string name(kAudioInterfaceNames[static_cast<std::size_t>(interface)]);
    // In the short form the input and output of an interface read the same, as channels 7 and 27
    // do.
    if (!shortForm)
        name += direction;
    return name;
}

std::string GetDialPadKeyName(int key, bool whole)
{
    // The key number is ignored here, so any value will do.
    if (whole)
        return "Dial Pad";
    return std::string(Lookup(kDialPadKeyNames, key, "?"));
}

std::string GetConnectionStateName(UnitConnectionState state)
{
    // The state is the table index, so a new state needs its text at the matching place.
    return std::string(Lookup(kConnectionStateNames, state, "?"));
}

std::string GetSyncPhaseName(SyncPhase phase)
{
    // Checked before the shift so that a phase near INT_MAX cannot overflow.
    if (phase < -2 || phase > 5)
        return "?";
    // Phase -2 becomes index 0, "Factory Sync", and phase 5 becomes index 7, "PCB Slot 1 Sync".
    return std::string(Lookup(kSyncPhaseNames, phase + 2, "?"));
}

std::string FormatRs232Text(int baudIndex, int parity)
{
    // Baud index 5 with parity 0 gives "19200 Baud, 8N1". An unknown index leaves its part of the
    // text empty.
    return platform::Format("%s Baud, 8%s1", GetBaudRateName(baudIndex), GetParityName(parity, true));
}

std::string GetBaudRateName(int baudIndex)
{
    return std::string(Lookup(kBaudRateNames, baudIndex, ""));
}

std::string GetParityName(int parity, bool shortForm)
{
    if (parity < 0 || parity >= static_cast<int>(kParityNames.size()))
        return std::string();
    return std::string(kParityNames[static_cast<std::size_t>(parity)][shortForm ? 0 : 1]);
}

std::string GetSipRegistrationStateText(int state)
{
    // Does not use Lookup, because the fallback text has to carry the state number.
    if (state >= 0 && state < static_cast<int>(kSipRegistrationStates.size()))
        return std::string(kSipRegistrationStates[static_cast<std::size_t>(state)]);
    return platform::Format("Unknown error %d", state);
}

std::string GetFirmwareFileName(std::uint32_t hardwareType)
{
    // A type not listed gets the default file name, so the caller cannot see from the result that
    // the type was unknown.
    switch (hardwareType) {
    case 5:
    case 6:
        return "zrp.ssw";
    case 51:
        return "qx1plus.ssw";
    case 54:
        return "qx4isdn.ssw";
    default:
        return "qx4.ssw";
    }
}
