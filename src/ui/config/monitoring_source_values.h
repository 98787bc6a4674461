#pragma once
// What the monitoring source page edits: which inputs and outputs of the audio
// interface and of the two handsets the unit offers as monitoring sources
// (register 337, a list of audio channel codes), and which boxes the audio
// interface's assignment (register 48) lets the page show.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CQx4AudioInterfaceConfig;
class CQx4RecordingSourcesConfig;

struct MonitoringSourceBox {
    int id = 0;
    const char* text = "";
    std::uint8_t code = 0; // the audio channel code the box stands for
};

// One row of the page: a handset or an audio-interface channel pair.
struct MonitoringSourceRow {
    int labelId = 0;
    const char* label = ""; // empty: the label is the audio interface's name
    int channel = 0;        // the audio-interface channel of the row
    MonitoringSourceBox first;
    MonitoringSourceBox second;
};

// In the order the page stores the checked codes: row by row, first box first.
inline constexpr std::array<MonitoringSourceRow, 8> kMonitoringSourceRows{{
    {1610, "Handset 1:", 6, {1000, "Microphone", 12}, {1611, "Earphone", 32}},
    {1612, "Handset 2:", 7, {1001, "Microphone", 13}, {1613, "Earphone", 33}},
    {1242, "", 0, {1631, "Input", 6}, {1632, "Output", 26}},
    {1243, "", 1, {1633, "Input", 7}, {1634, "Output", 27}},
    {1244, "", 2, {1635, "Input", 8}, {1636, "Output", 28}},
    {1245, "", 3, {1637, "Input", 9}, {1638, "Output", 29}},
    {1246, "", 4, {1639, "Input", 10}, {1640, "Output", 30}},
    {1247, "", 5, {1641, "Input", 11}, {1642, "Output", 31}},
}};

// The codes the register lists, in its order.
std::vector<std::uint8_t> ReadMonitoringSources(const CQx4RecordingSourcesConfig& sources);
// Replaces the list; bytes after the last code are cleared. The register holds
// at most 38 codes; the page never has more than 16.
void WriteMonitoringSources(CQx4RecordingSourcesConfig& sources, std::span<const std::uint8_t> codes);

// Whether the checked codes say the same as the list did: every box's code is in
// both or in neither (the list's order and codes no box stands for aside).
bool MonitoringSourcesUnchanged(std::span<const std::uint8_t> loaded, std::span<const std::uint8_t> checked);

struct MonitoringRowVisibility {
    bool labelAndFirst = false;
    bool second = false;
};

// A row shows while its channel is assigned; the channel that carries audio
// line 0 first has no output of its own to monitor.
MonitoringRowVisibility MonitoringSourceVisibility(const CQx4AudioInterfaceConfig& audioInterface, int channel);
