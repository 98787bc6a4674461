#pragma once
// What the line label and DTMF event label pages show and write, without windows:
// the help text of the line label placeholders, how many rows the line table has,
// the default labels, and the order of the DTMF digits' edits.
#include <array>
#include <string>
#include <string_view>

class CQx4ConfigBase;

// Characters a line label and a DTMF label hold (registers 118 and 119).
inline constexpr int kLineLabelLimit = 20;
inline constexpr int kDtmfLabelLimit = 20;
inline constexpr std::string_view kDefaultLineLabel = "{lineid}";
// Default Settings writes this many labels, whatever the unit's line count.
inline constexpr int kDefaultLineLabelCount = 6;

// The help text beside the line labels: the placeholders the hardware's line kinds offer.
std::string LineLabelHelpText(bool isdnChannels, bool voipChannels, bool potsLines);

// Rows of the line table for the line capability reported by the hardware: at most
// the unit's six lines, none for a negative count.
int LineLabelRowCount(int lineCapability);

// Empties register 118 and gives lines 1..6 the default label.
void SetDefaultLineLabels(CQx4ConfigBase& copy);

// The edits of the DTMF labels in the order of register 119's strings: "0".."9", "*", "#".
inline constexpr std::array<int, 12> kDtmfEditIds{1606, 1607, 1608, 1609, 1611, 1612,
                                                  1613, 1614, 1615, 1616, 1617, 1618};
inline constexpr std::array<std::string_view, 12> kDtmfDigits{"0", "1", "2", "3", "4", "5",
                                                              "6", "7", "8", "9", "*", "#"};
