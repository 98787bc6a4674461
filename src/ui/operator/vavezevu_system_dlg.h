#pragma once
// CVavezevuSystemDlg: the unit tile of the overview. One grid covers the tile:
// a title line (the unit's name, ALARMS, the state LED) and one column per
// telephone line with the line's label and identification, the number and
// the partner of the call, the audio mode, the line's level panel, and the
// connect and drop buttons.
// What each cell shows comes from tile_view.h; this class binds the grid to it.
#include "app/window_timer.h"
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"
#include "ui/operator/mt2_level_dlg.h"
#include "ui/operator/qx4_error_info_dlg.h"
#include "ui/operator/single_control_overview_dlg.h"

#include <array>
#include <memory>

class CVavezevuSystemDlg : public CSingleControlOverviewDlg {
public:
    static constexpr unsigned kTemplateId = 104;
    static constexpr int kGridId = 1669;
    static constexpr std::uint32_t kCallCommand = 1731; // 1731..1736
    static constexpr std::uint32_t kDropCommand = 1737; // 1737..1742
    static constexpr std::uint32_t kAlarmsCommand = 1483;
    static constexpr std::uint32_t kLineTimerTime = 5500; // timers 1..6
    static constexpr int kLineCount = 6;
    // The status information is never wider than this, centred in a wider tile.
    static constexpr int kMaxErrorInfoWidth = 444;

    CVavezevuSystemDlg(QWidget* parent, const GuiServices& gui, UnitServices unitServices);
    ~CVavezevuSystemDlg() override;

    // The number to dial from a free line (the main window's mode selector);
    // none: CALL on a free line does nothing.
    void SetNumberSource(std::function<std::string()> source) { m_numberSource = std::move(source); }
    // Whether HD is chosen for the number (the mode selector's HD toggle); a
    // line dials HD only when its unit's configuration also allows HD calls.
    void SetHdSource(std::function<bool()> source) { m_hdSource = std::move(source); }
    // Told of each number a free line dialled and whether as an HD call (the
    // mode selector's recent numbers).
    void SetDialledListener(std::function<void(const std::string&, bool hd)> listener)
    {
        m_dialled = std::move(listener);
    }
    // Asked to refresh the mode selector when the unit's settings changed (flags 33, 34).
    void SetModeSelectorRefresh(std::function<void()> refresh) { m_modeSelectorRefresh = std::move(refresh); }
    // Hears of a call-history record the unit reports written: true when
    // another station wrote it, false when this PC did.
    void SetCallHistoryListener(std::function<void(bool otherStation)> listener)
    {
        m_callHistory = std::move(listener);
    }

    // What makes the grid's timer that follows the blink phase (before the
    // window is created); none: the grid polls the phase on a timer of its own.
    void SetBlinkTimerFactory(controls::ControlTimerFactory factory) { m_blinkTimerFactory = std::move(factory); }

    // The size its overview gives it (before the window is created), so the
    // grid is not laid out for the template's size first.
    void SetPlacedSize(QSize size) { m_placedSize = size; }
    // A tile on a page the operator does not see yet (before the window is
    // created): its unit connects and is followed as any other's, but its grid,
    // level panels and status information are made only when it is first shown
    // or one of them is asked for.
    void SetContentDeferred(bool deferred) { m_contentDeferred = deferred; }
    // Makes the grid, the level panels and the status information now, unless
    // they exist; the overview calls it before it shows the tile.
    void EnsureContent();
    bool IsContentBuilt() const { return m_contentBuilt; }

    // A kept tile's place on a new layout; its background follows the checker pattern.
    void MoveToPlace(int position, bool checker);

    CVexGrid& Grid()
    {
        EnsureContent();
        return m_grid;
    }
    // Refreshes every line column and the state LED's cell.
    void RefreshLines();
    // Each line's level panel takes the unit's levels.
    void RefreshLevels() override;
    CMt2LevelDlg& LevelPanel(int line)
    {
        EnsureContent();
        return *m_levelPanels.at(static_cast<std::size_t>(line));
    }
    void RefreshLine(int line);
    // The state LED on its cell, shown while the unit is not connected and synchronised.
    void UpdateStatus() override;
    // The button image height in use.
    int ButtonHeight()
    {
        EnsureContent();
        return m_buttonImages ? m_buttonImages->CellSize().height() : 0;
    }
    const CWindowTimer& LineTimer(int line) const { return m_lineTimers.at(static_cast<std::size_t>(line)); }
    // The unit's status information over the lines (no connection,
    // synchronising, alarms, Night Service ...).
    CQx4ErrorInfoDlg& ErrorInfo()
    {
        EnsureContent();
        return m_errorInfo;
    }
    bool IsErrorInfoShown() const { return m_errorInfo.HasHandle() && !m_errorInfo.isHidden(); }
    int TitleHeight() const { return m_titleHeight; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnTimer(std::uint32_t id) override;
    void OnUnitChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    // A click anywhere on the grid selects the tile.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnNoConnectionInfoShown(bool shown) override;
    // A UDP link has no window of its own: the status information speaks for it.
    bool ShowsNoConnectionInfo(int interfaceType) const override;
    void RefreshErrorInfo() override;
    void CentreErrorInfo() override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildContent();
    void BuildImageLists();
    void LayoutGrid();
    void OnLineCallButton(int line);
    void OnDropButton(int line);
    void RunDtmfPad(int line);
    void ShowErrorInfo(bool visible);
    void OnAlarms();
    // ALARMS shows exactly while the status information does not.
    void RefreshAlarmsCell();
    void RefreshLedCell();
    void SetCellFontAndFormat(const std::string& name, int font, std::uint32_t format);

    CVexGrid m_grid;
    CQx4ErrorInfoDlg m_errorInfo;
    std::array<std::unique_ptr<CMt2LevelDlg>, kLineCount> m_levelPanels;
    std::unique_ptr<controls::ImageList> m_buttonImages;
    std::unique_ptr<controls::ImageList> m_smallImages;
    std::unique_ptr<controls::ImageList> m_modeImages;
    std::array<CWindowTimer, kLineCount> m_lineTimers;
    std::function<std::string()> m_numberSource;
    std::function<bool()> m_hdSource;
    std::function<void(const std::string&, bool)> m_dialled;
    std::function<void(bool)> m_callHistory;
    std::function<void()> m_modeSelectorRefresh;
    controls::ControlTimerFactory m_blinkTimerFactory;
    int m_lastLayoutHeight = -1;
    QSize m_placedSize;
    bool m_contentDeferred = false;
    bool m_contentBuilt = false;
};
