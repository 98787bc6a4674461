/*
 * Turns the target of an Apply or OK into a write plan and carries that plan out against the unit
 * object. A preset name selects a file on drive A; an empty name selects the temporary live file.
 * The plan's assignsUnitBase separates the two paths again in the send: a live write replaces the
 * unit object's base before the transfer, a preset write refreshes the file system information
 * after it.
 */
#include "ui/config/configuration_send.h"

#include "platform/format.h"
#include "registers/qx4_config_base.h"
#include "ui/config/configuration_page_rules.h"
#include "unit/kpl_base.h"
#include "unit/unit_write_outcome.h"

#include <memory>

namespace {

constexpr int kFlagLiveConfigurationWritten = 10;
constexpr int kFlagOperationPresetWritten = 12;
constexpr int kFlagDownmixPresetWritten = 41;
constexpr std::uint32_t kLiveWaitSeconds = 2;
constexpr std::uint32_t kPresetWaitSeconds = 3;

} // namespace

ConfigurationSendPlan MakeConfigurationSendPlan(const std::string& presetName, const std::string& extension, int mode,
                                                int udpPort)
{
    ConfigurationSendPlan plan;
    if (!presetName.empty()) {
        plan.fileName = "A:" + presetName + "." + extension;
        plan.groupMask = mode;
        // Any mode other than these two leaves the flag at 0.
        plan.waitFlag = mode == kSheetModeOperation ? kFlagOperationPresetWritten
                        : mode == kSheetModeDownmix ? kFlagDownmixPresetWritten
                                                    : 0;
        plan.waitSeconds = kPresetWaitSeconds;
        return plan;
    }
    // The port goes into the name in hexadecimal: port 4660 gives R:TMPCFGB1234.CFG, port 0 gives
    // R:TMPCFGB0.CFG.
    plan.fileName = platform::Format("R:TMPCFGB%X.CFG", static_cast<unsigned>(udpPort));
    plan.groupMask = kSystemAndOperationGroups;
    plan.waitFlag = kFlagLiveConfigurationWritten;
    plan.waitSeconds = kLiveWaitSeconds;
    plan.assignsUnitBase = true;
    return plan;
}

ConfigurationSendResult SendConfigurationToUnit(CKplBase& unit, const CQx4ConfigBase& copy,
                                                const ConfigurationSendPlan& plan)
{
    // A live write shows in the unit object at once; a write that cannot start
    // gives it back what it held, which the unit still holds.
    std::unique_ptr<CQx4ConfigBase> held;
    if (plan.assignsUnitBase && unit.GetConfigBase() != nullptr) {
        if (const auto* base = dynamic_cast<const CQx4ConfigBase*>(unit.GetConfigBase())) {
            held = std::make_unique<CQx4ConfigBase>();
            *held = *base;
        }
        *unit.GetConfigBase() = copy;
    }
    // The unit's answer to the write, heard while the unit object waits for it.
    UnitWriteOutcome outcome(plan.fileName);
    // The unit object can be destroyed while SendConfiguration runs. The token shows this
    // afterwards, and once it has expired nothing may touch the unit, not even to remove the
    // observer.
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    unit.AddObserver(outcome);
    const int result = unit.SendConfiguration(copy, plan.fileName, plan.groupMask, plan.waitFlag, plan.waitSeconds);
    if (alive.expired())
        return result < 0 ? ConfigurationSendResult::kNotSent : ConfigurationSendResult::kUnconfirmed;
    unit.RemoveObserver(outcome);
    if (result < 0) {
        // The base is fetched again because the pointer from before the call may no longer hold.
        if (auto* base = dynamic_cast<CQx4ConfigBase*>(unit.GetConfigBase()); held && base != nullptr)
            *base = *held;
        return ConfigurationSendResult::kNotSent;
    }
    // Both no answer and an answer other than 0 count as unconfirmed.
    const bool confirmed = outcome.Result().has_value() && *outcome.Result() == 0;
    if (!plan.assignsUnitBase)
        unit.ReadFileSystemInfo();
    return confirmed ? ConfigurationSendResult::kConfirmed : ConfigurationSendResult::kUnconfirmed;
}
