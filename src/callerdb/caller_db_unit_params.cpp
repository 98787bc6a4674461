/*
 * Collects a unit's location texts, line details and system values from its configuration
 * registers into one plain struct. Values are copied as they stand except the line interface, the
 * system index and the operation word, which are decoded here or by the helpers of the unit
 * settings.
 */
#include "callerdb/caller_db_unit_params.h"

#include "callerdb/caller_db_unit_settings.h"
#include "registers/qx4_config_base.h"

namespace {

constexpr std::uint32_t kDefaultSystemIndex = 64;

// The VoIP mark overrides interfaces 0 and 1 only: 1 with the mark gives -1, while 6 stays 6 with
// or without it.
int LineKind(std::uint32_t lineInterface, bool voipMarked)
{
    if (lineInterface == 0 || lineInterface == 1)
        return voipMarked ? -1 : static_cast<int>(lineInterface);
    return lineInterface == 6 ? 6 : -1;
}

} // namespace

CallerDbUnitParams ReadCallerDbUnitParams(const CQx4ConfigBase& config)
{
    CallerDbUnitParams params;
    const auto& location = config.GetCustomOperationConfig().phoneNumberTypes[0].GetValue();
    for (int part = 0; part < location.GetPartCount(); ++part)
        params.locationTexts.push_back(location.GetPart(part));
    params.lineKind = LineKind(config.lineInterface.GetValue(), config.voipMarksValid.GetFlag(0));
    params.insideLength1 = static_cast<int>(config.insidePhoneNumberLength.GetLength(0));
    params.insideLength2 = static_cast<int>(config.insidePhoneNumberLength.GetLength(1));
    params.lineText1 = config.lineInterfaceTexts.GetValue().GetPart(0);
    params.lineText2 = config.lineInterfaceTexts.GetValue().GetPart(1);
    const CCustomQx4OperationConfig& operation = config.GetCustomOperationConfig();
    const std::uint32_t systemIndex = operation.systemIndex.GetValue();
    params.systemIndex = systemIndex == 0 ? kDefaultSystemIndex : systemIndex;
    // One word carries both values: 0xC008 gives 8 hours and flag 1, while 0 gives the default 4
    // hours and flag 0.
    const std::uint16_t word = operation.dbOperationParam.GetValue()[0];
    params.operationNumber = AutoLockHours(word);
    params.operationFlag = ShowsClearedInfo(word) ? 1 : 0;
    return params;
}
