#pragma once
// CSipStateMonitorDlg: the modeless "SIP State Monitor" (template 372). For each
// VoIP line of the unit it shows the SIP user and the registration state at the
// main and the backup SIP server, and starts a registration test against
// either; a button opens the unit's "Record SIP Logfile" window. The system
// monitor creates it hidden, shows it from its button and refreshes it; while
// it knows a unit it also follows the unit's SIP notices itself (it registers
// with the unit's observers), so a test's progress shows without waiting for
// another refresh.
#include "app/ui/b_dialog.h"
#include "controls/lists/vex_grid.h"
#include "service/sip_state_monitor.h"
#include "unit/unit_observer.h"

#include <array>
#include <memory>

class CKplBase;
class QPushButton;

class CSipStateMonitorDlg : public CBDialog, private UnitObserver {
public:
    static constexpr unsigned kTemplateId = 372;
    static constexpr int kGridId = 1669;
    static constexpr int kRecordSipLogId = 1784;

    explicit CSipStateMonitorDlg(QWidget* parent = nullptr);
    ~CSipStateMonitorDlg() override;

    // Creates the window hidden when it does not exist yet: true when it exists.
    bool CreateHidden();
    // Shows the window and brings it to the top (created first when needed).
    void Show();
    // Remembers the unit (null: none) and shows what it reports.
    void Refresh(CKplBase* unit);

    CKplBase* GetUnit() const;
    CVexGrid& Grid() { return m_grid; }
    QPushButton& TestButton(int line, bool backup) const;
    QPushButton& RecordSipLogButton() const { return *m_recordSipLog; }
    QPushButton& CloseButton() const { return *m_close; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void OnSipStateChanged() override;
    void OnDataModelReleased() override;
    void FollowUnit(CKplBase* unit);
    void BuildGrid();
    void ShowView(const sipmon::MonitorView& view);
    void FitToLines();

    CVexGrid m_grid;
    QPushButton* m_recordSipLog;
    QPushButton* m_close;
    std::array<QPushButton*, sipmon::kMaxLines> m_testMain{};
    std::array<QPushButton*, sipmon::kMaxLines> m_testBackup{};
    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    bool m_observing = false;
    int m_titleFont = -1;
    int m_valueFont = -1;
    int m_buttonFont = -1;
};
