#pragma once
// What the "Audio Interface Monitor" shows of a unit, without the window: 22
// meter rows (the 14 audio interfaces, then spare rows), each with an input and
// an output meter fed from an entry of the unit's input and output level sets.
#include "unit/audio_level_telegram.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace audiomon {

inline constexpr int kRows = 22;
inline constexpr int kInterfaceRows = 14;
inline constexpr int kFirstIpStreamRow = 8;
inline constexpr int kIpStreams = 6; // IP audio streams of a unit
// The meters' range in dB; a level outside it shows at its end.
inline constexpr int kMeterMinimum = -48;
inline constexpr int kMeterMaximum = 0;

// Meter row n -> entry of the unit's level sets; -1 for a row without a level.
struct RowMaps {
    std::array<std::int8_t, kRows> input{};
    std::array<std::int8_t, kRows> output{};
};
// Rows 0..13 read entries 6..19 (the audio interfaces' channels); rows 14..21 none.
RowMaps DefaultRowMaps();

// "Audio Interface Monitor - <name>", or without the name when it is empty.
std::string MonitorTitle(const std::string& unitName);
// Rows 0..7 when either map has an entry; rows 8..21 when row - 8 is below the
// unit's IP audio streams.
bool IsRowShown(int row, const RowMaps& maps, int ipStreams = kIpStreams);
// The short channel name of the row's output-map entry ("AES/EBU 1 Left" ...).
std::string RowLabel(int row, const RowMaps& maps);

// The levels a row's meters take from the unit's level sets; nothing for a
// meter without a map entry (it keeps its level).
struct RowLevels {
    std::optional<int> input;
    std::optional<int> output;
};
std::array<RowLevels, kRows> MeterLevels(const RowMaps& maps, const LevelSet& inputLevels,
                                         const LevelSet& outputLevels);

} // namespace audiomon
