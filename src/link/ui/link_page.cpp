#include "link/ui/link_page.h"

CLinkPage::CLinkPage(unsigned templateId, QWidget* parent) : CBDialog(templateId, parent)
{
    // A page is a plain child from the start, never a window of its own.
    setParent(parent, Qt::Widget);
}

bool CLinkPage::CreatePage(QWidget* parent, const QRect& where)
{
    if (!Create(GetTemplateId(), parent))
        return false;
    setGeometry(where);
    return true;
}

void ShowCloseInsteadOfOkCancel(const CBDialog& dialog, int closeId)
{
    for (const int id : {IDOK, IDCANCEL})
        if (QWidget* button = dialog.GetDlgItem(id))
            button->hide();
    if (QWidget* close = dialog.GetDlgItem(closeId))
        close->show();
}
