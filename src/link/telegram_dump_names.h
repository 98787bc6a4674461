#pragma once
// Names the telegram dump prints for the first parameter byte (d8) of unit
// command, file-transfer and S0 monitor telegrams. Every byte value has a name:
// values without one of their own print as their number in hexadecimal, so a
// lookup never leaves its table.
#include <cstdint>
#include <string>

// Unit data and command telegrams (type 0x6C): the command byte's name, or two
// upper-case hexadecimal digits ("00", "0F", "FF").
std::string UnitCommandDumpName(std::uint8_t command);

// File-transfer telegrams (type 0xF0): "FTP_OPEN" .. "FTP_ABORT", otherwise two
// upper-case hexadecimal digits.
std::string FileTransferDumpName(std::uint8_t code);

// S0 monitor telegrams (type 0x90): "Rx", "Tx", otherwise "0x" and two
// upper-case hexadecimal digits, as the units' other monitor codes are written.
std::string MonitorDumpName(std::uint8_t code);
