#pragma once
// The main window's handling of the caller database's notifications
// (WM_COMMAND 40095): every pending record is taken and acted on by its type,
// then freed with all it carries, whatever its type. A fatal database failure
// (type 20) is shown to the operator; the caller look-ups stay without answers
// until the database is started again.
#include "callerdb/caller_db_notification.h"

#include <cstdint>
#include <string>
#include <vector>

// What the handling does to the lines and the operator.
class ICallerDbNotificationTarget {
public:
    virtual ~ICallerDbNotificationTarget() = default;
    // Type 1 with a non-zero state: every line object asks for its caller again.
    virtual void RequestCallerLookupOnAllLines() = 0;
    // Type 2: every line object waiting for requestId merges the record as the
    // look-up's kind (the record's subtype), and its unit's change flag 26 is raised.
    virtual void MergeCallerRecord(std::uint32_t requestId, int kind, const CCallerInfo& record) = 0;
    // Types 17 and 20: a plain message box with the text.
    virtual void ShowDatabaseMessage(const std::string& text) = 0;
    // Type 20, after the operator read it: the database is started again.
    virtual void RestartDatabase() = 0;
    // Type 20 before the restart: the failure shown; true when the notices
    // after it are left to the database that goes with the restart.
    virtual bool DatabaseDisaster(const std::string& recordText);
    // Type 16: the rows of the call history the last-calls panel asked for;
    // listed false (no rows) when the back end could not list them.
    virtual void ShowCallHistory(const std::vector<std::string>& /*rows*/, bool /*listed*/) {}
    // Type 1, whatever its state: the database opened (true) or closed.
    virtual void DatabaseStateChanged(bool /*open*/, int /*code*/) {}
};

// What the main window needs of the caller database: its notices, whether it
// is open, whether one is configured (the "Last Calls" command), and a restart
// after a fatal failure. The
// database the main window keeps (CMainWindowCallerDatabase) implements it;
// the window knows nothing more of it.
class IMainWindowCallerDatabase : public ICallerDbNotificationSource {
public:
    virtual bool IsOpen() const = 0;
    virtual bool IsConfigured() const = 0;
    virtual void Restart() = 0;
};

class CKplBase;

// The lines of the unit that wait for requestId merge the answer as the
// look-up's kind; the unit's change flag 26 is raised and its windows are told
// at once, so they show the caller now and not at the unit's next change.
void MergeCallerAnswer(CKplBase& unit, std::uint32_t requestId, int kind, const CCallerInfo& record);

// The text shown for a fatal database failure.
std::string DatabaseDisasterText(const std::string& recordText);

// Drains the source; returns the number of records handled.
int HandleCallerDbNotifications(ICallerDbNotificationSource& source, ICallerDbNotificationTarget& target);
