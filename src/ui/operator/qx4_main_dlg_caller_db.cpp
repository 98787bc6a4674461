// The single-unit window's caller database: the holder links the database the
// "Database" settings name to the window's unit, whose lines then look their
// callers up in it and whose line panels store the screened callers there;
// the database's notices come back to the window as command 40095.
#include "app/ui/rtf_message_box.h"
#include "callerdb/caller_db_attach.h"
#include "callerdb/database.h"
#include "callerdb/database_holder.h"
#include "platform/format.h"
#include "ui/operator/caller_db_notifications.h"
#include "ui/operator/global_commands_dlg.h"
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/qx4_main_dlg.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unit/unit_log.h"

#include <functional>

namespace {

// Errors stand out: white on red.
constexpr platform::gui::COLORREF kErrorText = 0xFFFFFF;
constexpr platform::gui::COLORREF kErrorBack = 0x0000FF;
constexpr unsigned kErrorBoxType = 9;

class SingleUnitCallerDbTarget : public ICallerDbNotificationTarget {
public:
    SingleUnitCallerDbTarget(QWidget* window, CQx4& unit, CDatabaseHolder& holder,
                             std::function<void()> reloadLastCalls, CLastCallsDlg* lastCalls)
        : m_window(window),
          m_unit(unit),
          m_holder(holder),
          m_reloadLastCalls(std::move(reloadLastCalls)),
          m_lastCalls(lastCalls)
    {
    }

    void DatabaseStateChanged(bool open, int code) override
    {
        m_unit.GetLog().Write(platform::Format("\nDatabase  %s (%d).\n", open ? "opened" : "closed", code),
                              CUnitLog::kUnitNotice);
        if (!open)
            return;
        CDatabase* const database = m_holder.GetFirstDatabase();
        if (database == nullptr)
            return;
        if (database->GetKind() == caller_db_kind::kSqlServer)
            database->ReloadNumberTypes(); // the local file reads its types as it opens
        // Linked while it was still opening, the lines have it only now.
        m_unit.GetLines().SetDatabase(database);
        m_reloadLastCalls();
    }
    void ShowCallHistory(const std::vector<std::string>& rows, bool listed) override
    {
        if (m_lastCalls != nullptr)
            m_lastCalls->ShowRows(rows, listed);
    }
    void RequestCallerLookupOnAllLines() override
    {
        for (int n = 0; n < CLineCallStateSet::kLineCount; ++n)
            m_unit.GetLines().GetLine(n).RequestCallerLookup();
    }
    void MergeCallerRecord(std::uint32_t requestId, int kind, const CCallerInfo& record) override
    {
        MergeCallerAnswer(m_unit, requestId, kind, record);
    }
    void ShowDatabaseMessage(const std::string& text) override
    {
        m_unit.GetLog().Write(platform::Format("\nDatabase Failure! %s\n", text), CUnitLog::kUnitNotice);
        ShowBox(text);
    }
    // A fatal failure ends this round of notices: the restart replaces the back end they come from.
    bool DatabaseDisaster(const std::string& recordText) override
    {
        m_unit.GetLog().Write(platform::Format("\nDatabase Disaster! %s\n", recordText), CUnitLog::kUnitNotice);
        ShowBox(DatabaseDisasterText(recordText));
        return true;
    }
    // After the notices: a restart may replace the back end they come from.
    void RestartDatabase() override { m_restart = true; }
    bool RestartWanted() const { return m_restart; }

private:
    void ShowBox(const std::string& text)
    {
        RtfMessageBoxEx(text, std::string_view("Database"), 0, kErrorBoxType, m_window, 0, kErrorText, kErrorBack,
                        "Tahoma");
    }

    QWidget* m_window;
    CQx4& m_unit;
    CDatabaseHolder& m_holder;
    std::function<void()> m_reloadLastCalls;
    CLastCallsDlg* m_lastCalls;
    bool m_restart = false;
};

} // namespace

void CQX4MainDlg::AttachCallerDatabase()
{
    CQx4* const unit = GetQx4();
    const CProfileStorage* const settings = GetGuiServices().settings;
    if (m_database == nullptr || unit == nullptr || settings == nullptr)
        return;
    m_callerDbConfig = ReadCallerDbConfig(*settings);
    m_database->LinkToUnit(*unit, m_callerDbConfig, Handle());
    HandDatabaseToLastCalls();
    if (m_bar)
        m_bar->Refresh();
}

void CQX4MainDlg::HandDatabaseToLastCalls()
{
    if (m_lastCalls && m_database != nullptr)
        m_lastCalls->SetDatabase(m_database->GetFirstDatabase());
}

void CQX4MainDlg::DetachCallerDatabase()
{
    if (m_database == nullptr)
        return;
    if (CQx4* const unit = GetQx4())
        unit->GetLines().SetDatabase(nullptr);
    m_database->StopDatabase();
}

void CQX4MainDlg::HandleCallerDbNotices()
{
    CQx4* const unit = GetQx4();
    CDatabase* const database = m_database != nullptr ? m_database->GetFirstDatabase() : nullptr;
    if (unit == nullptr || database == nullptr)
        return;
    SingleUnitCallerDbTarget target(
        this, *unit, *m_database, [this] { ReloadLastCalls(false); }, m_lastCalls.get());
    HandleCallerDbNotifications(*database, target);
    if (target.RestartWanted()) {
        m_database->RestartDatabase();
        HandDatabaseToLastCalls();
    }
    if (CDatabase* const current = m_database->GetFirstDatabase())
        current->PurgeExpiredReplies();
    if (m_bar)
        m_bar->Refresh();
}
