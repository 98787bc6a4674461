#pragma once
// What the predefined DHD functions page edits, without widgets: the DHD logic ids of
// the 15 dial-pad functions (register 399, at most 6 digits each) and which control
// stations show the DHD dial information (word 6 of register 374).
#include <cstdint>
#include <string>
#include <vector>

class CQx4ConfigBase;

namespace dhd_predefined {

inline constexpr int kFunctions = 15;
inline constexpr int kIdDigits = 6;
inline constexpr std::uint32_t kMaxId = 999999;
inline constexpr std::size_t kDialInfoWord = 6;
// The state of a station's box while the DHD audio matrix control is off.
inline constexpr int kUnavailable = 6;

// The id typed into the "DHD ID" cell: its digits, at most 6 (no digits: 0).
std::uint32_t ParseId(const std::string& text);
std::uint32_t GetId(const CQx4ConfigBase& config, int function);
// Stores the id of a function 0..14; other functions are left alone.
void SetId(CQx4ConfigBase& config, int function, std::uint32_t id);

struct StationRow {
    std::string name;
    int data = 0; // station - 1: the bit of word 6
};
// The stations 3..10 whose station entry is set up, by their names.
std::vector<StationRow> StationRows(const CQx4ConfigBase& config);
// 0 or 1 by bit `data` of word 6 while the DHD control is on; 6 otherwise or for -1.
int GetDialInfoState(const CQx4ConfigBase& config, int data);
// A click on a station's box: inverts its bit while the DHD control is on, else
// clears it. False for -1.
bool ClickDialInfo(CQx4ConfigBase& config, int data);

} // namespace dhd_predefined
