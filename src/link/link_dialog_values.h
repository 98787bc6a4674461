#pragma once
// What the link settings dialogs show and give back, without their widgets:
// the serial modes, the four bytes of an IP address entry, the adapter
// choice, and a control-interface row as the interface settings dialog edits it.
#include "link/control_interface_parameter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// ---- serial modes ----
// The five modes of the serial settings: 9600, 19200, 38400, 57600, 115200 baud.
inline constexpr std::array<int, 5> kV24ModeBaudRates = {9600, 19200, 38400, 57600, 115200};
// The mode of a baud rate; a rate that is none of the five shows the 19200 mode (1).
int V24ModeForBaudRate(int baudRate);
// The baud rate of a mode; an unknown mode gives 19200.
int BaudRateForV24Mode(int mode);

// ---- IP address entry ----
// The four bytes of a dotted text as the address entry takes them: 0.0.0.0 for
// an empty text, a text without '.' or one that starts with '.'; the bytes are
// read one after another while their dots are there (a missing part leaves the
// rest 0), each as a decimal number cut to its low 8 bits (300 gives 44).
std::array<std::uint8_t, 4> AddressBytesFromText(std::string_view text);
// "%d.%d.%d.%d".
std::string AddressTextFromBytes(const std::array<std::uint8_t, 4>& bytes);

// ---- adapter choice ----
inline constexpr std::string_view kDefaultAdapterText = "<Default>";
// The adapter as the dialog holds it: trimmed, "<Default>" when nothing is left.
std::string AdapterChoiceFromSetting(std::string_view adapter);
// The adapter as it is stored: empty for "<Default>" (in any case).
std::string AdapterSettingFromChoice(std::string_view choice);

// Names of links and adapters compare without case (ASCII letters).
bool LinkNamesEqual(std::string_view a, std::string_view b);

// ---- a control-interface row in the interface settings dialog ----
struct InterfaceLinkValues {
    int type = -1; // 1 RS-232, 3 TCP/IP, 4 UDP; anything else: no link
    Rs232Parameter serial;
    IpParameter ip;
};
// The values of a row's type and parameter text; the kind the row does not
// have keeps its defaults.
InterfaceLinkValues LinkValuesFromRow(int type, std::string_view parameter);
// The parameter text of the values' type; empty for no link.
std::string ParameterTextFromLinkValues(const InterfaceLinkValues& values);
