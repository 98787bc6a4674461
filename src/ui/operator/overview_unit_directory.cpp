/*
 * Passes the firmware download's requests on to the overview dialog, which it holds by reference
 * and must not outlive; no unit pointer is kept between calls.
 */
#include "ui/operator/overview_unit_directory.h"

#include "registers/basic_configuration_base.h"
#include "ui/operator/multi_control_overview_dlg.h"
#include "ui/operator/overview_layout.h"
#include "unit/kpl_base.h"

CKplBase* OverviewUnitDirectory::GetUnitInSlot(int slot) const
{
    return m_overview.GetUnit(slot);
}

std::string OverviewUnitDirectory::GetSlotCaption(int slot) const
{
    // A unit without a configuration leaves both texts empty but still counts as present, so slot
    // 4 then reads "05 : " and not "System 5".
    const CKplBase* const unit = m_overview.GetUnit(slot);
    const CBasicConfigurationBase* const config = unit != nullptr ? unit->GetConfigBase() : nullptr;
    const std::string name = config != nullptr ? std::string(config->unitName.GetValue()) : std::string();
    // The SIP account of the unit's first line.
    const std::string account = config != nullptr ? config->sipUsers.GetValue().GetPart(0) : std::string();
    return SlotCaption(slot, unit != nullptr, account, name);
}

void OverviewUnitDirectory::SelectSlot(int slot)
{
    m_overview.SelectSlot(slot, true);
}
