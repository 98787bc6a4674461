/*
 * Moves the monitoring source codes between the register's byte field and plain lists, and decides
 * what each row of the page shows. The field starts with its count, and the codes follow from byte
 * 2.
 */
#include "ui/config/monitoring_source_values.h"

#include "registers/qx4_config_entries.h"

#include <algorithm>
#include <cstring>

namespace {

using RecordingSourcesCodec = policy_X_ByteFieldVariableLengthEntry<std::uint8_t, 40, 0>;
constexpr std::size_t kCountBytes = 2;
constexpr std::uint8_t kFirstAudioLine = 0;

} // namespace

std::vector<std::uint8_t> ReadMonitoringSources(const CQx4RecordingSourcesConfig& sources)
{
    const auto& value = sources.GetValue();
    const std::uint32_t count = RecordingSourcesCodec::GetCount(value);
    return {value.begin() + kCountBytes, value.begin() + kCountBytes + count};
}

void WriteMonitoringSources(CQx4RecordingSourcesConfig& sources, std::span<const std::uint8_t> codes)
{
    auto& value = sources.GetValue();
    // 40 bytes less 2 for the count leave room for 38 codes; any beyond that are dropped, and the
    // count written is the shortened one.
    const std::size_t room = value.size() - kCountBytes;
    const std::size_t count = std::min(codes.size(), room);
    // Cleared before the copy, which would otherwise be wiped out; no codes of a longer old list
    // remain.
    std::fill(value.begin() + kCountBytes, value.end(), std::uint8_t{0});
    std::copy_n(codes.begin(), count, value.begin() + kCountBytes);
    RecordingSourcesCodec::SetCount(value, static_cast<std::uint32_t>(count));
}

// Loaded {12, 6} equals checked {6, 12}, and loaded {6, 99} equals {6}, as no box stands for 99.
bool MonitoringSourcesUnchanged(std::span<const std::uint8_t> loaded, std::span<const std::uint8_t> checked)
{
    const auto has = [](std::span<const std::uint8_t> codes, std::uint8_t code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    return std::all_of(kMonitoringSourceRows.begin(), kMonitoringSourceRows.end(), [&](const MonitoringSourceRow& row) {
        return has(loaded, row.first.code) == has(checked, row.first.code) &&
               has(loaded, row.second.code) == has(checked, row.second.code);
    });
}

MonitoringRowVisibility MonitoringSourceVisibility(const CQx4AudioInterfaceConfig& audioInterface, int channel)
{
    const auto& lines = audioInterface.GetValue();
    // The range is tested before the channel is used as an index.
    if (channel < 0 || static_cast<std::size_t>(channel) >= lines.size() ||
        lines[static_cast<std::size_t>(channel)] == kAudioSourceNotUsed)
        return {};
    const bool carriesFirstLine =
        audioInterface.FindLineOfType(kFirstAudioLine, 0) == static_cast<std::uint8_t>(channel);
    return {true, !carriesFirstLine};
}
