/*
 * Turns register values and pending alarms into the texts, LED images and row states of the system
 * monitor. The load, temperature and link functions work straight from the values they are given.
 * The alarm rows go through AlarmRowFacts: CollectAlarmRowFacts reads hardware and configuration
 * once, then SystemMonitorAlarmRow and AesInputAlarmImage decide from that copy without touching
 * the unit. Nothing is remembered between calls, so the caller collects the facts again after a
 * configuration change.
 */
#include "service/system_monitor_values.h"

#include "platform/format.h"
#include "registers/info_texts.h"
#include "registers/info_types.h"
#include "registers/qx4_config_base.h"
#include "unit/alarm_state.h"
#include "unit/hardware_information.h"
#include "unit/qx4.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kLineInterfaceVoip = 6;
constexpr std::uint32_t kHideJitterAlarmRow = 1u << 16;
constexpr std::uint32_t kDhdAudioMatrixOn = 1u << 0;
constexpr std::uint32_t kHoldSignalFromAnalogue = 2;
constexpr std::uint32_t kEthernetStateValid = 1u << 22;
constexpr std::uint8_t kNoAudioLine = 0xFF;
constexpr std::uint8_t kAnalogueAudioLine = 0;
constexpr int kFastestHalfDuplexCode = 5; // codes above it run at 100 MBit/s full duplex

bool IsVoip(const AlarmRowFacts& facts)
{
    return facts.lineInterface == kLineInterfaceVoip;
}

// Codes 0 and 2 to 5 count as ISDN; 1 and 6 (VoIP) do not. AesInputAlarmImage relies on this to
// rule out AES clocking.
bool IsIsdn(std::uint32_t lineInterface)
{
    return lineInterface == 0 || (lineInterface >= 2 && lineInterface <= 5);
}

// The speed code is masked out of the status word and shifted down before the lookup. Code 6 with
// the autonegotiation bit clear gives "100 MBit/s, full, No Autoneg."; with the bit set the suffix
// is left off.
std::string LanSpeedText(std::uint32_t status)
{
    const std::uint32_t code = (status & kEthernetSpeedMask) >> kEthernetSpeedShift;
    std::string text;
    switch (code) {
    case 1:
        text = "10 MBit/s, half";
        break;
    case 2:
        text = "100 MBit/s, half";
        break;
    case 5:
        text = "10 MBit/s, full";
        break;
    case 6:
        text = "100 MBit/s, full";
        break;
    default:
        break;
    }
    if ((status & kEthernetAutonegotiation) == 0)
        text += ", No Autoneg.";
    return text;
}

} // namespace

std::string SystemMonitorTitle(std::string_view unitName)
{
    if (unitName.empty())
        return "System Monitor";
    return platform::Format("System Monitor - %s", unitName);
}

// The division drops the tenths, so 999 shows " 99 %" and 1000 is the first value to report the
// overload.
DspLoadText FormatDspLoad(std::uint32_t tenthsOfPercent)
{
    const std::uint32_t percent = tenthsOfPercent / 10;
    if (percent >= 100)
        return {"Overload", true};
    return {platform::Format("%3d %%", percent), false};
}

std::string FormatTemperature(std::uint32_t degrees)
{
    // The cast brings back the sign: 0xFFFFFFFB is shown as -5 rather than as a huge positive
    // number.
    return platform::Format("%3d °C", static_cast<std::int32_t>(degrees));
}

// Without link the function returns early, so speed and rates stay empty even when the caller
// passes old rates.
LanLinkView MakeLanLinkView(std::uint32_t status, bool insufficientEthernetPending, std::uint32_t transmitRate,
                            std::uint32_t receiveRate)
{
    LanLinkView view;
    const bool valid = (status & kEthernetStateValid) != 0;
    if ((status & kEthernetLinkUp) == 0) {
        view.ledImage = valid ? kMonitorLedInvalid : kMonitorLedOff;
        return view;
    }
    const std::uint32_t code = (status & kEthernetSpeedMask) >> kEthernetSpeedShift;
    // The order sets the priority: an invalid state hides the pending alarm, and the alarm hides
    // the speed colour. Of the known speeds only code 6, 100 MBit/s full duplex, is green; code 5,
    // 10 MBit/s full duplex, is still orange.
    if (!valid)
        view.ledImage = kMonitorLedInvalid;
    else if (insufficientEthernetPending)
        view.ledImage = kMonitorLedRed;
    else
        view.ledImage = code > kFastestHalfDuplexCode ? kMonitorLedGreen : kMonitorLedOrange;
    view.speed = LanSpeedText(status);
    view.transmit = FormatDataRate(transmitRate);
    view.receive = FormatDataRate(receiveRate);
    return view;
}

// Alarms without a case keep the defaults, enabled and shown. Where markedEnabled stays unset, as
// for 11 and 37, only the LED follows the facts and the greying of the row is left alone. With one
// LAN interface, for example, row 10 is enabled and row 11 is not.
AlarmRowState SystemMonitorAlarmRow(int alarm, const AlarmRowFacts& facts)
{
    AlarmRowState row;
    switch (alarm) {
    case 10:
        row.enabled = facts.lanInterfaces != 0;
        row.markedEnabled = row.enabled;
        break;
    case 11:
        row.enabled = facts.lanInterfaces > 1;
        break;
    case 37:
        row.enabled = facts.aesClockSource == 1;
        break;
    case 39:
        // Both conditions must hold: the row needs a VoIP interface, and bit 16 of the IP flags
        // can still hide it there.
        row.shown = IsVoip(facts) && (facts.ipFlags & kHideJitterAlarmRow) == 0;
        break;
    case 45:
        row.enabled = (facts.dhdConfig & kDhdAudioMatrixOn) != 0;
        row.markedEnabled = row.enabled;
        break;
    case 46:
        row.enabled = IsVoip(facts);
        row.markedEnabled = row.enabled;
        break;
    default:
        break;
    }
    return row;
}

int AesInputAlarmImage(int input, const AlarmRowFacts& facts, bool framingPending, bool formatPending)
{
    // Input 1 carries audio lines 0 and 1, input 2 lines 2 and 3.
    const int a = 2 * input;
    const int b = a + 1;
    const auto set = [&](int line) {
        return facts.aesLineTypes[static_cast<std::size_t>(line)] != kNoAudioLine;
    };
    const auto monitored = [&](int line) {
        return (facts.aesMonitoring >> line & 1u) != 0;
    };
    const bool inUse = set(a) || set(b) ||
                       (facts.holdSignalSource == kHoldSignalFromAnalogue && facts.firstAnalogLine == a) ||
                       facts.firstAnalogLine == b;
    const bool unmonitored = (set(a) && !monitored(a)) || (set(b) && !monitored(b));
    // Any clock source other than 0 qualifies here, whereas alarm row 37 needs exactly 1.
    const bool clockedFromAes = facts.aesClockSource != 0 && !IsIsdn(facts.lineInterface);
    const bool counts = (unmonitored && framingPending) || (clockedFromAes && formatPending);
    return inUse && counts ? kMonitorLedRed : kMonitorLedOrange;
}

// The LAN count comes from the hardware information and is filled for any unit. Without a CQx4
// configuration the rest keeps its defaults, such as type 0xFF for the AES lines.
AlarmRowFacts CollectAlarmRowFacts(CKplBase& unit)
{
    AlarmRowFacts facts;
    facts.lanInterfaces = unit.GetHardwareInformation().GetCapability(kCapabilityLanInterfaces);
    const auto* qx4 = dynamic_cast<const CQx4*>(&unit);
    const CQx4ConfigBase* config = qx4 != nullptr ? qx4->GetQx4ConfigBase() : nullptr;
    if (config == nullptr)
        return facts;
    facts.lineInterface = config->lineInterface.GetValue();
    facts.aesClockSource = config->aesClockSource.GetValue();
    facts.ipFlags = config->ipFlags.GetValue();
    facts.dhdConfig = config->dhdConfiguration.GetValue();
    facts.holdSignalSource = config->holdSignalSource.GetValue();
    facts.aesMonitoring = config->audioLineBits116.GetValue() & 0x0F;
    const auto& types = config->audioInterface.GetValue();
    std::copy_n(types.begin(), facts.aesLineTypes.size(), facts.aesLineTypes.begin());
    // The search covers the whole type table, not just the four AES bytes, so the index can lie
    // above 3 and then matches no AES line; without an analogue line it stays 0xFF.
    const auto analogue = std::find(types.begin(), types.end(), kAnalogueAudioLine);
    if (analogue != types.end())
        facts.firstAnalogLine = static_cast<std::uint8_t>(analogue - types.begin());
    return facts;
}
