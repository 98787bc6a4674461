#pragma once
// What the MSN / directory number / POTS phone number page shows and where each
// cell is stored, without windows. One page class serves the ISDN numbers (the
// MSN of each line, or with USA ISDN (NI-1) the directory number and SPID of each
// line) and the POTS phone numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CQx4ConfigBase;
template <typename T>
class TBasicMultiString;

inline constexpr int kIsdnNumbersInstance = 0;
inline constexpr int kPotsNumbersInstance = 1;

enum class MsnLayout {
    kMsn,              // ISDN: column 1 "MSN"
    kDirectoryNumbers, // ISDN NI-1: column 1 "Directory Number", column 2 "SPID"
    kPotsNumbers,      // POTS: column 1 "POTS Phone Numbers"
};

inline constexpr int kNumberColumn = 1;
inline constexpr int kSpidColumn = 2;
// Characters a number (registers 64 and 121) and a SPID (register 66) hold.
inline constexpr int kNumberLimit = 20;
inline constexpr int kSpidLimit = 32;
inline constexpr std::string_view kNumberChars = "0123456789";

MsnLayout MsnLayoutOf(int instance, const CQx4ConfigBase& copy);
// The group's caption; also the heading of the number column but for NI-1.
std::string MsnGroupCaption(MsnLayout layout);
std::string MsnNumberHeading(MsnLayout layout);
bool HasSpidColumn(MsnLayout layout);

// Rows for the hardware's count of ISDN channels or POTS lines: at most six.
int MsnRowCount(int capability);

// The register a column of the layout edits; null for any other column.
TBasicMultiString<wchar_t>* MsnRegister(CQx4ConfigBase& copy, MsnLayout layout, int column);

struct MsnCell {
    int row = -1;
    int column = -1;
    bool operator==(const MsnCell&) const = default;
};

// Where the editor goes from the cell on a navigation command (40114 and 40116
// forward, 40119 and 40120 back); nothing when it stays.
std::optional<MsnCell> NextMsnCell(MsnCell from, std::uint32_t command, MsnLayout layout);
