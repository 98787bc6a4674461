/*
 * Holds the unit's health values behind a lock and carries each change to two places: the unit's
 * information base and the PCs. Change edits the values, copies them, stores the copy and sends it
 * as two telegrams, one of 32-bit numbers and one of byte fields. Both telegrams carry the full
 * set, not just what changed. A new value therefore needs a place in Store as well as in one of
 * the telegram builders. The unit and the sync object are held by reference and must outlive this
 * one.
 */
#include "unitsim/system_health.h"

#include "registers/qx4_info_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_sync_files.h"

#include <algorithm>
#include <span>
#include <vector>

namespace unitsim {

namespace {

using Message = std::vector<std::uint8_t>;

constexpr std::uint8_t kInfoData = 9;

// Low byte first: index 170 becomes AA 00. Field contents in section 2 run the other way round.
void AppendIndex(Message& out, unsigned index)
{
    out.push_back(static_cast<std::uint8_t>(index & 0xFF));
    out.push_back(static_cast<std::uint8_t>(index >> 8));
}

// Section 0: 32-bit values, least significant byte first.
Message Numbers(const HealthValues& v)
{
    Message out;
    // Two header bytes, then 13 numbers of six bytes each (index and value), 80 in all. A further
    // number should raise the 13 to keep this a single allocation.
    out.reserve(2 + 13 * 6);
    out.push_back(kInfoData);
    out.push_back(0);
    const auto number = [&](unsigned index, std::uint32_t value) {
        AppendIndex(out, index);
        // 0x01020304 goes out as 04 03 02 01.
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    };
    number(5, v.systemAlarms);
    number(6, v.applicationAlarms);
    number(8, v.dspLoad);
    number(9, v.temperature);
    number(74, v.ethernetStatus);
    number(75, v.receiveRate);
    number(76, v.transmitRate);
    number(81, v.dhcpState);
    number(10, v.configurationHolder);
    number(94, v.jitterLine);
    number(95, v.currentJitter);
    number(96, v.maximumJitter);
    number(170, v.streamActivity);
    return out;
}

// Sends the lowest `bytes` bytes of the value and drops what lies above: with 6, the shifts run
// from 40 down to 0. `bytes` must not exceed 8, the width of the value.
void AppendBigEndian(Message& out, std::uint64_t value, int bytes)
{
    for (int k = bytes - 1; k >= 0; --k)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

void AppendAddresses(Message& out, unsigned index, std::span<const std::uint32_t> addresses)
{
    AppendIndex(out, index);
    // The length counts bytes, not addresses, and has to fit one byte, so a field can hold at most
    // 63 addresses.
    out.push_back(static_cast<std::uint8_t>(4 * addresses.size()));
    for (const std::uint32_t address : addresses)
        AppendBigEndian(out, address, 4);
}

// Section 2: a length byte, then the bytes (multi-byte values most significant first).
Message ByteFields(const HealthValues& v)
{
    Message out;
    // Each connected PC takes seven bytes: index, length and a four-byte address.
    out.reserve(128 + v.alarmCounters.size() + 7 * v.connectedPcs.size());
    out.push_back(kInfoData);
    out.push_back(2);
    AppendIndex(out, 0);
    out.push_back(static_cast<std::uint8_t>(v.alarmCounters.size()));
    out.insert(out.end(), v.alarmCounters.begin(), v.alarmCounters.end());
    AppendIndex(out, 3);
    out.push_back(static_cast<std::uint8_t>(v.address.size()));
    out.insert(out.end(), v.address.begin(), v.address.end());
    AppendIndex(out, 119);
    out.push_back(2);
    // High byte first: a count of 300 goes out as 01 2C.
    out.push_back(static_cast<std::uint8_t>(v.linkLostCount >> 8));
    out.push_back(static_cast<std::uint8_t>(v.linkLostCount & 0xFF));
    AppendIndex(out, 120);
    out.push_back(6);
    AppendBigEndian(out, v.lastCounterReset, 6);
    AppendAddresses(out, 36, v.emberConsumers);
    AppendAddresses(out, 55, v.lightClients);
    // Each PC has a field of its own, counted up from index 40, where the two lists above pack all
    // their addresses into one. Index 55 is taken by the light clients, so there is room for 15
    // PCs at most.
    for (std::size_t n = 0; n < v.connectedPcs.size(); ++n)
        AppendAddresses(out, 40 + static_cast<unsigned>(n), std::span(&v.connectedPcs[n], 1));
    return out;
}

} // namespace

// Only stores the starting values; no telegram goes out until the first Change.
SystemHealth::SystemHealth(SimulatedUnit& unit, UnitSyncFiles& sync, HealthValues initial)
    : m_unit(unit), m_sync(sync), m_values(initial)
{
    Store(initial);
}

bool SystemHealth::Change(const std::function<void(HealthValues&)>& change)
{
    HealthValues values;
    {
        const std::lock_guard guard(m_lock);
        // The callback runs with the lock held, so it should be short and not call back into this
        // object.
        change(m_values);
        // The copy lets storing and sending run without the lock, and gives the base and both
        // telegrams the same state even if another thread changes the values meanwhile.
        values = m_values;
    }
    // The base is updated before the telegrams leave, so a PC that reacts to them by reading the
    // base does not find the older values.
    Store(values);
    // Both results are taken before they are combined; joining the calls with && would leave out
    // the byte fields whenever the numbers fail.
    const bool numbers = m_unit.SendUnitTelegram(Numbers(values));
    const bool fields = m_unit.SendUnitTelegram(ByteFields(values));
    return numbers && fields;
}

HealthValues SystemHealth::Values() const
{
    // The lock covers the whole copy, so a caller never sees a half-made change.
    const std::lock_guard guard(m_lock);
    return m_values;
}

void SystemHealth::Store(const HealthValues& v)
{
    m_sync.EditInformation([&](CQx4InfoBase& info) {
        info.systemAlarms.GetValue() = static_cast<SystemAlarmType>(v.systemAlarms);
        info.applicationAlarms.GetValue() = static_cast<ApplicationAlarmType>(v.applicationAlarms);
        // The register needs at least as many counters as the health values have; the same goes
        // for the PC, consumer and client lists below.
        for (std::size_t n = 0; n < v.alarmCounters.size(); ++n)
            info.alarmCounters.GetValue()[n] = static_cast<AlarmType>(v.alarmCounters[n]);
        info.dspLoad.GetValue() = v.dspLoad;
        info.temperature.GetValue() = v.temperature;
        info.ethernetStatus[0].GetValue() = static_cast<EthernetPhysicalStatusBits>(v.ethernetStatus);
        info.lanTransmitRate[0].GetValue() = v.transmitRate;
        info.lanReceiveRate[0].GetValue() = v.receiveRate;
        info.lanLinkLostCounter.GetValue()[0] = v.linkLostCount;
        info.dhcpState.GetValue() = static_cast<DhcpStateType>(v.dhcpState);
        info.lanIpAddress[0].GetBytes() = v.address;
        info.jitterLineSelection.GetValue() = static_cast<JitterInfoSelectionType>(v.jitterLine);
        info.currentJitter.GetValue() = v.currentJitter;
        info.maximumJitter.GetValue() = v.maximumJitter;
        info.ipStreamActivity.GetValue() = v.streamActivity;
        info.configurationLockStation.GetValue() = v.configurationHolder;
        // Address 0xC0A80105 is stored as 192, 168, 1, 5, the byte order the telegram uses too.
        for (std::size_t n = 0; n < v.connectedPcs.size(); ++n) {
            for (std::size_t k = 0; k < 4; ++k)
                info.connectedPcAddresses[n].GetBytes()[k] =
                    static_cast<unsigned char>(v.connectedPcs[n] >> (24 - 8 * k));
        }
        std::copy(v.emberConsumers.begin(), v.emberConsumers.end(), info.emberConsumers.GetValue().begin());
        std::copy(v.lightClients.begin(), v.lightClients.end(), info.commandLightClients.GetValue().begin());
        // Shifts 40 down to 0 take the lowest six bytes, most significant first, just as the
        // telegram's field 120 does.
        for (std::size_t k = 0; k < 6; ++k)
            info.lastCounterReset.GetValue()[k] = static_cast<unsigned char>(v.lastCounterReset >> (40 - 8 * k));
    });
}

} // namespace unitsim
