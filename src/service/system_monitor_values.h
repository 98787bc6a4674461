#pragma once
// What the system monitor shows of a unit, without a window: the title, the
// DSP load and temperature texts, the LAN 1 link LED, speed and rates, and
// which alarm rows are enabled and shown. The window (service/ui) only puts
// these into its grid cells.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CKplBase;

// LED images of the monitor's image list.
inline constexpr int kMonitorLedGreen = 0;
inline constexpr int kMonitorLedRed = 1;
inline constexpr int kMonitorLedOrange = 2;
inline constexpr int kMonitorLedInvalid = 4; // link state not valid
inline constexpr int kMonitorLedOff = 5;     // no link, or stream idle
inline constexpr int kMonitorLedDisabled = 6;

// "System Monitor - <name>", or "System Monitor" for an empty name.
std::string SystemMonitorTitle(std::string_view unitName);

// The DSP load cell: the load in whole per cent while below 100 %. At 100 % and
// above the unit is overloaded: the cell says so rather than keeping the last
// value as if it were current.
struct DspLoadText {
    std::string text;
    bool overload = false;
};
DspLoadText FormatDspLoad(std::uint32_t tenthsOfPercent);
// "%3d °C"; the register carries a signed value.
std::string FormatTemperature(std::uint32_t degrees);

// LAN 1 as the Ethernet status word (information 0/74) and rates show it.
struct LanLinkView {
    int ledImage = kMonitorLedOff;
    std::string speed; // empty without link
    std::string transmit;
    std::string receive;
};
LanLinkView MakeLanLinkView(std::uint32_t status, bool insufficientEthernetPending, std::uint32_t transmitRate,
                            std::uint32_t receiveRate);

// Facts of the unit's configuration and hardware that decide the alarm rows.
struct AlarmRowFacts {
    int lanInterfaces = 0;                                            // hardware capability 3
    std::uint32_t lineInterface = 0;                                  // config 57; 6 = VoIP
    std::uint32_t aesClockSource = 0;                                 // config 8
    std::uint32_t ipFlags = 0;                                        // config 23; bit 16 hides the jitter alarm row
    std::uint32_t dhdConfig = 0;                                      // config 368; bit 0 DHD audio matrix
    std::uint32_t holdSignalSource = 0;                               // config 46
    std::array<std::uint8_t, 4> aesLineTypes{0xFF, 0xFF, 0xFF, 0xFF}; // first four bytes of config 48
    std::uint8_t firstAnalogLine = 0xFF; // index of the first audio line of type 0 in config 48
    std::uint32_t aesMonitoring = 0;     // config 116, bits 0..3
};

struct AlarmRowState {
    bool enabled = true;               // the LED shows the alarm (else the disabled image)
    std::optional<bool> markedEnabled; // the row is also greyed (SetAlarmGridRowEnabled) when set
    bool shown = true;                 // the row's line is shown
};
// For the monitor's alarms 0..13, 37, 39, 45 and 46.
AlarmRowState SystemMonitorAlarmRow(int alarm, const AlarmRowFacts& facts);

// The LED image that pending AES/EBU input alarm 64 (input 0) or 65 (input 1)
// shows: red while the input is in use and its alarm counts (framing on an
// unmonitored line, or format/clock while the unit is clocked from AES/EBU),
// else orange. framingPending / formatPending: alarms 32 + input and
// 41 + input.
int AesInputAlarmImage(int input, const AlarmRowFacts& facts, bool framingPending, bool formatPending);

AlarmRowFacts CollectAlarmRowFacts(CKplBase& unit);
