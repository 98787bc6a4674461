/*
 * Decides whether a unit's firmware lies within the limits for its hardware type and words the two
 * messages for the operator. CheckUnitFirmware takes both numbers from the unit's information base
 * and hands them to CheckFirmwareVersion, which searches the folder only when the version falls
 * outside the limits. Nothing is kept between calls, so acting on the trigger is left to the
 * caller.
 */
#include "unit/firmware_compatibility.h"

#include "app/application.h"
#include "platform/format.h"
#include "registers/basic_information_base.h"
#include "unit/firmware_files.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"

FirmwareCheckTrigger GetFirmwareCheckTrigger(int connectionState)
{
    switch (connectionState) {
    case CKplBase::kStateOnline:
    case CKplBase::kStateIsdnRemote:
    case CKplBase::kStateIsdnRemoteAlarm:
    case CKplBase::kStateOnlineAlarm:
        return FirmwareCheckTrigger::Run;
    case CKplBase::kStateBootMode:
    case CKplBase::kStateFactory:
        return FirmwareCheckTrigger::Keep;
    default:
        return FirmwareCheckTrigger::Forget;
    }
}

FirmwareCheckResult CheckFirmwareVersion(std::uint32_t hardwareType, std::uint32_t firmwareVersion,
                                         const std::string& folder)
{
    FirmwareCheckResult result;
    if (!ReadFirmwareVersionLimits(hardwareType, result.minimum, result.maximum))
        return result;
    // Widened so that unsigned version and signed limits compare by value: a version above the int
    // range stays large instead of turning negative.
    const auto version = static_cast<long long>(firmwareVersion);
    if (firmwareVersion == 0 || (version >= result.minimum && version <= result.maximum)) {
        result.outcome = FirmwareCheckResult::Outcome::Compatible;
        return result;
    }
    // FindFirmwareFile reports success by a non-empty path, so result.file must still be empty
    // here, as it is in a fresh result.
    result.outcome = FindFirmwareFile(hardwareType, folder, result.file, result.fileVersion)
                         ? FirmwareCheckResult::Outcome::OfferFile
                         : FirmwareCheckResult::Outcome::NoFile;
    return result;
}

FirmwareCheckResult CheckUnitFirmware(const CKplBase& unit, const std::string& folder)
{
    const CBasicInformationBase* const info = unit.GetInfoBase();
    if (info == nullptr)
        return {};
    return CheckFirmwareVersion(static_cast<std::uint32_t>(info->hardwareType.GetValue()),
                                info->softwareVersion.GetValue(), folder);
}

bool RunsQx4Software(const CKplBase& unit)
{
    const CBasicInformationBase* const info = unit.GetInfoBase();
    return info != nullptr && IsQx4SoftwareType(static_cast<std::uint32_t>(info->softwareApplication.GetValue()));
}

std::string FormatFirmwareOfferText(int fileVersion)
{
    // Dividing by 1000.0 keeps the minor part: 2420 prints as 2.420, where an integer division
    // would leave 2.
    return platform::Format("You are using an incompatible firmware on the %s !\n\nDo you want to download firmware "
                            "version %2.3f now?\n\n",
                            std::string(kProductTitle).c_str(), fileVersion / 1000.0);
}

std::string FormatFirmwareLimitsText(int minimum, int maximum)
{
    return platform::Format("You are using an incompatible firmware on the %s !\n\nYou have to use a version "
                            "between %2.3f and %2.3f!\n\n",
                            std::string(kProductTitle).c_str(), minimum / 1000.0, maximum / 1000.0);
}
