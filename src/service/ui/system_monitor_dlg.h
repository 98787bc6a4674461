#pragma once
// CSystemMonitorDlg2: the modeless "System Monitor" of the main window. It
// shows the live state of one unit in a grid of named cells: the system and
// application alarms with their counters, DSP load and temperature, and the
// Ethernet link of LAN 1 with its data rates and DHCP state. Everything comes
// from the unit object's information and configuration bases; the only thing
// it sends is the alarm-counter reset. The main window gives it the selected
// unit and calls RefreshValues on every unit-changed notice; closing hides it.
#include "app/ui/b_dialog.h"
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"

#include <memory>
#include <string>

class CKplBase;
class QPushButton;
struct AlarmRowFacts;

class CSystemMonitorDlg2 : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 365;
    static constexpr int kGridId = 1609;
    static constexpr int kAlarmCounterResetId = 801;
    static constexpr int kLedBitmapId = 10127;
    static constexpr int kLedMaskId = 10126;

    explicit CSystemMonitorDlg2(QWidget* parent = nullptr);
    ~CSystemMonitorDlg2() override;

    // What a main window does on 40058: makes its monitor on first use (owned
    // by `monitor`, a window of `owner`), hands it the unit and opens it.
    static void OpenFor(std::unique_ptr<CSystemMonitorDlg2>& monitor, CKplBase& unit, QWidget* owner);

    // Remembers the unit (null: none), creates the window when it does not
    // exist yet and sets the title from the unit's name. The window stays as
    // it is (shown or hidden).
    void Show(CKplBase* unit);
    // The operator opens the monitor: shown, brought to the top, refreshed,
    // and moved onto a screen when it lies outside all of them.
    void Open();
    // Refreshes every cell from the unit; nothing without a unit or window.
    void RefreshValues();

    CKplBase* GetUnit() const;
    CVexGrid& Grid() { return m_grid; }
    QPushButton& AlarmCounterResetButton() const { return *m_counterReset; }
    QPushButton& CloseButton() const { return *m_close; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void BuildImages();
    void BuildGrid();
    void AddTitleLine(const char* text, const char* name = nullptr);
    void AddAlarmRow(int alarm, const char* extraName);
    void AddAlarmRowPair(int a, int b);
    void AddLabelledValue(const char* label, const char* name);
    void UpdateAlarmRow(int alarm, int pendingImage, bool enabled);
    void SetAlarmRowEnabled(int alarm, bool enable);
    // Whether the line holding the cell changed between shown and hidden.
    bool ShowLineOf(const std::string& cellName, bool show);
    void RefreshAlarms(CKplBase& unit, const AlarmRowFacts& facts, bool& linesChanged);
    void RefreshSystemState(CKplBase& unit);
    void RefreshLan(CKplBase& unit, int lanInterfaces, bool& linesChanged);
    void UpdateTitle();
    // Sizes the window to the grid's shown lines.
    void FitToLines();
    void ResetAlarmCounters();

    CVexGrid m_grid;
    QPushButton* m_counterReset;
    QPushButton* m_close;
    std::unique_ptr<controls::ImageList> m_leds;
    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    int m_ledList = -1;
    int m_titleFont = -1;
    int m_valueFont = -1;
};
