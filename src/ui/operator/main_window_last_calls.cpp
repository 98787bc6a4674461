// The main window's last-calls panel.
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/main_window.h"
#include "ui/operator/main_window_caller_database.h"
#include "ui/operator/side_bar_making.h"

CLastCallsDlg* COperatorMainWindow::LastCalls()
{
    if (!m_callerDb)
        return nullptr;
    // The pane is made on the first request and kept, so later calls return the same one.
    if (!m_lastCalls)
        m_lastCalls = MakeLastCallsPane(*this, GetGuiServices(), &m_callerDb->Database());
    return m_lastCalls.get();
}
