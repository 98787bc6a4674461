#pragma once
// The serial ports of the PC as the RS-232 settings show them: port numbers
// with device descriptions, sorted by number, each entry shown as
// "COM%d (%s)". The numbers are the COM numbers of serial_port_names.h; the
// devices come from libserialport, plus the ports the QX4_SERIAL_PORTS table
// names (a pseudo-terminal is no device the system lists).
#include <string>
#include <string_view>
#include <vector>

// One serial device as the system lists it.
struct SerialDevice {
    std::string path;        // "/dev/ttyUSB0"
    std::string description; // "FT232R USB UART"; may be empty
};

// The system's serial devices. False (and an empty list) when the system
// cannot be asked.
bool ListSerialDevices(std::vector<SerialDevice>& devices);

// Turns devices into the two parallel arrays, unsorted: each device that has a
// COM number, then each table entry whose number is not listed yet, with its
// path as its description. Devices without a number are left out.
void NumberSerialDevices(const std::vector<SerialDevice>& devices, std::vector<unsigned>& numbers,
                         std::vector<std::string>& descriptions);

// Sorts both arrays together by number, ascending; equal numbers keep their order.
void SortPortList(std::vector<unsigned>& numbers, std::vector<std::string>& descriptions);

// The sorted port list. False when the system could not be asked; the table's
// ports are listed all the same.
bool EnumerateSerialPorts(std::vector<unsigned>& numbers, std::vector<std::string>& descriptions);

// "COM%d (%s)": the entry of a port in the settings dialogs' lists.
std::string FormatPortEntry(unsigned number, std::string_view description);

// The port name the transport opens, from what the port field shows or the
// user typed: the text up to the first blank or '('; "COM<n>" becomes "COM<n>"
// below 10 and "\\.\COM<n>" from 10 on; any other text is returned in
// capitals, except a device path ("/dev/..."), which is kept as typed because
// device names are case-sensitive here.
std::string PortNameFromDisplay(std::string_view text);

// The text for the port field from a stored port name: from "COM" (looked for
// in capitals) up to the first blank or '(', followed by one blank, so that a
// prefix search for "COM1 " finds COM1's entry and not COM10's. A name without
// "COM", and a device path, is shown as it is.
std::string DisplayFromPortName(std::string_view portName);
