/*
 * Maps the property sheet's events onto the page protocol: activation always succeeds, while
 * leaving and applying return the outcome of the page's check.
 */
#include "ui/config/config_property_page.h"

#include "ui/config/ps_configuration.h"

CConfigPropertyPage::CConfigPropertyPage(std::string caption) : CPropertyPage(std::move(caption)) {}

bool CConfigPropertyPage::OnSetActive()
{
    Activate();
    return true;
}

bool CConfigPropertyPage::OnKillActive()
{
    return Leave();
}

bool CConfigPropertyPage::OnApply()
{
    return Commit();
}

CQx4ConfigBase& CConfigPropertyPage::Copy() const
{
    // AttachSheet must have run first, as m_sheet starts out null.
    return m_sheet->GetCopy();
}
