#pragma once
// The simulated unit's health as its system monitor reads it: the alarm words
// and counters, DSP load, temperature, LAN 1 with its link state, data rates,
// link-lost count, DHCP state and address, the IP jitter of the chosen line,
// the active IP audio streams, the connected PCs, Ember+ consumers and
// remote-light clients, the station holding the configuration dialog and the
// time of the last counter reset. The values stand in the unit's information
// base (so the PC reads them with "R:INFOBASE.INF") and every change is
// reported to the PCs as information data (unit command 9): section 0 indexes
// 5, 6, 8, 9, 10, 74, 75, 76, 81, 94, 95, 96 and 170, section 2 indexes 0 (the
// 64 alarm counters), 3 (the address), 36 (Ember+ consumers), 40..48 (the
// PCs), 55 (remote-light clients), 119 (the link-lost count) and 120 (the
// reset time).
//
//     unitsim::SystemHealth health(unit, sync);    // destroy before sync
//     health.Change([](unitsim::HealthValues& v) { v.dspLoad = 1000; });
#include "registers/info_types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

namespace unitsim {

class SimulatedUnit;
class UnitSyncFiles;

// LAN 1 up at 100 MBit/s full duplex, auto-negotiated, state valid.
inline constexpr std::uint32_t kLanUpFullSpeed =
    kEthernetLinkUp | (6u << kEthernetSpeedShift) | kEthernetAutonegotiation | (1u << 22);

struct HealthValues {
    std::uint32_t systemAlarms = 0;      // alarms 0..20
    std::uint32_t applicationAlarms = 0; // alarms 32..46, bit n - 32
    std::array<std::uint8_t, 64> alarmCounters{};
    std::uint32_t dspLoad = 235;    // tenths of a per cent
    std::uint32_t temperature = 41; // degrees Celsius
    std::uint32_t ethernetStatus = kLanUpFullSpeed;
    std::uint32_t transmitRate = 1'250'000; // bit/s
    std::uint32_t receiveRate = 830'000;
    std::uint16_t linkLostCount = 0;
    std::uint32_t dhcpState = 0;
    std::array<std::uint8_t, 4> address{192, 168, 1, 40};
    std::uint32_t jitterLine = 0;                // 0 off, 1..6 the line measured
    std::uint32_t currentJitter = 0;             // ms
    std::uint32_t maximumJitter = 0;             // ms, of the last 30 s
    std::uint32_t streamActivity = 0;            // bit n: IP audio stream n active
    std::array<std::uint32_t, 9> connectedPcs{}; // addresses, first byte most significant; 0 none
    std::array<std::uint32_t, 6> emberConsumers{};
    std::array<std::uint32_t, 2> lightClients{};
    std::uint32_t configurationHolder = 0; // station code; 0 nobody
    std::uint64_t lastCounterReset = 0;    // ms since 1970 (UTC); 0 never
};

class SystemHealth {
public:
    // Puts the values into the unit's information base at once (no telegram).
    SystemHealth(SimulatedUnit& unit, UnitSyncFiles& sync, HealthValues initial = {});
    SystemHealth(const SystemHealth&) = delete;
    SystemHealth& operator=(const SystemHealth&) = delete;

    // Changes the values, writes them into the information base and reports
    // them to the PCs; false when there is no PC to tell.
    bool Change(const std::function<void(HealthValues&)>& change);
    HealthValues Values() const;

private:
    void Store(const HealthValues& values);

    SimulatedUnit& m_unit;
    UnitSyncFiles& m_sync;
    mutable std::mutex m_lock;
    HealthValues m_values;
};

} // namespace unitsim
