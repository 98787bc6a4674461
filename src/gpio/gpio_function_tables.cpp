/*
 * Packs and unpacks the parameter bytes of the PC recording functions and the application alarms,
 * and builds the default texts of GPIO ports and relays. Masks are 32 bits wide and stored most
 * significant byte first, and the two reading functions count missing bytes as zero. StationMaskOf
 * mirrors ToggleRecordingParameters, and ApplicationAlarmsOf mirrors ApplicationAlarmParameters.
 * No state is kept.
 */
#include "gpio/gpio_function_tables.h"

#include <cstdio>

namespace gpio_tables {

namespace {

std::string Formatted(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::uint32_t PcClientStationBit(int pcClient)
{
    if (pcClient < 1 || pcClient > kPcClientCount)
        return 0;
    // PC client 1 gives 1 << 3 = 0x08 and client 8 gives 1 << 10 = 0x400.
    return 1U << (kFirstPcStation + pcClient - 1);
}

std::array<std::uint8_t, 5> ToggleRecordingParameters(std::uint32_t stationMask)
{
    return {static_cast<std::uint8_t>(kToggleRecordingSubCode), static_cast<std::uint8_t>(stationMask >> 24),
            static_cast<std::uint8_t>(stationMask >> 16), static_cast<std::uint8_t>(stationMask >> 8),
            static_cast<std::uint8_t>(stationMask)};
}

std::uint32_t StationMaskOf(std::span<const std::uint8_t> parameters)
{
    std::uint32_t mask = 0;
    // Index 0 holds the sub-code and is skipped. A missing byte still shifts the mask, so the
    // bytes that are there keep their weight.
    for (std::size_t i = 1; i < 5; ++i)
        mask = mask << 8 | (i < parameters.size() ? parameters[i] : 0);
    return mask;
}

std::array<std::uint8_t, 4> ApplicationAlarmParameters(std::span<const int> alarms)
{
    std::uint32_t mask = 0;
    // The range check keeps the shift within 0 to 31; alarm 37 sets bit 5.
    for (const int alarm : alarms) {
        if (alarm >= kFirstApplicationAlarm && alarm <= kLastApplicationAlarm)
            mask |= 1U << (alarm - kFirstApplicationAlarm);
    }
    return {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
            static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
}

std::vector<int> ApplicationAlarmsOf(std::span<const std::uint8_t> parameters)
{
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < 4; ++i)
        mask = mask << 8 | (i < parameters.size() ? parameters[i] : 0);
    // The list comes out ascending and without duplicates, whatever order the alarms were packed
    // in.
    std::vector<int> alarms;
    for (int bit = 0; bit < 32; ++bit) {
        if ((mask >> bit & 1U) != 0)
            alarms.push_back(kFirstApplicationAlarm + bit);
    }
    return alarms;
}

std::array<std::uint8_t, 3> ClientIsRecordingParameters(int outputNumber, int station)
{
    return {static_cast<std::uint8_t>(outputNumber), static_cast<std::uint8_t>(kClientIsRecordingSubCode),
            static_cast<std::uint8_t>(station)};
}

int ClientIsRecordingOutputNumber(GpioPortType kind, int portIndex, int ttlPortCount)
{
    // Relay index 1 on a unit with 8 TTL ports becomes output 9.
    if (kind == kGpioRelay)
        return portIndex + ttlPortCount;
    return portIndex;
}

std::string DefaultGpiName(int portIndex)
{
    return Formatted("gpi%02d", portIndex + 1);
}

std::string DefaultGpoName(int portIndex)
{
    return Formatted("gpo%02d", portIndex + 1);
}

std::string RelayTitle(int relayIndex, const std::optional<RelayPins>& pins, int contactType)
{
    if (!pins)
        return Formatted("Relay %d", relayIndex + 1);
    // Contact types other than 0 and 1 get no suffix.
    const char* contact = contactType == 0 ? " NC" : contactType == 1 ? " NO" : "";
    char text[96];
    std::snprintf(text, sizeof text, "Relay %d (Pins %d->%d+%d)%s", relayIndex + 1, pins->common, pins->first,
                  pins->second, contact);
    return text;
}

} // namespace gpio_tables
