/*
 * Answers which of the unit's numbered alarms are pending, cleared or counted, and what they are
 * called. The two alarm words and the counter bytes are read from the attached information base on
 * each question and nothing is cached, so two calls in a row may see different data. The pending
 * and count queries go through the private word and counter readers, which yield 0 while no base
 * is attached, so an unattached state reports no alarms. The AES/EBU input alarms have no bit or
 * counter of their own and are worked out from a framing and a format/clock alarm.
 */
#include "unit/alarm_state.h"

#include "platform/format.h"
#include "registers/basic_information_base.h"

#include <algorithm>
#include <string_view>

namespace {

struct AlarmName {
    int alarm;
    std::string_view name;
};

constexpr AlarmName kAlarmNames[] = {
    {0, "LCA"},
    {1, "Time Keeper"},
    {2, "Temperature Sensor"},
    {3, "FLASH EPROM"},
    {4, "Overheated"},
    {5, "MAIN EEPROM"},
    {6, "Display Contrast DAC"},
    {7, "VCXO"},
    {8, "I/O Port"},
    {9, "LED Driver"},
    {10, "Ethernet MAC"},
    {11, "Ethernet MAC 2"},
    {12, "DSP 2 Boot"},
    {13, "DSP 2 Access"},
    {15, "Slot 1 Access"},
    {17, "Slot 2 Access"},
    {19, "Slot 3 Access"},
    {20, "Module Assembly"},
    {36, "Audio Level"},
    {37, "AES/EBU External Clock"},
    {39, "Insufficient Ethernet"},
    {45, "DHD Audio Matrix"},
    {46, "SIP Registration"},
};

constexpr int kLastFirstWordAlarm = 20;
constexpr int kLastSecondWordAlarm = 46;
constexpr std::uint32_t kAudioAlarmBits = 0x3F; // alarms 32..37

bool IsAesInputAlarm(int alarm)
{
    return alarm >= kAlarmAesInput1 && alarm < kAlarmAesInput1 + kAlarmAesInputCount;
}

} // namespace

std::string GetAlarmName(int alarm)
{
    for (const AlarmName& entry : kAlarmNames) {
        if (entry.alarm == alarm)
            return std::string(entry.name);
    }
    // Each range test subtracts its base and accepts 0..3, so alarm 42 gives format 1 and the name
    // for input 2.
    const int k = alarm - kAlarmAesFramingInput1;
    if (k >= 0 && k < kAlarmAesInputCount)
        return platform::Format("AES/EBU Framing Input %d", k + 1);
    const int format = alarm - kAlarmAesFormatInput1;
    if (format >= 0 && format < kAlarmAesInputCount)
        return platform::Format("AES/EBU Format/Clk Input %d", format + 1);
    if (IsAesInputAlarm(alarm))
        return platform::Format("AES/EBU Input %d", alarm - kAlarmAesInput1 + 1);
    return std::string();
}

void CAlarmState::Attach(CBasicInformationBase* info, CBasicConfigurationBase* config)
{
    m_info = info;
    m_config = config;
}

std::uint32_t CAlarmState::FirstWord() const
{
    return m_info != nullptr ? static_cast<std::uint32_t>(m_info->systemAlarms.GetValue()) : 0;
}

std::uint32_t CAlarmState::SecondWord() const
{
    return m_info != nullptr ? static_cast<std::uint32_t>(m_info->applicationAlarms.GetValue()) : 0;
}

int CAlarmState::Counter(int alarm) const
{
    if (m_info == nullptr || alarm < 0 || alarm >= kAlarmCounterCount)
        return 0;
    return m_info->alarmCounters.GetValue()[static_cast<std::size_t>(alarm)];
}

bool CAlarmState::IsAlarmActive(int alarm) const
{
    if (m_info == nullptr)
        return false;
    // Bits 21..31 of the first word belong to no alarm number, so 21..31 read as not active even
    // when such a bit is set.
    if (alarm >= kAlarmFirstWordBase && alarm <= kLastFirstWordAlarm)
        return (FirstWord() >> alarm & 1u) != 0;
    if (alarm >= kAlarmSecondWordBase && alarm <= kLastSecondWordAlarm)
        return (SecondWord() >> (alarm - kAlarmSecondWordBase) & 1u) != 0;
    if (IsAesInputAlarm(alarm)) {
        const int k = alarm - kAlarmAesInput1;
        // Alarm 65 asks for 33 and 42, bits 1 and 10 of the second word. Both lie in the second
        // word's range, so the recursion ends after one step.
        return IsAlarmActive(kAlarmAesFramingInput1 + k) || IsAlarmActive(kAlarmAesFormatInput1 + k);
    }
    return false;
}

int CAlarmState::GetAlarmCount(int alarm) const
{
    if (IsAesInputAlarm(alarm)) {
        const int k = alarm - kAlarmAesInput1;
        // Counts of 200 and 100 give 255, not 300, which keeps the sum in the range of a single
        // counter.
        return std::min(255, Counter(kAlarmAesFormatInput1 + k) + Counter(kAlarmAesFramingInput1 + k));
    }
    return Counter(alarm);
}

bool CAlarmState::IsAnySystemAlarmPending(bool ignoreAudioAlarms) const
{
    // The whole words are tested, so a set bit without an alarm number also counts as pending.
    const std::uint32_t second = ignoreAudioAlarms ? SecondWord() & ~kAudioAlarmBits : SecondWord();
    return FirstWord() != 0 || second != 0;
}

bool CAlarmState::IsAlarmEnabled(int) const
{
    return true;
}

bool CAlarmState::IsAlarmClearedButCounted(int alarm) const
{
    return IsAlarmEnabled(alarm) && !IsAlarmActive(alarm) && GetAlarmCount(alarm) != 0;
}

bool CAlarmState::HasOnlyClearedCountedAlarms() const
{
    if (IsAnySystemAlarmPending(false))
        return false;
    // With both words zero nothing is active here, so the first non-zero counter decides, even for
    // a number without a name.
    for (int alarm = 0; alarm < kAlarmCounterCount; ++alarm) {
        if (IsAlarmClearedButCounted(alarm))
            return true;
    }
    return false;
}
