// The main window's last-calls panel.
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/main_window.h"
#include "ui/operator/main_window_caller_database.h"

CLastCallsDlg* COperatorMainWindow::LastCalls()
{
    if (!m_callerDb)
        return nullptr;
    if (!m_lastCalls) {
        m_lastCalls = std::make_unique<CLastCallsDlg>(this, GetGuiServices());
        m_lastCalls->SetDatabase(&m_callerDb->Database());
        m_lastCalls->setWindowFlags(Qt::Widget);
        m_lastCalls->Create(CLastCallsDlg::kTemplateId, this);
        m_lastCalls->hide();
    }
    return m_lastCalls.get();
}
