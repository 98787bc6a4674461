#pragma once
// Which studio, lines and sources belong to this PC, computed from the unit's
// configuration and information as they stand (nothing is cached). The product's
// unit object fills StationFacts from its bases; the rules live here.
#include <array>
#include <cstdint>
#include <functional>

inline constexpr int kPcClientCount = 9;
inline constexpr int kStudioLineCount = 6;
inline constexpr std::uint8_t kNoSource = 255;
inline constexpr std::uint8_t kPreTalkChannelToRequest = 253;
inline constexpr unsigned kOwnClient = 0x8000; // any client value with this bit: this PC

struct StudioRange {
    std::uint8_t firstLine = 0;
    std::uint8_t lineCount = 0;
};

struct StationFacts {
    int clientIndex = 0;                  // 0..8, station 3..11
    unsigned operationMode = 0;           // register 50, bits 0..3
    std::uint32_t studio2ClientMask = 0;  // bit n: PC client n belongs to studio 2
    StudioRange studio1;                  // register 61 bytes 0, 1
    StudioRange studio2;                  // register 61 bytes 2, 3
    std::uint32_t dynamicPreTalkMask = 0; // register 244: bit (source - 16)
    int dynamicPreTalkIndex = -1;         // the assigned channel, -1 none
    bool dynamicPreTalkRefused = false;
    std::array<std::uint8_t, 14> audioTable{};                   // register 48; 8..13 the dynamic PRE TALK channels
    std::array<std::uint32_t, kPcClientCount> clientAddresses{}; // as the unit sees them; 0 none
    std::uint32_t dynamicChannelEnable = 0;                      // bit c: dynamic PRE TALK channel c is enabled
    std::array<std::uint8_t, 6> dynamicChannelBusy{};            // per channel, as the unit reports it
    std::uint32_t audioInputMask = 0;                            // register 116: a set bit masks that input
    unsigned holdSignalSource = 0;                               // register 46
    unsigned aesClockSource = 0;                                 // register 8
    bool isdnLineInterface = false;                              // register 57 names an ISDN interface
    std::array<std::uint8_t, kStudioLineCount> lockBytes{};      // low nibble the lock, high nibble its value
};

bool IsTwoStudioMode(unsigned operationMode);
int GetOwnStation(const StationFacts& facts);
// Two-studio mode and client index 2, 3, 5 or 7.
bool IsOwnClientInStudio2(const StationFacts& facts);
// Two-studio mode, and the client's bit in the studio-2 mask or this PC is station 11.
bool IsStationInStudio2(const StationFacts& facts, unsigned client);
// Bit mask of the lines of a studio range (lines 0..5 only).
std::uint32_t StudioLineMask(const StudioRange& range);
// All six lines for a studio-2 station by the mask, or with respectOverlap when
// the studio ranges overlap; otherwise the own studio's range.
std::uint32_t GetOwnLineMask(const StationFacts& facts, bool respectOverlap);
// ON AIR sources of the first and second fader; line -1 for no particular line.
std::uint8_t GetFirstOnAirSource(const StationFacts& facts, int line);
std::uint8_t GetSecondOnAirSource(const StationFacts& facts, int line);
// PRE TALK source of this PC: 255 for station 11, 253 while a dynamic channel is
// needed but not assigned.
std::uint8_t GetOwnPreTalkSource(const StationFacts& facts);
// This PC is the first client the unit lists with an address, or none is listed.
bool IsMasterClient(const StationFacts& facts);
// 8 + the dynamic PRE TALK channel this PC uses, 255 when none. With dynamicOnly a
// dynamic source counts as none.
std::uint8_t GetOwnPreTalkPosition(const StationFacts& facts, bool dynamicOnly);
// Channels 0..5 that carry a dynamic PRE TALK source, are enabled and not busy.
int CountFreeDynamicPreTalkChannels(const StationFacts& facts);
// From alarm `alarm` up to 63: the first active alarm that concerns this PC; true
// with `alarm` set to it, false when there is none.
bool FindNextRelevantAlarm(const StationFacts& facts, const std::function<bool(int)>& isActive, int& alarm);
// The own studio's range (no widening to all lines).
StudioRange GetOwnStudioRange(const StationFacts& facts);
// Every line of the own range is locked, and the range has a line.
bool AreOwnLinesLocked(const StationFacts& facts);
// The value stored with the lock of the first locked own line; -1 when none is locked.
int GetOwnLockParameter(const StationFacts& facts);
// The first line this PC may use for a new call (all six for a studio-2 station
// by the mask, else the own range) that isLineFree accepts; -1 none.
int FindFreeOwnLine(const StationFacts& facts, const std::function<bool(int)>& isLineFree);
