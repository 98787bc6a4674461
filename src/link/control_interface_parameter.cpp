/*
 * Builds and reads the parameter texts that list rows hold. The Format functions join the parts
 * with "; ", and the Parse functions reset the output to its defaults and then overwrite what the
 * text supplies. The device prefix is dropped when formatting and restored when parsing:
 * "\\.\COM11" is shown as "COM11" and read back as "\\.\COM11".
 */
#include "link/control_interface_parameter.h"

#include "platform/format.h"
#include "platform/trim.h"
#include "util/scan_int.h"

#include <vector>

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

std::vector<std::string_view> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t end = text.find(separator);
        // Empty fields count as well, so "a;;b" has three; without a separator the whole text is
        // the one field.
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return fields;
        text.remove_prefix(end + 1);
    }
}

// "COM<digits>" read as "%d" would: the number right after "COM".
bool ReadComNumber(std::string_view port, int& number)
{
    // Case matters: "com12" is not recognised and is kept as written, without a prefix.
    if (port.size() < 3 || port.substr(0, 3) != "COM")
        return false;
    return ScanInt(port.substr(3), number) == ScanIntResult::Converted;
}

} // namespace

std::string FormatRs232Parameter(std::string_view port, int baudRate)
{
    // Trimmed and stripped until neither applies, as reading the text back trims
    // it: " \\.\COM11", "\\.\ \\.\COM11" and "COM11" name the same port
    // and must give the same text.
    for (port = TrimWhiteSpace(port); port.starts_with(kDevicePrefix); port = TrimWhiteSpace(port))
        port.remove_prefix(kDevicePrefix.size());
    return platform::Format("%s; %d Baud", std::string(port), baudRate);
}

std::string FormatIpParameter(std::string_view address, int port, std::string_view adapter)
{
    if (adapter.empty())
        return platform::Format("%s; %d", std::string(address), port);
    return platform::Format("%s; %d; %s", std::string(address), port, std::string(adapter));
}

bool ParseRs232Parameter(std::string_view text, Rs232Parameter& out)
{
    out = Rs232Parameter{};
    const std::size_t separator = text.find(';');
    if (separator == std::string_view::npos || separator == 0)
        return false;
    const std::string_view port = TrimWhiteSpace(text.substr(0, separator));
    if (port.empty())
        return false; // no port name at all, as with ';' first
    int number = 0;
    // Windows opens COM10 and above only through the "\\.\" prefix, so "COM12" becomes "\\.\COM12"
    // while "COM9" stays plain.
    if (ReadComNumber(port, number))
        out.port = number <= 9 ? platform::Format("COM%d", number) : platform::Format("\\\\.\\COM%d", number);
    else
        out.port = std::string(port);
    int baud = 0;
    if (ScanInt(text.substr(separator + 1), baud) == ScanIntResult::Converted)
        out.baudRate = baud;
    return true;
}

bool ParseIpParameter(std::string_view text, IpParameter& out)
{
    out = IpParameter{};
    const std::vector<std::string_view> fields = SplitAt(text, ';');
    if (fields.size() > 3)
        return false;
    // An empty first field replaces the default: "; 4000" gives an empty address, not 127.0.0.1.
    out.address = std::string(TrimWhiteSpace(fields[0]));
    if (fields.size() >= 2 && ScanInt(fields[1], out.port) != ScanIntResult::Converted)
        out.port = -1;
    if (fields.size() == 3)
        out.adapter = std::string(TrimWhiteSpace(fields[2]));
    return true;
}
