#pragma once
// The parameter encodings of the PC-side GPIO functions and of the application
// alarms, and the default texts of the GPIO pages. The function lists themselves
// are the unit's function records' (registers/gpio_product_function_lists.h).
#include "registers/gpio_controls.h"
#include "registers/gpio_function.h"
#include "registers/gpio_product_function_lists.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gpio_tables {

// Sub-codes of the PC function families (stored input code 14, output codes 23, 29, 31).
inline constexpr int kToggleRecordingSubCode = 8;
inline constexpr int kClientIsRecordingSubCode = gpio_function::kQx4ClientIsRecordingSubCode;
inline constexpr int kToggleRecordingCode = gpio_function::kQx4ToggleRecordingCode;
// Stations 3..10 are PC clients 1..8.
inline constexpr int kFirstPcStation = 3;
inline constexpr int kPcClientCount = 8;
// Application alarms 32..63 make up the alarm mask of output function 20.
inline constexpr int kFirstApplicationAlarm = 32;
inline constexpr int kLastApplicationAlarm = 63;

// The station mask bit of PC client 1..8 (station 3..10); 0 for any other client.
std::uint32_t PcClientStationBit(int pcClient);
// Parameters of "Toggle Recording (PC)": sub-code 8, then the station mask big-endian.
std::array<std::uint8_t, 5> ToggleRecordingParameters(std::uint32_t stationMask);
// The station mask of a "Toggle Recording (PC)" parameter block.
std::uint32_t StationMaskOf(std::span<const std::uint8_t> parameters);

// Parameters of "Application Alarm Pending": one bit per alarm 32..63 (bit 0 is
// alarm 32), big-endian. Alarms outside 32..63 are left out.
std::array<std::uint8_t, 4> ApplicationAlarmParameters(std::span<const int> alarms);
std::vector<int> ApplicationAlarmsOf(std::span<const std::uint8_t> parameters);

// Parameters of "Client is Recording (PC)": output number, sub-code 6, station.
std::array<std::uint8_t, 3> ClientIsRecordingParameters(int outputNumber, int station);
// The output number of "Client is Recording (PC)" on a port: the port index; for a
// relay the unit's TTL ports come first.
int ClientIsRecordingOutputNumber(GpioPortType kind, int portIndex, int ttlPortCount);

// Default names of the Ember+ inputs and outputs ("gpi01" for port 0).
std::string DefaultGpiName(int portIndex);
std::string DefaultGpoName(int portIndex);

// The relay pins of the hardware (pin, pin, pin) when it names them.
struct RelayPins {
    int common = 0;
    int first = 0;
    int second = 0;
};
// "Relay %d (Pins %d->%d+%d)" with " NC" (contact type 0) or " NO" (1); "Relay %d"
// without pins.
std::string RelayTitle(int relayIndex, const std::optional<RelayPins>& pins, int contactType);

} // namespace gpio_tables
