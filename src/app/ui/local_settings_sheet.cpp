#include "app/ui/local_settings_sheet.h"

#include <QWidget>

namespace {

std::unique_ptr<CPropertyPage> Make(const LocalSettingsPageFactory& factory)
{
    return factory ? factory() : nullptr;
}

} // namespace

CpsLocalSettings::CpsLocalSettings(std::string caption, QWidget* parent, int selectPage,
                                   const LocalSettingsForeignPages& foreign)
    : CPropertySheet(std::move(caption), parent, selectPage),
      windowSize(&locked),
      profileStorage(&locked),
      m_database(Make(foreign.database)),
      m_quickDials(Make(foreign.quickDials)),
      m_streaming(Make(foreign.streaming))
{
    AddPage(&windowSize);
    AddPage(m_database.get());
    AddPage(m_quickDials.get());
    AddPage(m_streaming.get());
    AddPage(&profileStorage);
}

bool CpsLocalSettings::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(okEnabled);
    for (const int id : {IDHELP, ID_APPLY_NOW}) {
        if (QWidget* button = GetDlgItem(id))
            button->hide();
    }
    return true;
}

void CpsLocalSettings::OnCommand(int id)
{
    if (id == IDOK && !okEnabled)
        return;
    CPropertySheet::OnCommand(id);
}
