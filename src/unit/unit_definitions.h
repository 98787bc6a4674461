#pragma once
// The unit's codes and their meaning: predicates over stations and operation
// modes, and the names the tiles, line panels, configuration pages and service tools
// show for audio sources, stations and the unit's other codes. Stateless free
// functions; fixed English texts. Line states and audio sources have their
// predicates and line-display names with their register values.
#include "registers/audio_sources.h"
#include "registers/line_states.h"

#include <cstdint>
#include <string>

// Values of the unit (all sent as bytes or small integers).
using Station = int;             // 1..10 keypads and PCs, 11 the automation station
using OperationMode = int;       // 0..5; 3 and 4 are the two-studio modes
using UnitConnectionState = int; // 0 "No Connection" .. 9 "PC Synchronising"
using SyncPhase = int;           // -2 factory, -1 all, 0..5 one data set

inline constexpr Station kStationAutomation = 11;

bool IsOnAirAccessIndex(int i);           // 0..3
bool IsTwoStudioMode(OperationMode mode); // 3, 4

// Station 1..10 <-> PRE TALK source 16..25; 0 for anything else.
AudioSource GetPreTalkSourceOfStation(Station station);
Station GetStationOfPreTalkSource(AudioSource source);
// 3 <-> 5, 4 <-> 6; else 0.
Station GetOtherStudioStation(Station station);
// The PC a PRE TALK source belongs to: in a two-studio mode 18/20 -> 0, 19/21 -> 1,
// 22/23 -> 2, 24/25 -> 3 (others -1); otherwise source - 18. One more unless
// zero-based (a -1 stays -1).
int GetPcIndexOfSource(OperationMode mode, AudioSource source, bool zeroBased);

// The name of an audio source in an operation mode; mode -1 names it for any mode.
std::string GetAudioSourceNameForMode(AudioSource v, OperationMode mode);
std::string GetAudioSourceName(AudioSource v);

// "Studio 1/Keypad" .. in the two-studio modes, "Keypad 1" .. otherwise; 11
// "Ventrix"; other "?".
std::string GetStationName(Station station, OperationMode mode);

// Audio interfaces 0..13 ("AES/EBU 1 Left" .. "IP Audio Stream 6"), 255 "not used",
// other "Audio %d".
std::string GetAudioInterfaceName(int i);
bool IsValidAudioInterface(int i); // 0..13 or 256
// The same for list filling (the context is not used).
std::string GetAudioInterfaceNameCb(int i, const void* context);
bool IsValidAudioInterfaceCb(int i, const void* context);

// Channels 6..19 are the inputs and 26..39 the outputs of interfaces 0..13. The
// short form is the interface name, the long form adds " In" or " Out"; other
// channels "Channel %d".
std::string GetAudioChannelName(int channel, bool shortForm);
inline std::string GetAudioInterfaceChannelName(int channel, bool shortForm)
{
    return GetAudioChannelName(channel, shortForm);
}

// With whole set "Dial Pad"; keys 0..8 "Key '1'" .. "Key '9'", 9 "Key '0'",
// 10 "Key '*'", 11 "Key '#'", 12 "Clear Dial Number", 13 "Delete last digit",
// 14 "Last Number"; other "?".
std::string GetDialPadKeyName(int key, bool whole);
inline std::string GetPredefinedDhdFunctionName(int key, bool whole)
{
    return GetDialPadKeyName(key, whole);
}

std::string GetConnectionStateName(UnitConnectionState state);
std::string GetSyncPhaseName(SyncPhase phase);

// "%s Baud, 8%s1" of the baud name and the short parity letter ("9600 Baud, 8N1").
std::string FormatRs232Text(int baudIndex, int parity);
std::string GetBaudRateName(int baudIndex);
std::string GetParityName(int parity, bool shortForm);

std::string GetSipRegistrationStateText(int state);

// The firmware base file of a hardware type: 5 and 6 "zrp.ssw", 51 "qx1plus.ssw",
// 54 "qx4isdn.ssw", every other "qx4.ssw".
std::string GetFirmwareFileName(std::uint32_t hardwareType);
