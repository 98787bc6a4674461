// The rules for this PC's studio, lines and sources.
#include "unit/own_station.h"

#include "unit/unit_definitions.h"

#include <algorithm>

namespace {

constexpr int kFirstStation = 3;
// Station 11 is client index 8. It gets no ON AIR or PRE TALK source of its own, and
// IsStationInStudio2 accepts it in two-studio mode without a mask bit.
constexpr int kLastStation = 11;
constexpr std::uint32_t kAllLines = 0x3F;
constexpr std::uint8_t kFirstPreTalkPc = 18;
constexpr std::uint8_t kDynamicMaskBase = 16;
constexpr int kDynamicChannelCount = 6;
constexpr int kDynamicTableStart = 8;
constexpr int kInterfacePositions = 8;
constexpr int kLastAlarm = 63;
constexpr unsigned kHoldFromInterface = 2;
constexpr unsigned kAesClockFromInterface = 1;

bool IsStudio2Client(int index)
{
    return index == 2 || index == 3 || index == 5 || index == 7;
}

bool IsLineInRange(const StudioRange& range, int line)
{
    return line >= 0 && (StudioLineMask(range) & (1u << line)) != 0;
}

std::uint8_t OnAirSource(const StationFacts& facts, int line, std::uint8_t studio1, std::uint8_t studio2)
{
    if (GetOwnStation(facts) == kLastStation)
        return kNoSource;
    if (!IsTwoStudioMode(facts.operationMode))
        return studio1;
    if (IsStationInStudio2(facts, kOwnClient))
        return IsLineInRange(facts.studio2, line) ? studio2 : studio1;
    return IsStudio2Client(facts.clientIndex) ? studio2 : studio1;
}

} // namespace

bool IsTwoStudioMode(unsigned operationMode)
{
    const unsigned mode = operationMode & 0x0F;
    return mode == 3 || mode == 4;
}

int GetOwnStation(const StationFacts& facts)
{
    return kFirstStation + facts.clientIndex;
}

bool IsOwnClientInStudio2(const StationFacts& facts)
{
    return IsTwoStudioMode(facts.operationMode) && IsStudio2Client(facts.clientIndex);
}

bool IsStationInStudio2(const StationFacts& facts, unsigned client)
{
    if (!IsTwoStudioMode(facts.operationMode))
        return false;
    if ((client & kOwnClient) != 0)
        client = static_cast<unsigned>(facts.clientIndex);
    // The bound keeps the shift inside 32 bits; a negative client index turns into a large
    // unsigned value and fails it as well.
    const bool inMask = client < 32 && (facts.studio2ClientMask & (1u << client)) != 0;
    return inMask || GetOwnStation(facts) == kLastStation;
}

std::uint32_t StudioLineMask(const StudioRange& range)
{
    std::uint32_t mask = 0;
    for (int k = 0; k < range.lineCount; ++k) {
        const int line = range.firstLine + k;
        if (line < kStudioLineCount)
            mask |= 1u << line;
    }
    return mask;
}

std::uint32_t GetOwnLineMask(const StationFacts& facts, bool respectOverlap)
{
    if (IsStationInStudio2(facts, kOwnClient))
        return kAllLines;
    if (respectOverlap && (StudioLineMask(facts.studio1) & StudioLineMask(facts.studio2)) != 0)
        return kAllLines;
    return StudioLineMask(IsOwnClientInStudio2(facts) ? facts.studio2 : facts.studio1);
}

std::uint8_t GetFirstOnAirSource(const StationFacts& facts, int line)
{
    return OnAirSource(facts, line, 3, 5);
}

std::uint8_t GetSecondOnAirSource(const StationFacts& facts, int line)
{
    return OnAirSource(facts, line, 4, 6);
}

std::uint8_t GetOwnPreTalkSource(const StationFacts& facts)
{
    if (GetOwnStation(facts) == kLastStation)
        return kNoSource;
    const std::uint8_t fixed = facts.clientIndex > 7 || facts.clientIndex < 0
                                   ? kFirstPreTalkPc
                                   : static_cast<std::uint8_t>(kFirstPreTalkPc + facts.clientIndex);
    // The fixed sources are 18..25 and the mask counts from 16: client 3 has source 21, tested at
    // bit 5. A clear bit means the fixed source is used as it is.
    if ((facts.dynamicPreTalkMask & (1u << (fixed - kDynamicMaskBase))) == 0)
        return fixed;
    if (facts.dynamicPreTalkIndex < 0 || facts.dynamicPreTalkRefused)
        return kPreTalkChannelToRequest;
    // A channel index past 5 would read beyond the table's last entry, 13.
    if (facts.dynamicPreTalkIndex >= kDynamicChannelCount)
        return 0;
    return facts.audioTable[static_cast<std::size_t>(kDynamicTableStart + facts.dynamicPreTalkIndex)];
}

bool IsMasterClient(const StationFacts& facts)
{
    for (int k = 0; k < kPcClientCount; ++k) {
        if (facts.clientAddresses[static_cast<std::size_t>(k)] != 0)
            return kFirstStation + k == GetOwnStation(facts);
    }
    return true;
}

std::uint8_t GetOwnPreTalkPosition(const StationFacts& facts, bool dynamicOnly)
{
    const std::uint8_t own = GetOwnPreTalkSource(facts);
    int index = -1;
    // A PC on a dynamic source, or waiting for one, takes its position from the assigned index; a
    // fixed source is looked up in the table instead.
    if (own == kPreTalkChannelToRequest || IsDynamicPreTalkSource(own)) {
        index = dynamicOnly ? -1 : facts.dynamicPreTalkIndex;
    } else {
        for (int c = 0; c < kDynamicChannelCount; ++c) {
            if (facts.audioTable[static_cast<std::size_t>(kDynamicTableStart + c)] == own) {
                index = c;
                break;
            }
        }
    }
    return index < 0 || index >= kDynamicChannelCount ? kNoSource
                                                      : static_cast<std::uint8_t>(kDynamicTableStart + index);
}

int CountFreeDynamicPreTalkChannels(const StationFacts& facts)
{
    int count = 0;
    for (int c = 0; c < kDynamicChannelCount; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (IsDynamicPreTalkSource(facts.audioTable[kDynamicTableStart + k]) &&
            (facts.dynamicChannelEnable & (1u << c)) != 0 && facts.dynamicChannelBusy[k] == 0)
            ++count;
    }
    return count;
}

namespace {

bool IsMasked(const StationFacts& facts, int position)
{
    return (facts.audioInputMask & (1u << position)) != 0;
}

bool CarriesOwnSource(const StationFacts& facts, int position)
{
    const std::uint8_t source = facts.audioTable[static_cast<std::size_t>(position)];
    // Has to come first: station 11's own sources are 255 too, so an empty position would
    // otherwise count as its own.
    if (source == kNoSource)
        return false;
    // Line -1 lies in no range, so a PC in studio 2 by the mask, other than station 11, is matched
    // against sources 3 and 4 here.
    return source == GetOwnPreTalkSource(facts) || source == GetFirstOnAirSource(facts, -1) ||
           source == GetSecondOnAirSource(facts, -1);
}

// The first audio interface position carrying HOLD (source 0); -1 none.
int FirstHoldPosition(const StationFacts& facts)
{
    for (int p = 0; p < kInterfacePositions; ++p) {
        if (facts.audioTable[static_cast<std::size_t>(p)] == 0)
            return p;
    }
    return -1;
}

bool ConcernsInterfacePosition(const StationFacts& facts, int position)
{
    if (IsMasked(facts, position))
        return false;
    // HOLD counts only at its first position and only with hold signal source 2. Without a HOLD
    // position the search gives -1, which equals no position.
    return CarriesOwnSource(facts, position) ||
           (position == FirstHoldPosition(facts) && facts.holdSignalSource == kHoldFromInterface);
}

// Alarms 32..35 and 37 hang on what the interface positions carry, 41..44 on the line interface
// and clock source. Other numbers concern every PC.
bool ConcernsThisPc(const StationFacts& facts, int alarm)
{
    if (alarm >= 32 && alarm <= 35) {
        constexpr int kPosition[] = {0, 2, 1, 3};
        constexpr int kPartner[] = {1, 3, 0, 0};
        const int k = alarm - 32;
        return ConcernsInterfacePosition(facts, kPosition[k]) || ConcernsInterfacePosition(facts, kPartner[k]);
    }
    if (alarm == 37) {
        if (facts.aesClockSource != kAesClockFromInterface)
            return false;
        for (int p = 0; p < 4; ++p) {
            if (ConcernsInterfacePosition(facts, p))
                return true;
        }
        return false;
    }
    if (alarm >= 41 && alarm <= 44)
        return !facts.isdnLineInterface && facts.aesClockSource != 0;
    return true;
}

} // namespace

bool FindNextRelevantAlarm(const StationFacts& facts, const std::function<bool(int)>& isActive, int& alarm)
{
    // The starting alarm is tested too, so a caller moving on passes the last hit plus one. A miss
    // leaves alarm unchanged.
    for (int n = std::max(alarm, 0); n <= kLastAlarm; ++n) {
        if (isActive(n) && ConcernsThisPc(facts, n)) {
            alarm = n;
            return true;
        }
    }
    return false;
}

StudioRange GetOwnStudioRange(const StationFacts& facts)
{
    // Goes by the operation mode and client index; a mask bit for studio 2 has no effect here.
    return IsOwnClientInStudio2(facts) ? facts.studio2 : facts.studio1;
}

bool AreOwnLinesLocked(const StationFacts& facts)
{
    const std::uint32_t own = StudioLineMask(GetOwnStudioRange(facts));
    // An empty range would pass the loop below without a test and count as locked.
    if (own == 0)
        return false;
    for (int line = 0; line < kStudioLineCount; ++line) {
        // Only the low nibble locks: 0x30 is an unlocked line, 0x31 a locked one.
        if ((own & (1u << line)) != 0 && (facts.lockBytes[static_cast<std::size_t>(line)] & 0x0F) == 0)
            return false;
    }
    return true;
}

int GetOwnLockParameter(const StationFacts& facts)
{
    const std::uint32_t own = StudioLineMask(GetOwnStudioRange(facts));
    for (int line = 0; line < kStudioLineCount; ++line) {
        const std::uint8_t lock = facts.lockBytes[static_cast<std::size_t>(line)];
        // A lock byte of 0x52 gives 5. A locked line may also give 0, which differs from the -1
        // for none.
        if ((own & (1u << line)) != 0 && (lock & 0x0F) != 0)
            return lock >> 4;
    }
    return -1;
}

int FindFreeOwnLine(const StationFacts& facts, const std::function<bool(int)>& isLineFree)
{
    // Lines are offered to isLineFree in rising order and only when this PC may use them, so the
    // lowest free one wins.
    const std::uint32_t lines =
        IsStationInStudio2(facts, kOwnClient) ? kAllLines : StudioLineMask(GetOwnStudioRange(facts));
    for (int line = 0; line < kStudioLineCount; ++line) {
        if ((lines & (1u << line)) != 0 && isLineFree(line))
            return line;
    }
    return -1;
}
