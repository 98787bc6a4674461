#pragma once
// What the Ember+ GPIO identifiers page shows and changes: the path names under
// which the unit publishes its GPIOs (register 375) and which control station is
// assigned to which Ember+ consumer (words 0..5 of register 374), from the
// consumers' ports (register 373) and the stations the unit has (registers 19..22,
// 9..12).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CQx4ConfigBase;

inline constexpr std::string_view kEmberPlusIdentifierChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
inline constexpr int kEmberPlusIdentifierLimit = 21;
inline constexpr int kEmberPlusConsumerCount = 6;
// The state image of a cell that cannot be assigned (no port, or the label row).
inline constexpr int kUnavailableCellState = 6;
// Item data of the label row.
inline constexpr std::intptr_t kEmberPlusLabelRow = -1;

struct EmberPlusStationRow {
    std::string name;
    std::intptr_t data = 0; // the bit of the consumers' words: station - 1

    friend bool operator==(const EmberPlusStationRow&, const EmberPlusStationRow&) = default;
};

// The label row, then a row per PC station 3..10 the unit has, named for the
// copy's operation mode.
std::vector<EmberPlusStationRow> EmberPlusStationRows(const CQx4ConfigBase& copy);
// The cell's state image: 6 for the label row or a consumer without a port,
// otherwise the assignment bit (0 or 1).
int EmberPlusCellState(const CQx4ConfigBase& copy, std::intptr_t data, int consumer);
// A click on a cell: the label row does nothing (false); a consumer with a port
// has its bit inverted; one without a port has its bit cleared.
bool ClickEmberPlusCell(CQx4ConfigBase& copy, std::intptr_t data, int consumer);
