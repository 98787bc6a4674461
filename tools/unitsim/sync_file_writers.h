#pragma once
// The unit's side of the synchronisation files: the bytes of the information base,
// configuration images, board identification and phone-book files, written from
// the unit's own register sets and values.
//
// Information base ("R:INFOBASE.INF"): 3 (format), 2 (two-byte indexes), the
// type, then one block per section that has entries (0, 1, 2, 6 in that order):
// the section byte, each entry as a 16-bit little-endian index and its value in
// the information form, and the end index 0xFFFF.
//
// Board identification ("H:PCB.PCB", "K:PCB.PCB"): 5, 1 (version), the board
// code, then one record per non-empty text: the place (1..5) and the text with
// its terminating zero.
//
// Phone book ("A:CONTACTS.DAT"): 1 (format), 2, the software type, then each
// entry as 0xFF and the entry's bytes as the unit stores them.
#include "unitsim/unit_file_server.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CConfigBaseType;
class CInfoBaseType;

namespace unitsim {

// Every registered entry of the base, sections in the order above. `type` is
// byte 2 of the file (the unit writes its software type there).
FileBytes WriteInformationFile(CInfoBaseType& base, std::uint8_t type);

// The configuration image of every register (group mask -1), type byte from the
// set. Empty when the set cannot write its image (no free iteration slot).
FileBytes WriteConfigurationImage(const CConfigBaseType& config);

// The identification of one board: its code (byte 2 of the file; the PC's main
// board set takes only the code it expects) and the texts of places 1..5.
struct BoardIdentification {
    std::uint8_t code = 50;
    std::array<std::string, 5> texts{};
    bool operator==(const BoardIdentification&) const = default;
};
FileBytes WriteBoardFile(const BoardIdentification& board);

// Entries must not hold the byte 0xFF, which marks where an entry starts.
FileBytes WritePhoneBookFile(std::uint8_t softwareType, const std::vector<FileBytes>& entries);

// Information data of one section-0 value (unit command 9 with two-byte indexes).
FileMessage InformationNumber(unsigned index, std::uint32_t value);

} // namespace unitsim
