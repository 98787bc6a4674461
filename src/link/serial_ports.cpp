/*
 * Builds the numbered port list for the settings and converts between stored port names and the
 * text of the port field. EnumerateSerialPorts runs the steps in order: ask libserialport for
 * devices, give them COM numbers, add the table's ports, sort. Numbers and descriptions are
 * parallel arrays joined only by index, so whatever moves or drops an entry in one must do the
 * same in the other.
 */
#include "link/serial_ports.h"

#include "link/serial_port_names.h"
#include "platform/format.h"

#include <libserialport.h>

#include <algorithm>
#include <cstddef>

namespace {

std::string ToUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The port field's text up to the first blank or '('.
std::string_view PortToken(std::string_view text)
{
    return text.substr(0, text.find_first_of(" ("));
}

} // namespace

bool ListSerialDevices(std::vector<SerialDevice>& devices)
{
    devices.clear();
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK)
        return false;
    // The library ends the array with a null pointer.
    for (sp_port** port = ports; port && *port; ++port) {
        const char* name = sp_get_port_name(*port);
        if (!name)
            continue;
        const char* description = sp_get_port_description(*port);
        devices.push_back({name, description ? description : ""});
    }
    // Frees the ports along with the names and descriptions they own; the strings in devices are
    // copies and stay valid.
    sp_free_port_list(ports);
    return true;
}

void NumberSerialDevices(const std::vector<SerialDevice>& devices, std::vector<unsigned>& numbers,
                         std::vector<std::string>& descriptions)
{
    numbers.clear();
    descriptions.clear();
    for (const SerialDevice& device : devices) {
        const auto number = SerialPortNumberForDevice(device.path);
        // A number already taken is skipped, so the first device listed under it keeps it.
        if (!number || std::find(numbers.begin(), numbers.end(), *number) != numbers.end())
            continue;
        numbers.push_back(*number);
        descriptions.push_back(device.description);
    }
    // With "COM3=/dev/ttyUSB0;COM5=/dev/ttyUSB0" and that adapter plugged in, the device loop
    // lists 3 with the device's description, and this loop adds only 5, described by its path.
    for (const auto& [number, path] : SerialPortTable()) {
        if (std::find(numbers.begin(), numbers.end(), number) != numbers.end())
            continue;
        numbers.push_back(number);
        descriptions.push_back(path);
    }
}

void SortPortList(std::vector<unsigned>& numbers, std::vector<std::string>& descriptions)
{
    // Cuts both arrays to the shorter length, so each number left has a description and the swaps
    // stay in range.
    const std::size_t count = std::min(numbers.size(), descriptions.size());
    numbers.resize(count);
    descriptions.resize(count);
    // Insertion sort: each entry goes before the first sorted entry that is
    // larger, so equal numbers keep their order.
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t j = i;
        while (j > 0 && numbers[j - 1] > numbers[j]) {
            std::swap(numbers[j - 1], numbers[j]);
            std::swap(descriptions[j - 1], descriptions[j]);
            --j;
        }
    }
}

bool EnumerateSerialPorts(std::vector<unsigned>& numbers, std::vector<std::string>& descriptions)
{
    std::vector<SerialDevice> devices;
    const bool listed = ListSerialDevices(devices);
    NumberSerialDevices(devices, numbers, descriptions);
    SortPortList(numbers, descriptions);
    return listed;
}

std::string FormatPortEntry(unsigned number, std::string_view description)
{
    return platform::Format("COM%d (%s)", number, description);
}

// "com12 (USB)" is cut to "com12" and becomes "\\.\COM12"; "COM007" becomes "COM7", since the name
// is rebuilt from the number.
std::string PortNameFromDisplay(std::string_view text)
{
    const std::string_view token = PortToken(text);
    if (token.starts_with('/'))
        return std::string(token);
    if (const auto number = ParseComPortNumber(token)) {
        if (*number < 10)
            return platform::Format("COM%d", *number);
        return platform::Format("\\\\.\\COM%d", *number);
    }
    return ToUpper(token);
}

std::string DisplayFromPortName(std::string_view portName)
{
    if (portName.starts_with('/'))
        return std::string(portName);
    const std::string upper = ToUpper(portName);
    // Searched anywhere in the name, which skips the device prefix: "\\.\COM12" gives "COM12 ".
    const std::size_t com = upper.find("COM");
    if (com == std::string::npos)
        return std::string(portName);
    // PortToken returns a view into upper, which therefore has to outlive the Format call.
    return platform::Format("%s ", PortToken(std::string_view(upper).substr(com)));
}
