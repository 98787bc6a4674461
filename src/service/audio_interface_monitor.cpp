/*
 * Turns a unit's level sets into what the meter rows show, by way of maps that tie a row to a
 * level entry. The caller holds the maps, usually from DefaultRowMaps, and passes the same ones
 * for visibility, label and levels so that these agree. Nothing is kept between calls.
 */
#include "service/audio_interface_monitor.h"

#include "unit/unit_definitions.h"

namespace audiomon {

namespace {

// Channel of the first audio interface's input in the level sets.
constexpr int kFirstInterfaceChannel = 6;

std::optional<int> LevelOf(const LevelSet& levels, std::int8_t entry)
{
    if (entry < 0)
        return std::nullopt;
    return GetMeterLevel(levels, entry);
}

} // namespace

RowMaps DefaultRowMaps()
{
    RowMaps maps;
    maps.input.fill(-1);
    maps.output.fill(-1);
    for (int row = 0; row < kInterfaceRows; ++row) {
        const auto at = static_cast<std::size_t>(row);
        // Row 0 gets entry 6 and row 13 entry 19. Later rows keep the -1 of the fill; the zeros of
        // a fresh RowMaps would count as real entries.
        maps.input[at] = static_cast<std::int8_t>(kFirstInterfaceChannel + row);
        maps.output[at] = static_cast<std::int8_t>(kFirstInterfaceChannel + row);
    }
    return maps;
}

std::string MonitorTitle(const std::string& unitName)
{
    return unitName.empty() ? "Audio Interface Monitor" : "Audio Interface Monitor - " + unitName;
}

bool IsRowShown(int row, const RowMaps& maps, int ipStreams)
{
    if (row < 0 || row >= kRows)
        return false;
    if (row < kFirstIpStreamRow) {
        const auto at = static_cast<std::size_t>(row);
        return maps.input[at] >= 0 || maps.output[at] >= 0;
    }
    // With 6 streams rows 8 to 13 are shown and row 14 is not, whatever the maps hold.
    return row - kFirstIpStreamRow < ipStreams;
}

std::string RowLabel(int row, const RowMaps& maps)
{
    if (row < 0 || row >= kRows)
        return {};
    return GetAudioInterfaceChannelName(maps.output[static_cast<std::size_t>(row)], true);
}

std::array<RowLevels, kRows> MeterLevels(const RowMaps& maps, const LevelSet& inputLevels, const LevelSet& outputLevels)
{
    std::array<RowLevels, kRows> levels;
    for (std::size_t row = 0; row < levels.size(); ++row) {
        levels[row].input = LevelOf(inputLevels, maps.input[row]);
        levels[row].output = LevelOf(outputLevels, maps.output[row]);
    }
    return levels;
}

} // namespace audiomon
