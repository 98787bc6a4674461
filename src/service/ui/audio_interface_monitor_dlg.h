#pragma once
// CAudioInterfaceMonitorDlg: the modeless "Audio Interface Monitor" (template
// 375). For each audio interface of the unit (AES/EBU inputs, analogue XLR
// channels, handsets, IP audio streams) it shows the input and the output level
// on a bar meter. The levels come from the unit's audio-level telegrams through
// a level-meter listener, registered with the unit only while the window is
// shown. The system monitor owns it: it hands it the unit, creates it hidden,
// shows it from its button and refreshes it.
#include "app/ui/b_dialog.h"
#include "controls/lists/vex_grid.h"
#include "service/audio_interface_monitor.h"
#include "service/level_meter_update_helper.h"

#include <array>

class CBmpLevelIndicator;
class CQx4;
class QPushButton;

class CAudioInterfaceMonitorDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 375;
    static constexpr int kGridId = 1669;
    static constexpr int kMeterAreaId = 1783;
    static constexpr int kLitBitmap = 10135;
    static constexpr int kUnlitBitmap = 10136;

    explicit CAudioInterfaceMonitorDlg(QWidget* parent = nullptr);
    ~CAudioInterfaceMonitorDlg() override;

    // Leaves the previous unit, then attaches the listener to this one (null:
    // none), not registered yet, and resets the row maps.
    void SetUnit(CQx4* unit);
    // Creates the window hidden when it does not exist yet: true when it exists.
    bool CreateHidden();
    // Registers the listener with the unit, refreshes, marks the monitor open,
    // lets the unit's lines update, then shows the window on top.
    void Show();
    // Hides the window, unregisters the listener, marks the monitor closed and
    // lets the unit's lines update.
    void Hide();
    // Title, shown rows and labels from the unit (remembered).
    void Refresh(CQx4* unit);
    // The meters take the unit's levels (called by the listener).
    void UpdateMeters(CQx4& unit);

    bool IsMonitorOpen() const { return m_monitorOpen; }
    const CBasicLevelMeterUpdateHelper& Listener() const { return m_listener; }
    CVexGrid& Grid() { return m_grid; }
    CBmpLevelIndicator& InputMeter(int row) const;
    CBmpLevelIndicator& OutputMeter(int row) const;
    QPushButton& CloseButton() const { return *m_close; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CQx4* Unit() const;
    void BuildGrid();
    void FitToLines();
    void UpdateLines(CQx4* unit);

    CLevelMeterUpdateHelper<CQx4, CAudioInterfaceMonitorDlg> m_listener{*this};
    CVexGrid m_grid;
    QPushButton* m_close;
    std::array<CBmpLevelIndicator*, audiomon::kRows> m_inputMeters{};
    std::array<CBmpLevelIndicator*, audiomon::kRows> m_outputMeters{};
    audiomon::RowMaps m_maps = audiomon::DefaultRowMaps();
    CQx4* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    bool m_monitorOpen = false;
    int m_titleFont = -1;
    int m_valueFont = -1;
};
