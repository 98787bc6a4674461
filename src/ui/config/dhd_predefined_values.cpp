/*
 * Translates between the page's cells and boxes and the registers of the configuration passed in,
 * keeping no state of its own. Ids are bounded on both ways in, by digit count when parsed and by
 * value when stored. The data number of a station row is what the dial information functions take
 * as their bit.
 */
#include "ui/config/dhd_predefined_values.h"

#include "registers/qx4_config_base.h"
#include "unit/unit_definitions.h"

#include <cctype>

namespace dhd_predefined {

std::uint32_t ParseId(const std::string& text)
{
    // The ids hold 6 digits; a longer number is cut to its first six, never wrapped.
    std::uint32_t id = 0;
    int digits = 0;
    for (const char c : text) {
        // Parsing ends at the first character that is no digit: "12a4" gives 12 and "a4" gives 0.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            break;
        if (digits++ == kIdDigits)
            break;
        id = id * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return id;
}

std::uint32_t GetId(const CQx4ConfigBase& config, int function)
{
    if (function < 0 || function >= kFunctions)
        return 0;
    return config.dhdLogicNumbers.GetValue()[static_cast<std::size_t>(function)];
}

void SetId(CQx4ConfigBase& config, int function, std::uint32_t id)
{
    // Tested before the cast, which would turn -1 into a huge index.
    if (function < 0 || function >= kFunctions)
        return;
    config.dhdLogicNumbers.GetValue()[static_cast<std::size_t>(function)] = id > kMaxId ? kMaxId : id;
}

std::vector<StationRow> StationRows(const CQx4ConfigBase& config)
{
    std::vector<StationRow> rows;
    const auto mode = static_cast<OperationMode>(config.operationMode.GetMode());
    for (int station = 3; station <= 10; ++station) {
        // Station 3 has entry 0 and bit 2, station 10 has entry 7 and bit 9.
        if (config.controlPorts[static_cast<std::size_t>(station - 3)].GetValue() != 0)
            rows.push_back({GetStationName(station, mode), station - 1});
    }
    return rows;
}

int GetDialInfoState(const CQx4ConfigBase& config, int data)
{
    if (data < 0 || !config.dhdConfiguration.IsOn())
        return kUnavailable;
    return config.emberPlusProviderToClient.GetAssignment(kDialInfoWord, static_cast<unsigned>(data)) ? 1 : 0;
}

bool ClickDialInfo(CQx4ConfigBase& config, int data)
{
    if (data < 0)
        return false;
    const auto bit = static_cast<unsigned>(data);
    const bool on =
        config.dhdConfiguration.IsOn() && !config.emberPlusProviderToClient.GetAssignment(kDialInfoWord, bit);
    config.emberPlusProviderToClient.SetAssignment(kDialInfoWord, bit, on);
    return true;
}

} // namespace dhd_predefined
