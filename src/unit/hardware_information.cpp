/*
 * Derives line, port and relay counts and connector pins from a unit's hardware type code. Refresh
 * copies a table row into the capability bytes and adjusts it for two types; the capability
 * getters read only those bytes, so they return 0 until a unit is set and Refresh has found a row.
 * The pin methods need no Refresh: they ask the unit at each call and use the type from its
 * information base, whereas Refresh uses the board type. The unit is held by plain pointer and
 * must outlive its use here.
 */
#include "unit/hardware_information.h"

#include "registers/basic_information_base.h"
#include "registers/pcb_base.h"

#include <algorithm>

namespace {

// The bytes a row fills; the others stay 0.
constexpr std::array<int, 11> kRowIndices = {0, 1, 2, 3, 7, 8, 13, 14, 15, 16, 17};

// Value k belongs to byte kRowIndices[k], not to byte k. For type 49 the fifth value, 15, goes to
// byte 7, the TTL ports, and the sixth, 4, to byte 8, the relays.
struct CapabilityRow {
    std::uint32_t code;
    std::array<std::uint8_t, 11> values;
};

// Types 50 and 56 get bytes 1 and 2 adjusted in Refresh.
constexpr CapabilityRow kCapabilityRows[] = {
    {49, {0, 0, 0, 2, 15, 4, 8, 8, 2, 2, 0}}, {50, {0, 6, 6, 1, 6, 4, 4, 4, 2, 2, 2}},
    {51, {2, 2, 2, 1, 4, 2, 2, 2, 2, 2, 2}},  {53, {0, 0, 6, 2, 8, 8, 8, 8, 2, 2, 2}},
    {54, {6, 0, 6, 1, 6, 4, 4, 4, 2, 2, 2}},  {56, {0, 0, 6, 1, 4, 2, 0, 0, 2, 2, 1}},
};

struct RelayPins {
    int a, b, c;
};

// Entries beyond count are zero-filled and would read as pin 0, so count has to be checked before
// indexing.
struct RelayTable {
    std::uint32_t code;
    int count;
    RelayPins pins[8];
};

constexpr RelayTable kRelayTables[] = {
    {49, 4, {{17, 18, -1}, {19, 20, -1}, {21, 22, -1}, {23, 24, -1}}},
    {50, 4, {{6, 7, -1}, {8, 15, -1}, {1, 2, -1}, {3, 4, -1}}},
    {54, 4, {{6, 7, -1}, {8, 15, -1}, {1, 2, -1}, {3, 4, -1}}},
    {51, 2, {{6, 7, -1}, {8, 9, -1}}},
    {56, 2, {{6, 7, -1}, {8, 9, -1}}},
    {53,
     8,
     {{14, 15, -1}, {17, 18, -1}, {19, 20, -1}, {21, 9, -1}, {22, 10, -1}, {23, 11, -1}, {24, 12, -1}, {25, 13, -1}}},
    {55, 6, {{5, 17, 18}, {19, 6, 7}, {8, 20, 21}, {22, 9, 10}, {11, 23, 24}, {25, 12, 13}}},
};

// TTL port n lies on pin n + offset.
struct TtlTable {
    std::uint32_t code;
    int count;
    int offset;
};

// Type 50 has ports 0..5 on pins 9..14, since port 0 + offset 9 is pin 9. The counts agree with
// byte 7 of the capability rows.
constexpr TtlTable kTtlTables[] = {
    {49, 15, 1}, {50, 6, 9}, {54, 6, 9}, {51, 4, 1}, {56, 4, 1}, {53, 8, 1},
};

constexpr std::uint32_t kBootModeHardwareType = 50;
// Line interface types of the configuration.
constexpr int kPotsInterface = 1;
constexpr int kVoipInterface = 6;
constexpr std::uint32_t kIsdnHardwareType = 54;

} // namespace

bool IsQx4HardwareType(std::uint32_t code)
{
    return code == 50 || code == 54;
}

// Not interchangeable with the hardware check: 50 is in both, but 54 counts only as hardware and
// 57 only as software.
bool IsQx4SoftwareType(std::uint32_t code)
{
    return code == 50 || code == 57;
}

void CHardwareInformation::Reset()
{
    m_capability.fill(0);
}

void CHardwareInformation::Refresh()
{
    if (m_unit == nullptr)
        return;
    // Clearing comes before the lookup, so a type without a row, such as 55 or 57, ends with zeros
    // instead of the previous unit's values.
    Reset();

    const CBasicInformationBase* info = m_unit->GetHardwareInfoBase();
    std::uint32_t code = m_unit->GetBoardHardwareType();
    // From here on a unit in boot mode is handled as type 50 throughout, including the board
    // article check below.
    if (info != nullptr && info->bootStatus.GetValue() != 0)
        code = kBootModeHardwareType;

    const auto row = std::find_if(std::begin(kCapabilityRows), std::end(kCapabilityRows),
                                  [code](const CapabilityRow& r) { return r.code == code; });
    if (row == std::end(kCapabilityRows))
        return;
    for (std::size_t k = 0; k < kRowIndices.size(); ++k)
        m_capability[static_cast<std::size_t>(kRowIndices[k])] = row->values[k];

    if (code == 50) {
        // The main board's IP variant has no POTS lines.
        const CPcbBase* board = m_unit->GetMainBoardIdentification();
        if (board != nullptr && board->IsBoardArticle731906())
            m_capability[kCapabilityPotsLines] = 0;
    } else if (code == 56) {
        // Subtype 2 gives one POTS and six VoIP lines, subtype 1 no POTS and one VoIP line. Any
        // other subtype, or no information base, gives none and six.
        const std::uint32_t subType =
            info != nullptr ? static_cast<std::uint32_t>(info->hardwareSubType.GetValue()) : 0;
        m_capability[kCapabilityPotsLines] = subType == 2 ? 1 : 0;
        m_capability[kCapabilityVoipLines] = subType == 1 ? 1 : 6;
    }
}

int CHardwareInformation::GetCapability(int n) const
{
    // The cast wraps: 263 reads byte 7, and -1 becomes 255 and returns 0.
    const auto index = static_cast<std::uint8_t>(n);
    return index < kCapabilityCount ? m_capability[index] : 0;
}

int CHardwareInformation::GetLineCapability(int lineInterfaceType, bool voipEnabled) const
{
    const int isdn = m_capability[kCapabilityIsdnLines];
    const int pots = m_capability[kCapabilityPotsLines];
    const int voip = m_capability[kCapabilityVoipLines];
    switch (lineInterfaceType) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
        // With VoIP enabled, ISDN kinds are limited by the smaller count, while POTS takes the
        // larger: type 53 has 0 POTS and 6 VoIP lines, so it offers 6 with VoIP and 0 without.
        return voipEnabled ? std::min(isdn, voip) : isdn;
    case kPotsInterface:
        return voipEnabled ? std::max(pots, voip) : pots;
    case kVoipInterface:
        return voip;
    default:
        return 0;
    }
}

std::uint32_t CHardwareInformation::InfoHardwareType() const
{
    const CBasicInformationBase* info = m_unit != nullptr ? m_unit->GetHardwareInfoBase() : nullptr;
    // 0 matches no table row, so without an information base the pin lookups fail and the ISDN
    // check is false.
    return info != nullptr ? static_cast<std::uint32_t>(info->hardwareType.GetValue()) : 0;
}

bool CHardwareInformation::GetRelayPins(int relay, int& pinA, int& pinB, int& pinC, int& pinD) const
{
    if (m_unit == nullptr)
        return false;
    // Set before the search, so a failed lookup leaves -1 in all four. D keeps it on success too,
    // and C does except on type 55, where relay 1 gives 19, 6 and 7.
    pinA = pinB = pinC = pinD = -1;
    const std::uint32_t code = InfoHardwareType();
    for (const RelayTable& table : kRelayTables) {
        if (table.code != code)
            continue;
        if (relay < 0 || relay >= table.count)
            return false;
        const RelayPins& pins = table.pins[relay];
        pinA = pins.a;
        pinB = pins.b;
        pinC = pins.c;
        return true;
    }
    return false;
}

bool CHardwareInformation::GetTtlPin(int ttlPort, int& pin) const
{
    if (m_unit == nullptr)
        return false;
    pin = -1;
    const std::uint32_t code = InfoHardwareType();
    for (const TtlTable& table : kTtlTables) {
        if (table.code == code && ttlPort >= 0 && ttlPort < table.count) {
            pin = ttlPort + table.offset;
            return true;
        }
    }
    return false;
}

bool CHardwareInformation::GetOptoCouplerPins(int, const int*& pins, int& count) const
{
    if (m_unit == nullptr)
        return false;
    pins = nullptr;
    count = 0;
    // True says only that a unit is set; callers have to go by the count.
    return true;
}

bool CHardwareInformation::IsIsdnHardware() const
{
    return m_unit != nullptr && InfoHardwareType() == kIsdnHardwareType;
}
