#include "unitsim/system_health.h"

#include "registers/qx4_info_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_sync_files.h"

#include <vector>

namespace unitsim {

namespace {

using Message = std::vector<std::uint8_t>;

constexpr std::uint8_t kInfoData = 9;

void AppendIndex(Message& out, unsigned index)
{
    out.push_back(static_cast<std::uint8_t>(index & 0xFF));
    out.push_back(static_cast<std::uint8_t>(index >> 8));
}

// Section 0: 32-bit values, least significant byte first.
Message Numbers(const HealthValues& v)
{
    Message out;
    out.reserve(2 + 8 * 6);
    out.push_back(kInfoData);
    out.push_back(0);
    const auto number = [&](unsigned index, std::uint32_t value) {
        AppendIndex(out, index);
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
    return out;
}

// Section 2: a length byte, then the bytes (16-bit values most significant first).
Message ByteFields(const HealthValues& v)
{
    Message out;
    out.reserve(16 + v.alarmCounters.size() + v.address.size());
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
    out.push_back(static_cast<std::uint8_t>(v.linkLostCount >> 8));
    out.push_back(static_cast<std::uint8_t>(v.linkLostCount & 0xFF));
    return out;
}

} // namespace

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
        change(m_values);
        values = m_values;
    }
    Store(values);
    const bool numbers = m_unit.SendUnitTelegram(Numbers(values));
    const bool fields = m_unit.SendUnitTelegram(ByteFields(values));
    return numbers && fields;
}

HealthValues SystemHealth::Values() const
{
    const std::lock_guard guard(m_lock);
    return m_values;
}

void SystemHealth::Store(const HealthValues& v)
{
    m_sync.EditInformation([&](CQx4InfoBase& info) {
        info.systemAlarms.GetValue() = static_cast<SystemAlarmType>(v.systemAlarms);
        info.applicationAlarms.GetValue() = static_cast<ApplicationAlarmType>(v.applicationAlarms);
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
    });
}

} // namespace unitsim
