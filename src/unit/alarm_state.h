#pragma once
// The unit's alarm model: numbered alarms with names, pending states and counters,
// read from the information base on every call.
//
// Alarm numbers: 0..20 are bits 0..20 of the first alarm word, 32..46 bits 0..14 of
// the second, 64..67 the four AES/EBU inputs (derived from the framing alarm 32 + k
// and the format/clock alarm 41 + k), 68 an empty half of a display row. Alarm n in
// 0..63 is counted by counter byte n of the information base.
#include <cstdint>
#include <string>

class CBasicInformationBase;
class CBasicConfigurationBase;

inline constexpr int kAlarmFirstWordBase = 0;
inline constexpr int kAlarmSecondWordBase = 32;
inline constexpr int kAlarmAesFramingInput1 = 32;
inline constexpr int kAlarmAesFormatInput1 = 41;
inline constexpr int kAlarmAesInput1 = 64;
inline constexpr int kAlarmAesInputCount = 4;
inline constexpr int kAlarmEmptyHalf = 68;
inline constexpr int kAlarmCounterCount = 64;

// The alarm's name; "" for a number without one (14, 16, 18, 38, 40, 68 ...).
std::string GetAlarmName(int alarm);

class CAlarmState {
public:
    // Non-owning; the unit object attaches its bases when it builds its data model.
    void Attach(CBasicInformationBase* info, CBasicConfigurationBase* config);
    CBasicInformationBase* GetInfoBase() const { return m_info; }
    CBasicConfigurationBase* GetConfigBase() const { return m_config; }

    // False for every alarm without an information base, and for unknown numbers.
    bool IsAlarmActive(int alarm) const;
    // 0..255; 64..67 add the counters of their two source alarms (at most 255).
    int GetAlarmCount(int alarm) const;
    // Either alarm word non-zero; with ignoreAudioAlarms the six low bits of the
    // second word (alarms 32..37: AES/EBU framing, audio level, external clock) do not
    // count.
    bool IsAnySystemAlarmPending(bool ignoreAudioAlarms) const;

    // Every alarm counts as enabled.
    bool IsAlarmEnabled(int alarm) const;
    // Enabled, not pending, and counted at least once.
    bool IsAlarmClearedButCounted(int alarm) const;
    // No system alarm pending, but some alarm 0..63 cleared and counted.
    bool HasOnlyClearedCountedAlarms() const;

private:
    std::uint32_t FirstWord() const;
    std::uint32_t SecondWord() const;
    int Counter(int alarm) const;

    CBasicInformationBase* m_info = nullptr;
    CBasicConfigurationBase* m_config = nullptr;
};
