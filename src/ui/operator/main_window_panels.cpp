/*
 * Lays out the dial panel and the quick dials in the column beside the overview and links them
 * with the tiles through callbacks. The dial panel comes first, because the column takes its
 * width. The caller windows must be set before the quick dials and the side bar are made, since
 * the side bar receives the last-calls pointer held at that moment. Placing does nothing until the
 * dial panel, overview and quick dials exist. The callbacks capture this object, so the destructor
 * takes them back from windows it does not own.
 */
#include "ui/operator/main_window_panels.h"

#include "app/settings_paths.h"
#include "app/ui/auto_close.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"
#include "ui/operator/hold_signal_dlg.h"
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/lqd_selector_dlg.h"
#include "ui/operator/mode_selector_dlg.h"
#include "ui/operator/multi_control_overview_dlg.h"
#include "ui/operator/overview_layout.h"
#include "ui/operator/side_bar_dlg.h"
#include "ui/operator/side_bar_making.h"
#include "ui/operator/vavezevu_system_dlg.h"
#include "unit/qx4.h"

#include <QWidget>

#include <algorithm>

// The dial panel's height is cut to the room there is, and a negative remainder counts as 0. With
// top 20, height 500 and a dial panel 300 high, the quick dials start at 320 and are 200 high;
// with height 250 the dial panel gets all 250 and the quick dials get 0.
PanelPlaces PlacePanels(const PanelPlaceInput& input)
{
    PanelPlaces places;
    const int width = input.dialPanel.width();
    const int dialHeight = std::min(input.dialPanel.height(), std::max(0, input.height));
    places.dialPanel = QRect(input.columnLeft, input.top, width, dialHeight);
    places.quickDials = QRect(input.columnLeft, input.top + dialHeight, width, std::max(0, input.height - dialHeight));
    return places;
}

CMainWindowPanels::CMainWindowPanels(QWidget& window, const GuiServices& gui)
    : m_window(window), m_gui(gui), m_registry(kCompanyFolderName, kApplicationName)
{
}

CMainWindowPanels::~CMainWindowPanels()
{
    // The panel belongs to the main window and its callback captures this object, so an empty
    // target replaces it before this object goes.
    if (m_lastCalls != nullptr)
        m_lastCalls->SetDialTarget({});
    // The tiles may outlive the panels by a moment: they stop asking the dial panel first.
    if (m_overview != nullptr) {
        for (CVavezevuSystemDlg* const tile : m_overview->Tiles()) {
            tile->SetNumberSource({});
            tile->SetHdSource({});
            tile->SetDialledListener({});
            tile->SetModeSelectorRefresh({});
        }
    }
    if (m_sideBar)
        m_sideBar->close();
}

int CMainWindowPanels::CreateDialPanel()
{
    m_dialPanel = std::make_unique<CModeSelectorDlg>(nullptr, m_gui);
    // A child of the main window, drawn with it.
    m_dialPanel->setParent(&m_window, Qt::Widget);
    // Until CreateAfterOverview sets the overview the answer is false, so the dial panel may ask
    // while it is being created.
    m_dialPanel->SetHdAvailability([this] { return AnyUnitOffersHdCalls(); });
    m_dialPanel->Create(CModeSelectorDlg::kTemplateId, &m_window);
    return m_dialPanel->width();
}

void CMainWindowPanels::SetCallerWindows(CLastCallsDlg* lastCalls, CDatabase* database)
{
    m_lastCalls = lastCalls;
    if (m_dialPanel)
        m_dialPanel->SetCallerDatabase(database);
    // A double-clicked call puts its number into the dial panel, never as an HD call.
    if (m_lastCalls != nullptr)
        m_lastCalls->SetDialTarget([this](const std::string& number) {
            if (m_dialPanel)
                m_dialPanel->SetNumberAndHd(number, false);
        });
}

void CMainWindowPanels::CreateAfterOverview(CMultiControlOverviewDlg& overview)
{
    m_overview = &overview;
    m_quickDials = std::make_unique<CLQdSelectorDlg>(m_gui);
    m_quickDials->SetNumberTarget([this](const std::string& number, bool hd) {
        if (m_dialPanel)
            m_dialPanel->SetNumberAndHd(number, hd);
    });
    m_quickDials->Create(CLQdSelectorDlg::kTemplateId, &m_window);
    // "Last Calls" shows it.
    m_sideBar = MakeSideBar(m_gui, m_registry, m_lastCalls, [pane = m_lastCalls] { pane->Reload(false); });
}

void CMainWindowPanels::Place(int top)
{
    if (!m_dialPanel || !m_overview || !m_quickDials)
        return;
    PanelPlaceInput input;
    input.columnLeft = m_overview->width();
    input.top = top;
    // The column is at least as tall as the overview: with an overview of 600, a window of 500 and
    // top 20, the height is 600 and not 480.
    input.height = std::max(m_overview->height(), m_window.height() - top);
    input.dialPanel = m_dialPanel->size();
    const PanelPlaces places = PlacePanels(input);
    m_dialPanel->setGeometry(places.dialPanel);
    m_quickDials->setGeometry(places.quickDials);
    m_dialPanel->show();
    m_quickDials->show();
    // Tiles made since the last placing have no callbacks yet, so each placing sets them on the
    // whole overview.
    HookTiles();
    m_dialPanel->UpdateHdButton();
}

void CMainWindowPanels::HookTiles()
{
    // The overview is used unchecked here; Place, the caller, has made sure it exists.
    for (CVavezevuSystemDlg* const tile : m_overview->Tiles()) {
        tile->SetNumberSource([this] { return m_dialPanel ? m_dialPanel->GetNumber() : std::string(); });
        tile->SetHdSource([this] { return m_dialPanel && m_dialPanel->IsHdOn(); });
        tile->SetDialledListener([this](const std::string& number, bool hd) {
            if (m_dialPanel)
                m_dialPanel->AddDialledNumber(number, hd);
        });
        // A unit's new settings may offer or withdraw HD calls.
        tile->SetModeSelectorRefresh([this] {
            if (m_dialPanel)
                m_dialPanel->UpdateHdButton();
        });
    }
}

// One suitable unit is enough. Units that are offline, not yet synchronised or without a
// configuration base are passed over, as their line interface and ISDN protocol cannot be judged.
bool CMainWindowPanels::AnyUnitOffersHdCalls() const
{
    if (m_overview == nullptr)
        return false;
    for (CVavezevuSystemDlg* const tile : m_overview->Tiles()) {
        const CQx4* const unit = tile->GetQx4();
        if (unit == nullptr || !unit->IsConnectedAndSynchronised() || unit->GetQx4ConfigBase() == nullptr)
            continue;
        const CQx4ConfigBase& config = *unit->GetQx4ConfigBase();
        if (ConfigurationAllowsHdCalls(static_cast<int>(config.lineInterface.GetValue()),
                                       config.isdnProtocol.GetWord()))
            return true;
    }
    return false;
}

void CMainWindowPanels::OnUnitChanged(const CUpdateObject& flags)
{
    // A unit that went on or off line may change whether HD calls are offered.
    if (m_dialPanel && (flags.IsFlagSet(kFlagConnectionState) || flags.IsFlagSet(kFlagSystemSettings)))
        m_dialPanel->UpdateHdButton();
}

void CMainWindowPanels::ShowSideBar()
{
    if (m_sideBar)
        m_sideBar->ShowLastCalls();
}

void CMainWindowPanels::RunHoldSignal(CQx4& unit)
{
    // DoModal returns only when the dialog ends, so the automatic closing has to be scheduled
    // before it.
    CHoldSignalDlg dialog(m_gui, unit, &m_window);
    ScheduleAutoClose(dialog);
    dialog.DoModal();
}

void CMainWindowPanels::ReloadQuickDials()
{
    if (m_quickDials)
        m_quickDials->Refresh();
}
