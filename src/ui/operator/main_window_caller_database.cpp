#include "ui/operator/main_window_caller_database.h"

#include "callerdb/caller_db_attach.h"

CMainWindowCallerDatabase::CMainWindowCallerDatabase(CallerDbWaitServices waits) : m_database(std::move(waits)) {}

CMainWindowCallerDatabase::~CMainWindowCallerDatabase()
{
    Stop();
}

void CMainWindowCallerDatabase::Apply(const CProfileStorage& settings, const platform::WindowHandle& mainWindow)
{
    // The lines are handed the result by the window, whether or not it changed.
    AttachCallerDatabase(m_database, settings, mainWindow, {});
    m_configured = ReadCallerDbConfig(settings).IsActive();
}

LineCallerDatabase* CMainWindowCallerDatabase::ForLines()
{
    return m_database.IsEnabled() ? &m_database : nullptr;
}

void CMainWindowCallerDatabase::Stop()
{
    if (m_database.IsEnabled())
        m_database.Stop();
}

void CMainWindowCallerDatabase::Restart()
{
    // After a fatal failure: the same file opened anew.
    Stop();
    m_database.Start();
}
