#pragma once
// Where a stored serial port name leads on this machine. The settings, the
// connection texts and the port lists keep the names the units' users know
// ("COM3", and "\\.\COM12" for numbers above 9); they are written back exactly
// as they were read. Only here does a name become a device path:
//
// 1. The table in the environment variable QX4_SERIAL_PORTS, entries separated
//    by ';': "COM3=/dev/ttyUSB0;COM7=/dev/pts/4". It wins over everything below,
//    so a port can be put anywhere (an adapter with a fixed udev name, a
//    pseudo-terminal of the simulated unit, a test's pty).
// 2. Fixed blocks of a hundred numbers per kind of device:
//      COM1..COM100    /dev/ttyS0..ttyS99    (the machine's own ports, as COM1 is ttyS0)
//      COM101..COM200  /dev/ttyUSB0..ttyUSB99 (USB serial adapters)
//      COM201..COM300  /dev/ttyACM0..ttyACM99 (USB modem-class devices)
//      COM301..COM400  /dev/ttyAMA0..ttyAMA99 (on-board UARTs of ARM boards)
// 3. A name that starts with '/' is a device path already and is used as it is.
// Anything else leads nowhere: the port cannot be opened.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The environment variable of the table.
inline constexpr const char* kSerialPortTableVariable = "QX4_SERIAL_PORTS";

// The number of "COM<n>" or "\\.\COM<n>" (letters in any case, blanks around
// allowed); nothing for any other text, for COM0 and for numbers past 65535.
std::optional<unsigned> ParseComPortNumber(std::string_view name);

// The device path a stored port name leads to; empty when it leads nowhere.
std::string SerialDevicePath(std::string_view portName);
std::string SerialDevicePath(unsigned comNumber);

// The COM number under which a device path is reached, if any: the number
// whose device path (as above) is exactly this one.
std::optional<unsigned> SerialPortNumberForDevice(std::string_view devicePath);

// The entries of the table, in its order; entries that do not read as
// "<COM name>=<absolute path>" are left out; a later entry for a number
// replaces an earlier one.
std::vector<std::pair<unsigned, std::string>> ParseSerialPortTable(std::string_view table);
std::vector<std::pair<unsigned, std::string>> SerialPortTable();
