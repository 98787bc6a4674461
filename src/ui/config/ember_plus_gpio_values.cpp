/*
 * Maps the grid of stations and consumers to single assignment bits: the consumer picks the word,
 * the row's data picks the bit. Showing and clicking a cell share the same port and range tests,
 * so a cell drawn as unavailable can never be switched on by a click.
 */
#include "ui/config/ember_plus_gpio_values.h"

#include "registers/qx4_config_base.h"
#include "unit/unit_definitions.h"

namespace {

constexpr Station kFirstPcStation = 3;
constexpr Station kLastPcStation = 10;
// Words 0..5 are the consumers'; word 6 belongs to the predefined DHD functions.
constexpr int kAssignmentWords = 7;

bool HasPort(const CQx4ConfigBase& copy, int consumer)
{
    // A port of 0 means that the consumer has none; a consumer past the list is treated alike.
    const auto& ports = copy.emberPlusNumbers.GetValue();
    return consumer >= 0 && static_cast<std::size_t>(consumer) < ports.size() &&
           ports[static_cast<std::size_t>(consumer)] != 0;
}

bool IsStationBit(std::intptr_t data)
{
    // A word has 32 bits. The test runs on the wide signed value, before the casts to unsigned
    // could hide a negative or oversized one.
    return data >= 0 && data < 32;
}

} // namespace

std::vector<EmberPlusStationRow> EmberPlusStationRows(const CQx4ConfigBase& copy)
{
    const auto mode = static_cast<OperationMode>(copy.operationMode.GetMode());
    std::vector<EmberPlusStationRow> rows;
    rows.push_back({" ", kEmberPlusLabelRow});
    for (Station s = kFirstPcStation; s <= kLastPcStation; ++s) {
        // The entries start at station 3: station 5 is read from entry 2 and carries bit 4.
        if (copy.controlPorts[static_cast<std::size_t>(s - kFirstPcStation)].GetValue() != 0)
            rows.push_back({GetStationName(s, mode), s - 1});
    }
    return rows;
}

int EmberPlusCellState(const CQx4ConfigBase& copy, std::intptr_t data, int consumer)
{
    if (data == kEmberPlusLabelRow || !HasPort(copy, consumer) || !IsStationBit(data))
        return kUnavailableCellState;
    return copy.emberPlusProviderToClient.GetAssignment(static_cast<std::size_t>(consumer), static_cast<unsigned>(data))
               ? 1
               : 0;
}

bool ClickEmberPlusCell(CQx4ConfigBase& copy, std::intptr_t data, int consumer)
{
    if (data == kEmberPlusLabelRow || !IsStationBit(data) || consumer < 0)
        return false;
    auto& assignment = copy.emberPlusProviderToClient;
    const auto word = static_cast<std::size_t>(consumer);
    const auto bit = static_cast<unsigned>(data);
    if (HasPort(copy, consumer))
        assignment.SetAssignment(word, bit, !assignment.GetAssignment(word, bit));
    else if (consumer < kAssignmentWords)
        assignment.SetAssignment(word, bit, false);
    // True means that the click fell on a station's cell, even if its bit was already clear.
    return true;
}
