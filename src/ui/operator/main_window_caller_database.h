#pragma once
// The main window's caller database: the SQLite file the "Database" settings
// name, started and stopped as they say, its notices posted to the main window
// (40095). The window hands it to every line of every tile and sees it
// otherwise only through IMainWindowCallerDatabase.
#include "callerdb/sqlite_caller_database.h"
#include "ui/operator/caller_db_notifications.h"

class CProfileStorage;

class CMainWindowCallerDatabase : public IMainWindowCallerDatabase {
public:
    explicit CMainWindowCallerDatabase(CallerDbWaitServices waits);
    ~CMainWindowCallerDatabase() override;
    CMainWindowCallerDatabase(const CMainWindowCallerDatabase&) = delete;
    CMainWindowCallerDatabase& operator=(const CMainWindowCallerDatabase&) = delete;

    // Applies the settings: started, stopped or moved to another file as they
    // ask; its notices go to mainWindow.
    void Apply(const CProfileStorage& settings, const platform::WindowHandle& mainWindow);
    // What the lines use: the database while it is started, otherwise null.
    LineCallerDatabase* ForLines();
    // Stops it; the lines must have let go of it first.
    void Stop();

    // The database the caller windows ask (it refuses while it is not open).
    CDatabase& Database() { return m_database; }
    std::optional<CallerDbNotification> PopNotification() override { return m_database.PopNotification(); }
    bool IsOpen() const override { return m_database.IsOpen(); }
    // The settings ask for a caller database, whether or not its file can be had.
    bool IsConfigured() const override { return m_configured; }
    void Restart() override;

private:
    CQx4SqliteDatabase m_database;
    bool m_configured = false;
};
