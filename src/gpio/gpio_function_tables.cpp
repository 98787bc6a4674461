#include "gpio/gpio_function_tables.h"

#include "unit/gpio_function_names.h"

#include <algorithm>
#include <cstdio>

namespace gpio_tables {

namespace {

using gpio_function::ListItem;

std::string SetAudioLineAcceptName(GpioPortType kind)
{
    switch (kind) {
    case kGpioTtlPort:
        return "Set Audio Line / Accept Call In";
    case kGpioDhdSetLogic:
        return "Set Audio Line / Accept Call In / DHD CALL";
    case kGpioEmberPlusInput:
        return "Set Audio Line / Accept Call In / Ember+ CALL";
    default:
        return "Set Audio Line / Accept Call In (!!!)";
    }
}

std::string Formatted(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::vector<ListItem> InputFunctionList(GpioPortType kind)
{
    std::vector<ListItem> list{
        {0, "-"},
        {1, "Call Out / Accept Call In / Drop"},
        {10, "Call Out (Level Trig.)"},
        {39, "Accept Call In"},
        {43, "Transfer Call"},
        {2, "Drop"},
        {27, "Accept next incoming call"},
        {28, "Set PRETALK at Lines"},
        {29, "Set ON AIR at Lines"},
        {32, "Set ON AIR at Lines (from HOLD READY only)"},
        {30, "Drop by Audio Line/State"},
        {31, "Set Audio Line depending on current Audio Line state"},
        {40, "Toggle LOCK state of lines"},
        {6, "Set Audio Line"},
        {35, SetAudioLineAcceptName(kind)},
        {11, "Lock Audio Line (Level Trig.)"},
        {5, "Load Preset"},
        {4, "String Command"},
        {kToggleRecordingCode, "Toggle Recording (PC)"},
        {12, "Suppress Ring Tone (Level Trig.)"},
        {36, "Disable Auto Answer (Level Trig.)"},
    };
    if (kind == kGpioEmberPlusInput) {
        list.push_back({34, "Ember+ CALL"});
        list.push_back({41, "Ember+ Redial last CALL"});
    } else if (kind == kGpioDhdSetLogic) {
        list.push_back({34, "DHD CALL"});
        list.push_back({41, "DHD Redial last CALL"});
    }
    // Only the unit's own TTL ports hold a level; the PC functions keep theirs.
    if (kind != kGpioTtlPort) {
        std::erase_if(list, [](const ListItem& item) {
            return IsStateInputFunction(item.code) && (item.code & 0xFF) != CQx4TtlInputFunction::kPcFunctionCode;
        });
    }
    return list;
}

int ClientIsRecordingCode(GpioPortType kind)
{
    // The list carries 1567 only for the Ember+ outputs; an Ember+ input set to
    // output stores the TTL family's code as the list gives it.
    const int code = kind == kGpioEmberPlusOutput ? CQx4TtlOutputFunction::kPcOutputEmberPlus
                     : kind == kGpioDhdSetLogic   ? CQx4TtlOutputFunction::kPcOutputDhd
                                                  : CQx4TtlOutputFunction::kPcOutputTtl;
    return kClientIsRecordingSubCode * 256 + code;
}

std::vector<ListItem> OutputFunctionList(GpioPortType kind)
{
    const bool relay = kind == kGpioRelay;
    return {
        {0, relay ? "Always Open" : "Fixed Low"},
        {1, relay ? "Always Closed" : "Fixed High"},
        {3, "Connection Status"},
        {32, "Connection Status at Lines"},
        {4, "Audio Line"},
        {33, "Audio State at Lines"},
        {5, "ON AIR"},
        {6, "PRE TALK"},
        {18, "Ringing / Connected State"},
        {35, "Ringing / ON AIR"},
        {34, "LOCK State of Caller Line"},
        {36, "LOCK State of Lines"},
        {7, "Information Base Entry"},
        {8, "Any System Alarm Pending"},
        {20, "Application Alarm Pending"},
        {21, "DTMF Digit Received"},
        {22, "ON AIR by Terminal"},
        {ClientIsRecordingCode(kind), "Client is Recording (PC)"},
    };
}

std::uint32_t PcClientStationBit(int pcClient)
{
    if (pcClient < 1 || pcClient > kPcClientCount)
        return 0;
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
    for (std::size_t i = 1; i < 5; ++i)
        mask = mask << 8 | (i < parameters.size() ? parameters[i] : 0);
    return mask;
}

std::array<std::uint8_t, 4> ApplicationAlarmParameters(std::span<const int> alarms)
{
    std::uint32_t mask = 0;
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
    const char* contact = contactType == 0 ? " NC" : contactType == 1 ? " NO" : "";
    char text[96];
    std::snprintf(text, sizeof text, "Relay %d (Pins %d->%d+%d)%s", relayIndex + 1, pins->common, pins->first,
                  pins->second, contact);
    return text;
}

} // namespace gpio_tables
