#include "ui/operator/main_window_panels.h"

#include "app/settings_paths.h"
#include "app/ui/auto_close.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"
#include "ui/operator/hold_signal_dlg.h"
#include "ui/operator/lqd_selector_dlg.h"
#include "ui/operator/mode_selector_dlg.h"
#include "ui/operator/multi_control_overview_dlg.h"
#include "ui/operator/overview_layout.h"
#include "ui/operator/selected_unit_panel.h"
#include "ui/operator/side_bar_dlg.h"
#include "ui/operator/vavezevu_system_dlg.h"
#include "unit/qx4.h"

#include <QWidget>

#include <algorithm>

PanelPlaces PlacePanels(const PanelPlaceInput& input)
{
    PanelPlaces places;
    const int width = input.dialPanel.width();
    const int dialHeight = std::min(input.dialPanel.height(), std::max(0, input.height));
    places.dialPanel = QRect(input.columnLeft, input.top, width, dialHeight);
    const int rest = std::max(0, input.height - dialHeight);
    const int band = input.height - input.tilesBottom;
    if (input.levelsMinimumInBand > 0 && band >= input.levelsMinimumInBand) {
        places.quickDials = QRect(input.columnLeft, input.top + dialHeight, width, rest);
        places.levels = QRect(0, input.top + input.tilesBottom, input.columnLeft, band);
        return places;
    }
    const int levels = std::max(std::min(input.levelsMinimumInColumn, rest), rest - input.quickDialsWanted);
    places.quickDials = QRect(input.columnLeft, input.top + dialHeight, width, rest - levels);
    places.levels = QRect(input.columnLeft, input.top + dialHeight + (rest - levels), width, levels);
    return places;
}

CMainWindowPanels::CMainWindowPanels(QWidget& window, const GuiServices& gui)
    : m_window(window), m_gui(gui), m_registry(kCompanyFolderName, kApplicationName)
{
}

CMainWindowPanels::~CMainWindowPanels()
{
    // The tiles may outlive the panels by a moment: they stop asking the dial panel first.
    if (m_overview != nullptr) {
        for (CVavezevuSystemDlg* const tile : m_overview->Tiles()) {
            tile->SetNumberSource({});
            tile->SetHdSource({});
            tile->SetDialledListener({});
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
    m_dialPanel->SetHdAvailability([this] { return AnyUnitOffersHdCalls(); });
    m_dialPanel->Create(CModeSelectorDlg::kTemplateId, &m_window);
    return m_dialPanel->width();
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
    m_levels = std::make_unique<CSelectedUnitPanel>(m_gui, &m_window);
    m_levels->Create();
    // A window of its own without an owner; "Last Calls" shows it.
    m_sideBar = std::make_unique<CSideBarDlg>(m_gui, &m_registry, nullptr);
    m_sideBar->Create(CSideBarDlg::kTemplateId, nullptr);
    m_sideBar->hide();
}

void CMainWindowPanels::Place(int top)
{
    if (!m_dialPanel || !m_overview || !m_quickDials || !m_levels)
        return;
    PanelPlaceInput input;
    input.columnLeft = m_overview->width();
    input.top = top;
    input.height = std::max(m_overview->height(), m_window.height() - top);
    // Tiles of every page: the band below them is the same on each page.
    for (const CVavezevuSystemDlg* const tile : m_overview->Tiles())
        input.tilesBottom = std::max(input.tilesBottom, tile->geometry().bottom() + 1);
    input.dialPanel = m_dialPanel->size();
    input.quickDialsWanted = m_quickDials->WantedHeight();
    input.levelsMinimumInColumn = m_levels->MinimumHeightFor(input.dialPanel.width());
    if (input.tilesBottom > 0)
        input.levelsMinimumInBand = m_levels->MinimumHeightFor(input.columnLeft);
    const PanelPlaces places = PlacePanels(input);
    m_dialPanel->setGeometry(places.dialPanel);
    m_quickDials->setGeometry(places.quickDials);
    m_levels->setGeometry(places.levels);
    m_dialPanel->show();
    m_quickDials->show();
    m_levels->show();
    HookTiles();
    m_dialPanel->UpdateHdButton();
}

void CMainWindowPanels::HookTiles()
{
    for (CVavezevuSystemDlg* const tile : m_overview->Tiles()) {
        tile->SetNumberSource([this] { return m_dialPanel ? m_dialPanel->GetNumber() : std::string(); });
        tile->SetHdSource([this] { return m_dialPanel && m_dialPanel->IsHdOn(); });
        tile->SetDialledListener([this](const std::string& number, bool hd) {
            if (m_dialPanel)
                m_dialPanel->AddDialledNumber(number, hd);
        });
    }
}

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

void CMainWindowPanels::FollowUnit(CQx4* unit)
{
    if (m_levels)
        m_levels->SetUnit(unit);
}

void CMainWindowPanels::OnUnitChanged(const CUpdateObject& flags)
{
    if (m_levels)
        m_levels->OnUnitChanged(flags);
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
    CHoldSignalDlg dialog(m_gui, unit, &m_window);
    ScheduleAutoClose(dialog);
    dialog.DoModal();
}

void CMainWindowPanels::ReloadQuickDials()
{
    if (m_quickDials)
        m_quickDials->Refresh();
}
