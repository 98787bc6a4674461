// CQx4: the dial rules' values from the unit's configuration.
#include "unit/qx4.h"

namespace {

constexpr unsigned kPotsAndIsdnPart = 0;
constexpr unsigned kVoipPart = 1;

} // namespace

DialPlan CQx4::GetDialPlan(int line) const
{
    DialPlan plan;
    const CQx4ConfigBase* const config = GetQx4ConfigBase();
    if (config == nullptr)
        return plan;
    plan.voipLine = line >= 0 && line < kLineCount && config->IsVoipLine(line);
    const unsigned part = plan.voipLine ? kVoipPart : kPotsAndIsdnPart;
    plan.prefixLineMask = static_cast<std::uint32_t>(config->switches49.GetValue()) & 0x3F;
    plan.shortNumberLength = config->insidePhoneNumberLength.GetLength(part);
    plan.linePrefix = config->lineInterfaceTexts.GetValue().GetPart(static_cast<int>(part));
    plan.internationalAccess = config->firstCode.GetValue();
    plan.trunkPrefix = config->secondCode.GetValue();
    return plan;
}

std::string CQx4::PrepareDialNumber(int line, std::string_view number) const
{
    // The full rule needs the own country code of the caller database's location
    // record; until a caller database is attached to the unit, the simple rule applies.
    return ::PrepareDialNumber(line, number, GetDialPlan(line), false);
}
