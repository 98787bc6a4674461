#include "app/ui/local_settings_sheet.h"

#include <QWidget>

CpsLocalSettings::CpsLocalSettings(std::string caption, QWidget* parent, int selectPage,
                                   LocalSettingsForeignPages foreign)
    : CPropertySheet(std::move(caption), parent, selectPage), windowSize(&locked), profileStorage(&locked)
{
    AddPage(&windowSize);
    AddPage(foreign.database);
    AddPage(foreign.quickDials);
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
