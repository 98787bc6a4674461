/*
 * Converts link settings between their stored form and the values a dialog edits, in both
 * directions. Input that does not fit falls back to a default instead of reporting an error, such
 * as mode 1 for an unlisted baud rate or zero for a missing address part. A control-interface
 * row's type decides whether its text is handled as serial or IP values, and the same type picks
 * the formatter on the way back.
 */
#include "link/link_dialog_values.h"

#include "link/control_interface_list.h"
#include "platform/format.h"
#include "platform/trim.h"
#include "util/scan_int.h"

#include <cctype>

int V24ModeForBaudRate(int baudRate)
{
    // The mode is the index in the table, so 57600 gives 3.
    for (std::size_t mode = 0; mode < kV24ModeBaudRates.size(); ++mode)
        if (kV24ModeBaudRates[mode] == baudRate)
            return static_cast<int>(mode);
    return 1;
}

int BaudRateForV24Mode(int mode)
{
    // Checked while still signed: a negative mode cast to size_t would become a huge index.
    if (mode < 0 || mode >= static_cast<int>(kV24ModeBaudRates.size()))
        return kV24ModeBaudRates[1];
    return kV24ModeBaudRates[static_cast<std::size_t>(mode)];
}

namespace {

// A part read as "%d" would; no digits give 0. Only the low 8 bits are kept.
std::uint8_t AddressByte(std::string_view part)
{
    int value = 0;
    if (ScanInt(part, value) != ScanIntResult::Converted)
        value = 0;
    // Masking as unsigned wraps instead of clamping: 300 gives 44 and -1 gives 255.
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

} // namespace

std::array<std::uint8_t, 4> AddressBytesFromText(std::string_view text)
{
    std::array<std::uint8_t, 4> bytes{};
    const std::size_t p1 = text.find('.');
    if (p1 == std::string_view::npos || p1 == 0)
        return bytes;
    bytes[0] = AddressByte(text.substr(0, p1));
    const std::size_t p2 = text.find('.', p1 + 1);
    if (p2 == std::string_view::npos || p2 == p1 + 1)
        return bytes;
    bytes[1] = AddressByte(text.substr(p1 + 1, p2 - p1 - 1));
    const std::size_t p3 = text.find('.', p2 + 1);
    if (p3 == std::string_view::npos || p3 == p2 + 1)
        return bytes;
    bytes[2] = AddressByte(text.substr(p2 + 1, p3 - p2 - 1));
    // The last part needs no closing dot and runs to the end of the text, so "1.2.3.4.5" passes
    // "4.5" on to the number scan.
    if (p3 + 1 < text.size())
        bytes[3] = AddressByte(text.substr(p3 + 1));
    return bytes;
}

std::string AddressTextFromBytes(const std::array<std::uint8_t, 4>& bytes)
{
    return platform::Format("%d.%d.%d.%d", int{bytes[0]}, int{bytes[1]}, int{bytes[2]}, int{bytes[3]});
}

bool LinkNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string AdapterChoiceFromSetting(std::string_view adapter)
{
    const std::string_view trimmed = TrimWhiteSpace(adapter);
    return trimmed.empty() ? std::string(kDefaultAdapterText) : std::string(trimmed);
}

std::string AdapterSettingFromChoice(std::string_view choice)
{
    // Case is ignored but blanks are not: "<default>" is stored as empty, while " <Default>" is
    // stored as it stands.
    return LinkNamesEqual(choice, kDefaultAdapterText) ? std::string() : std::string(choice);
}

InterfaceLinkValues LinkValuesFromRow(int type, std::string_view parameter)
{
    InterfaceLinkValues values;
    // Kept even for a type that has no parameters, so converting back gives an empty text.
    values.type = type;
    if (type == kListInterfaceRs232)
        ParseRs232Parameter(parameter, values.serial);
    else if (type == kListInterfaceTcp || type == kListInterfaceUdp)
        ParseIpParameter(parameter, values.ip);
    return values;
}

std::string ParameterTextFromLinkValues(const InterfaceLinkValues& values)
{
    if (values.type == kListInterfaceRs232)
        return FormatRs232Parameter(values.serial.port, values.serial.baudRate);
    if (values.type == kListInterfaceTcp || values.type == kListInterfaceUdp)
        return FormatIpParameter(values.ip.address, values.ip.port, values.ip.adapter);
    return {};
}
