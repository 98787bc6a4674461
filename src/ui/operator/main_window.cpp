/*
 * Runs the operator's main window: it builds the menu bar, the unit tiles, the side panels and the
 * caller database, and keeps them on the selected unit. Menu items and messages from the tiles
 * both arrive in OnCommand, which handles a few ids itself and sends the rest by route. A
 * selection change goes through SetUnit, raises the unit's change flags and ends in OnUnitChanged,
 * which refreshes title, status, panels and monitors. The parts hold pointers to each other, so
 * OnInitDialog creates them in a fixed order and the destructor takes them down in another. The
 * caller database is optional, and so are the last calls and monitor windows, so their pointers
 * are tested before use.
 */
#include "ui/operator/main_window.h"

#include "app/application.h"
#include "app/profile_storage.h"
#include "app/settings_paths.h"
#include "app/ui/about_dlg.h"
#include "app/ui/auto_close.h"
#include "app/ui/current_resources.h"
#include "app/ui/main_window_loop.h"
#include "app/ui/message_box.h"
#include "app/unsaved_settings.h"
#include "app/user_rights.h"
#include "callerdb/callerdb_unit_adapter.h"
#include "link/ui/multi_control_port_config.h"
#include "platform/folders.h"
#include "platform/gui/paint_pacer.h"
#include "platform/registry.h"
#include "registers/basic_information_base.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_config_values.h"
#include "service/ui/pc_file_dialog.h"
#include "service/ui/system_monitor_dlg.h"
#include "service/ui/system_panel_dlg.h"
#include "service/ui/system_sub_monitors.h"
#include "ui/operator/about_unit_versions.h"
#include "ui/operator/caller_db_notifications.h"
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/local_settings_command.h"
#include "ui/operator/main_window_caller_database.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/main_window_configuration.h"
#include "ui/operator/main_window_panels.h"
#include "ui/operator/main_window_position.h"
#include "ui/operator/main_window_rules.h"
#include "ui/operator/main_window_title.h"
#include "ui/operator/main_window_unit_tools.h"
#include "ui/operator/menu_bar_right_end.h"
#include "ui/operator/menu_facts_of_unit.h"
#include "ui/operator/menu_items_widget.h"
#include "ui/operator/multi_control_overview_dlg.h"
#include "ui/operator/overview_unit_directory.h"
#include "ui/operator/unit_window_commands.h"
#include "ui/operator/vavezevu_system_dlg.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/own_station.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"
#include "unit/unit_messages.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

QString ToQString(const std::string& text)
{
    // The length is passed along, so a text with a zero byte inside is not cut short there.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Application colour 2, the main window's background.
constexpr platform::gui::COLORREF kMainWindowBackground = 0x424242;
// Looked up in the current resource library by closeEvent, which falls back to an English text
// when the library has no such string.
constexpr int kNightServiceStringId = 1003;
// Message box flags as in Win32: 0x04 for Yes and No buttons plus 0x20 for the question icon.
constexpr unsigned kYesNoQuestion = 0x24;
// OnSelectionChanged raises flags 0 to 79; a change flag numbered 80 or higher would need this
// raised, or panels would miss it on a new selection.
constexpr int kAllChangeFlags = 80;

} // namespace

// The caller database's notices act on the lines of every tile and on the operator.
class COperatorMainWindow::CallerDbTarget : public ICallerDbNotificationTarget {
public:
    explicit CallerDbTarget(COperatorMainWindow& window) : m_window(window) {}

    void RequestCallerLookupOnAllLines() override
    {
        ForEachLine([](CKplBase&, CLineCallState& line) { line.RequestCallerLookup(); });
    }
    void MergeCallerRecord(std::uint32_t requestId, int kind, const CCallerInfo& record) override
    {
        // The answer goes to the unit of every tile together with its request id, because nothing
        // here records which line asked.
        for (CVavezevuSystemDlg* const tile : m_window.Overview().Tiles()) {
            if (CKplBase* const unit = tile->GetUnit())
                ::MergeCallerAnswer(*unit, requestId, kind, record);
        }
    }
    void ShowDatabaseMessage(const std::string& text) override { m_window.Notify(text); }
    void ShowCallHistory(const std::vector<std::string>& rows, bool listed) override
    {
        // Rows that arrive while there is no last calls window are dropped.
        if (m_window.m_lastCalls)
            m_window.m_lastCalls->ShowRows(rows, listed);
    }
    void RestartDatabase() override
    {
        if (m_window.m_database != nullptr)
            m_window.m_database->Restart();
    }

private:
    // Tile 0..29, line 0..5 within each tile; tiles without a unit are skipped.
    template <class Action>
    void ForEachLine(Action action)
    {
        for (CVavezevuSystemDlg* const tile : m_window.Overview().Tiles()) {
            CKplBase* const unit = tile->GetUnit();
            if (unit == nullptr)
                continue;
            for (int line = 0; line < CVavezevuSystemDlg::kLineCount; ++line)
                action(*unit, unit->GetLines().GetLine(line));
        }
    }

    // A plain reference: the target is a local of HandleCallerDbNotifications and must not outlive
    // the window.
    COperatorMainWindow& m_window;
};

COperatorMainWindow::COperatorMainWindow(const GuiServices& services, UnitServices unitServices,
                                         std::function<void(const std::string&)> notify)
    : CKplBaseDialog(kTemplateId, nullptr, services),
      m_unitServices(std::move(unitServices)),
      m_notify(std::move(notify)),
      m_blink(services.blinkPhase)
{
    // The window takes the size the "GUI" settings ask for, not the template's.
    m_rescaleForDpi = false;
    // The initialiser list has already stored the unit services that OnInitDialog hands to the
    // overview, and the DPI switch above must be set before the template is applied.
    Create(kTemplateId);
    // Thirty tiles change many times a frame while their units come online.
    new PaintPacer(*this);
}

COperatorMainWindow::~COperatorMainWindow()
{
    // Stopped first, so that no toggle reaches the tiles' followers while the tiles are being
    // destroyed.
    m_blink.Stop();
    // The lines let go of the caller database before it stops.
    if (m_callerDb) {
        // Needs the overview, since it walks the tiles; it therefore has to stay ahead of the
        // reset of m_overview below.
        HandToLines(nullptr);
        m_callerDb->Stop();
    }
    // The tiles and their units go before the window they report to; the
    // panels first, while the tiles they feed are still there.
    m_panels.reset();
    // Each tile holds a listener that reads m_lastCalls, so the tiles go before that window.
    m_overview.reset();
    m_lastCalls.reset();
    // Last, because the panels and the last calls were given its database; m_database points to
    // the same object and must not be used after this.
    m_callerDb.reset();
}

bool COperatorMainWindow::OnInitDialog()
{
    CKplBaseDialog::OnInitDialog();
    // The product name stands until UpdateTitle finds a title for the selected unit.
    setWindowTitle(ToQString(std::string(kProductTitle)));
    SetBackgroundColor(kMainWindowBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menuBar = new QMenuBar(this);
    // The layout manages only the menu bar; the overview is placed by hand below it, and the
    // panels by PlacePanels.
    layout->setMenuBar(m_menuBar);
    BuildMenuBar();
    // A click runs the same command as the menu item, so a missing unit gets the same message.
    new CMenuBarRightEnd(*m_menuBar, [this] { OnCommand(maincmd::kSystemMonitor); });
    // Timer 34: the blink phase every unit tile's grid follows, right after each toggle.
    m_blink.SetOnToggle([this] { m_blinkFollowers.Tick(); });
    // Started only after the toggle handler is set, so the first toggle already reaches the
    // followers.
    m_blink.Start();

    // The dial panel first: the tiles leave its width free.
    m_panels = std::make_unique<CMainWindowPanels>(*this, GetGuiServices());
    // Gives the width the panel takes, which the overview must know before its Create lays out
    // tiles.
    const int dialPanelWidth = m_panels->CreateDialPanel();
    m_overview = std::make_unique<CMultiControlOverviewDlg>(this, GetGuiServices(), m_unitServices, this);
    m_overview->SetReservedWidth(dialPanelWidth);
    // A child window of the main window, drawn with it.
    m_overview->setWindowFlags(Qt::Widget);
    // The overview gets the caption and menu heights, because its target size covers the whole
    // window while the sizer below sets only the client area.
    WindowFrame frame;
    frame.captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    frame.menuHeight = m_menuBar->sizeHint().height();
    m_overview->SetWindowFrame(frame);
    m_overview->SetBlinkTimerFactory(m_blinkFollowers.Factory());
    // The frame is copied into the lambda, which outlives this method. With a caption of 30
    // pixels, a target of 1280 x 1024 gives a client area of 1280 x 994; a very small target ends
    // at 200 x 150.
    m_overview->SetMainWindowSizer([this, frame](PixelSize target) {
        // The frame is the window manager's: the client gets the rest. The size
        // is the layout's ("Resolution" of Local Settings), fixed, so that the
        // window manager offers no maximising that would leave the layout behind.
        setFixedSize(std::max(target.width, 200), std::max(target.height - frame.captionHeight, 150));
    });
    // Comes after the setters above: reserved width, frame, blink factory and sizer are in place
    // when the overview is created.
    m_overview->Create(CMultiControlOverviewDlg::kTemplateId, this);
    m_overview->move(0, frame.menuHeight);
    m_overview->show();
    // Without a settings store there is no caller database: m_callerDb and m_database stay null,
    // and the code that uses them tests for that.
    if (GetGuiServices().settings != nullptr) {
        // A waiting request keeps the operator's input off this window.
        m_callerDb = std::make_unique<CMainWindowCallerDatabase>(CallerDbWaitServices{{},
                                                                                      [this] { return isEnabled(); },
                                                                                      [this](bool on) {
                                                                                          // Disabling a window takes the keyboard focus from
                                                                                          // its controls, so the place is noted before
                                                                                          // setEnabled(false) and restored after
                                                                                          // setEnabled(true), when a control can take the
                                                                                          // focus again.
                                                                                          if (!on)
                                                                                              m_keyboardPlace.Keep();
                                                                                          setEnabled(on);
                                                                                          if (on)
                                                                                              m_keyboardPlace.Restore();
                                                                                      }});
        // A second, non-owning pointer to the object m_callerDb owns.
        m_database = m_callerDb.get();
        // The dial panel's phone book and the side bar's last calls use it.
        m_panels->SetCallerWindows(LastCalls(), &m_callerDb->Database());
    }
    m_panels->CreateAfterOverview(*m_overview);
    PlacePanels();
    // The overview has chosen its slot by now; the windows that follow the unit take it from here
    // without a selection message.
    SetUnit(m_overview->GetSelectedUnit());
    UpdateTitle();
    if (GetGuiServices().settings != nullptr && GetGuiServices().settings->HasOption("dialloop"))
        SetTimer(kTestCallTimerId, kTestCallMs);
    // Only now, since handing the database to the lines needs the tiles and their units.
    if (m_callerDb)
        AttachCallerDatabase();
    // Where the operator left it last time.
    if (const std::optional<QPoint> at =
            StoredMainWindowPosition(platform::Registry(kCompanyFolderName, kApplicationName)))
        move(*at);
    return true;
}

bool COperatorMainWindow::SetUnit(CKplBase* unit)
{
    // When the base refuses the unit, the open windows stay on the old one and the caller learns
    // it from the false result.
    if (!CKplBaseDialog::SetUnit(unit))
        return false;
    if (m_systemPanel)
        m_systemPanel->Attach(unit);
    if (m_systemMonitor)
        m_systemMonitor->Show(unit);
    if (m_subMonitors)
        m_subMonitors->SetUnit(unit);
    return true;
}

void COperatorMainWindow::ShowSystemPanel()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr) {
        Notify(NoUnitSelectedText());
        return;
    }
    // The last argument tells whether a given unit is still the selected one, by comparing
    // addresses; the selection may have changed since the panel was asked for.
    ShowSystemPanelOf(m_systemPanel, *unit, this, GetGuiServices(), Handle(),
                      [this](const CKplBase* asked) { return GetUnit() == asked; });
}

void COperatorMainWindow::OpenFirmwareDownload()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr) {
        Notify(NoUnitSelectedText());
        return;
    }
    // Created on first use and kept as a member, because the download dialog receives only a raw
    // pointer to it.
    if (!m_firmwareUnits)
        m_firmwareUnits = std::make_unique<OverviewUnitDirectory>(*m_overview);
    unit->ShowFirmwareDownloadDlg(Handle(), m_overview->GetSelectedSlot(), {}, m_firmwareUnits.get());
}

void COperatorMainWindow::ShowSystemMonitor()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr) {
        Notify(NoUnitSelectedText());
        return;
    }
    // Made before the monitor itself, because the two openers below use m_subMonitors without
    // testing it.
    if (!m_subMonitors)
        m_subMonitors = std::make_unique<CSystemSubMonitors>(this);
    m_subMonitors->SetUnit(unit);
    CSystemMonitorDlg2::OpenFor(m_systemMonitor, *unit, this);
    m_systemMonitor->SetSubMonitorOpeners([this] { m_subMonitors->OpenAudioInterfaceMonitor(); },
                                          [this] { m_subMonitors->OpenSipStateMonitor(); });
}

void COperatorMainWindow::RelayoutTiles()
{
    // Order matters: the layout can replace tiles and units, so the panels, the lines' database
    // and the selection are all renewed after it.
    m_overview->LayoutTiles();
    PlacePanels();
    // The new tiles' units look their callers up too.
    if (m_callerDb)
        HandToLines(m_callerDb->ForLines());
    // The panels and the title follow the (possibly new) selected unit.
    OnCommand(kSelectionChanged, m_overview->GetSelectedSlot());
}

void COperatorMainWindow::OnSelectionChanged()
{
    CKplBase* const unit = m_overview->GetSelectedUnit();
    // An empty slot, or a unit the base refuses, leaves the window on the unit it showed before.
    if (unit == nullptr || !SetUnit(unit))
        return;
    UpdateStatus();
    // Every panel refreshes from the new unit as if everything had changed.
    for (int flag = 0; flag < kAllChangeFlags; ++flag)
        unit->GetUpdateObject().SetFlag(flag, true);
    // Called directly, so the raised flags are worked off at once and not at the unit's next
    // change.
    OnUnitChanged();
}

void COperatorMainWindow::OnUnitChanged()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    const CUpdateObject& flags = unit->GetUpdateObject();
    // The rule gets only a way to ask for single flags and answers which parts to refresh, so it
    // needs no unit.
    const UnitChangeReactions reactions = ReactionsToUnitChange([&](int flag) { return flags.IsFlagSet(flag); });
    if (reactions.updateTitle)
        UpdateTitle();
    if (reactions.updateStatus)
        UpdateStatus();
    if (m_panels)
        m_panels->OnUnitChanged(flags);
    if (m_systemMonitor)
        m_systemMonitor->RefreshValues();
    if (m_subMonitors)
        m_subMonitors->OnUnitChanged(flags);
    CKplBaseDialog::OnUnitChanged();
}

void COperatorMainWindow::UpdateTitle()
{
    // No title for this unit means the old one stays.
    if (const std::optional<std::string> title = MainWindowTitleOfUnit(GetUnit(), GetGuiServices().settings))
        setWindowTitle(ToQString(*title));
}

void COperatorMainWindow::BuildMenuBar()
{
    m_menuBar->clear();
    // Default facts are enough here: only the top entries last, as UpdateMenu refills their items
    // each time a menu is about to show.
    for (const MenuItem& top : MainMenuBar(MenuFacts{})) {
        QMenu* menu = m_menuBar->addMenu(ToQString(top.text));
        AddItems(*menu, top.items);
        // The menus always show the selected unit's lock holder and presets.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    }
}

void COperatorMainWindow::UpdateMenu()
{
    const std::vector<MenuItem> bar = MainMenuBar(CurrentMenuFacts());
    const QList<QAction*> tops = m_menuBar->actions();
    // Entry i of the fresh list refills top menu i, so MainMenuBar has to give the same tops in
    // the same order for all facts. The loop ends at the shorter of the two.
    for (std::size_t i = 0; i < bar.size() && i < static_cast<std::size_t>(tops.size()); ++i) {
        if (QMenu* const menu = tops[static_cast<qsizetype>(i)]->menu()) {
            // Only the items are replaced; the QMenu itself is the one about to open and must
            // survive.
            ClearMenuItems(*menu);
            AddItems(*menu, bar[i].items);
        }
    }
}

MenuFacts COperatorMainWindow::CurrentMenuFacts()
{
    MenuFacts facts = MenuFactsOfUnit(GetQx4());
    // True only when the database exists and its settings name one to use; the pointer test covers
    // a start without settings.
    facts.callerDatabaseConfigured = m_database != nullptr && m_database->IsConfigured();
    // A preset item selects the name it showed, whatever the unit's list is by the time it is chosen.
    PresetsMenu(facts, &m_presetNames);
    return facts;
}

void COperatorMainWindow::AddItems(QMenu& menu, const std::vector<MenuItem>& items)
{
    AddMenuItems(menu, items, [this](int id) { OnCommand(static_cast<std::uint32_t>(id)); });
}

void COperatorMainWindow::OnCommand(std::uint32_t id, std::intptr_t param)
{
    // These ids are handled before any routing, so what the router says about them does not
    // matter.
    switch (id) {
    case kSelectionChanged:
        OnSelectionChanged();
        return;
    case maincmd::kCallerDbNotification:
        HandleCallerDbNotifications();
        return;
    case maincmd::kRefreshAllTiles:
        m_overview->RefreshAllLines();
        return;
    case maincmd::kTileContextMenu:
        ShowTileContextMenu();
        return;
    case maincmd::kMessageHistory:
        if (CKplBase* const unit = GetUnit())
            unit->GetMessageHistory().ShowHistoryWindow();
        else
            Notify(NoUnitSelectedText());
        return;
    default:
        break;
    }
    switch (RouteMainWindowCommand(static_cast<int>(id))) {
    case CommandRoute::Exit:
        // Posted, as WM_CLOSE is: the menu closes first.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    case CommandRoute::About:
        ShowAbout();
        return;
    case CommandRoute::UnitTools:
        if (CKplBase* const unit = GetUnit())
            RunUnitToolCommand(static_cast<int>(id), *unit, Handle());
        else
            Notify(NoUnitSelectedText());
        return;
    case CommandRoute::SystemPanel:
        ShowSystemPanel();
        return;
    case CommandRoute::FirmwareDownload:
        OpenFirmwareDownload();
        return;
    case CommandRoute::SystemMonitor:
        ShowSystemMonitor();
        return;
    case CommandRoute::ControlInterface:
        RunControlInterface();
        return;
    case CommandRoute::LocalSettings:
        RunLocalSettings();
        return;
    // The last calls are part of the side bar, so the command shows that and needs no selected
    // unit.
    case CommandRoute::LastCalls:
        m_panels->ShowSideBar();
        return;
    case CommandRoute::HoldSignal:
        RunHoldSignal();
        return;
    case CommandRoute::Configuration:
        if (CKplBase* const unit = GetUnit())
            RunConfigurationCommand(static_cast<int>(id), *unit, this, Handle(), m_presetNames);
        else
            Notify(NoUnitSelectedText());
        return;
    case CommandRoute::UnitWindow:
        // A menu item the operator chose needs the selected unit.
        if (GetUnit() == nullptr && id != maincmd::kUnitReceived && id != maincmd::kUnitChanged) {
            Notify(NoUnitSelectedText());
            return;
        }
        // Without a selected unit only the two unit notices get this far; they are not chosen by
        // the operator, so they raise no message.
        CKplBaseDialog::OnCommand(id, param);
        return;
    // Swallowed on purpose: the base does not see these ids.
    case CommandRoute::Nothing:
        return;
    // The first switch has already returned for its own ids; whatever else gets one of these
    // routes is left to the base.
    case CommandRoute::RefreshAllTiles:
    case CommandRoute::TileContextMenu:
    case CommandRoute::CallerDbNotification:
    case CommandRoute::Unknown:
        CKplBaseDialog::OnCommand(id, param);
        return;
    }
}

void COperatorMainWindow::HandleCallerDbNotifications()
{
    if (m_database == nullptr)
        return;
    // Lives just for this call. The free function needs its leading colons, because the member of
    // the same name hides it here.
    CallerDbTarget target(*this);
    ::HandleCallerDbNotifications(*m_database, target);
}

void COperatorMainWindow::AttachCallerDatabase()
{
    if (!m_callerDb || GetGuiServices().settings == nullptr)
        return;
    // Lines that no longer may use it let go before it stops.
    m_callerDb->Apply(*GetGuiServices().settings, Handle());
    // Asked for after Apply, since the new settings decide what the lines may use.
    HandToLines(m_callerDb->ForLines());
}

void COperatorMainWindow::HandToLines(LineCallerDatabase* database)
{
    // Also called with null, from the destructor, to make the lines let go. A tile without a unit
    // still gets the listener, so a unit it receives later has one.
    for (CVavezevuSystemDlg* const tile : m_overview->Tiles()) {
        if (CKplBase* const unit = tile->GetUnit())
            unit->GetLines().SetDatabase(database);
        // A written call record reloads the last calls.
        tile->SetCallHistoryListener([this](bool otherStation) {
            // Tested at each call, not when the listener is set, because the last calls window may
            // come later or already be gone.
            if (m_lastCalls)
                m_lastCalls->Reload(otherStation);
        });
    }
}

void COperatorMainWindow::RunControlInterface()
{
    ControlInterfaceDialogServices services;
    services.settings = GetGuiServices().settings;
    services.linkOpen = [this](int slot) {
        return IsSlotLinkOpen(slot);
    };
    services.runFileDialog = [](QFileDialog& fileDialog) {
        return RunPcFileDialog(fileDialog);
    };
    CMultiControlPortConfig dialog(std::move(services), this);
    // Settings shared by all users are changed by an administrator only.
    dialog.readOnly =
        GetGuiServices().settings != nullptr && GetGuiServices().settings->mode == 1 && !IsUserAdministrator();
    // Cancel, or OK with no slot changed, leaves the links alone.
    if (dialog.DoModal() == IDOK && !dialog.ChangedSlots().empty()) {
        // Only the changed slots' links close and open anew; the other units stay online.
        RelayoutChangedSlots(dialog.ChangedSlots());
        // Told after the relayout, so the listener finds the tiles already renewed.
        if (m_controlInterfaceChanged)
            m_controlInterfaceChanged(dialog.ChangedSlots());
    }
    PlacePanels();
}

void COperatorMainWindow::RunLocalSettings()
{
    const LocalSettingsResult result = RunLocalSettingsCommand(this, GetGuiServices(), LocalSettingsPages());
    // A cancelled sheet stored nothing: the quick dials and the caller database stay as they are.
    if (result.accepted) {
        m_panels->ReloadQuickDials();
        // Before RelayoutTiles, which hands the database to the new tiles' lines and must find the
        // new settings applied.
        AttachCallerDatabase();
    }
    // False after Cancel too, so the tab labels are then read again, which changes no link.
    if (result.layoutChanged)
        RelayoutTiles();
    else
        m_overview->RelabelTabs(); // a page label alone reconnects nothing
}

void COperatorMainWindow::PlacePanels()
{
    // Resize events can arrive before the panels exist. The menu height is the same size hint that
    // placed the overview in OnInitDialog, so both start at the same edge.
    if (m_panels && m_menuBar != nullptr)
        m_panels->Place(m_menuBar->sizeHint().height());
}

void COperatorMainWindow::RunHoldSignal()
{
    // Needs a CQx4, not just a selected unit; with another kind of unit the operator gets the same
    // message as with none.
    CQx4* const unit = GetQx4();
    if (unit == nullptr) {
        Notify(NoUnitSelectedText());
        return;
    }
    m_panels->RunHoldSignal(*unit);
}

void COperatorMainWindow::ShowTileContextMenu()
{
    QMenu menu(this);
    // Taking the facts also refreshes m_presetNames, so a preset chosen from this menu matches the
    // names it shows.
    AddItems(menu, TileContextMenu(CurrentMenuFacts()));
    menu.exec(QCursor::pos());
}

void COperatorMainWindow::Notify(const std::string& text)
{
    // A handler given to the constructor takes the texts in place of the message box.
    if (m_notify)
        m_notify(text);
    else
        ShowPlainMessageBox(text);
}

void COperatorMainWindow::ShowAbout()
{
    RunAboutBox(GetGuiServices(), GetQx4());
}

void COperatorMainWindow::OnTimer(std::uint32_t id)
{
    if (id == kTestCallTimerId) {
        if (CQx4* const qx4 = GetQx4()) {
            // On each tick every line is either dialled or dropped, depending on whether it is
            // free and on the rule in TestCallStepForLine.
            for (int line = 0; line < CVavezevuSystemDlg::kLineCount; ++line) {
                const TestCallStep step = TestCallStepForLine(line, qx4->GetLines().GetLine(line).IsLineFree());
                if (step.dial)
                    qx4->Dial(line, 0, 0, step.number, 0, false); // to HOLD
                else
                    qx4->DropLine(line, -1);
            }
        }
    }
    CKplBaseDialog::OnTimer(id);
}

void COperatorMainWindow::OnOK()
{
    // Enter never closes the main window.
    if (OkEndsMainWindow())
        CKplBaseDialog::OnOK();
}

void COperatorMainWindow::OnCancel()
{
    // Escape ends it only on the way out of a close.
    if (CancelEndsMainWindow(m_closing, IsCloseLocked()))
        CKplBaseDialog::OnCancel();
}

int COperatorMainWindow::AskNightService(const std::string& question)
{
    // A stored answer function replaces the box, so the question can be settled without an
    // operator.
    if (m_answer)
        return m_answer(question);
    UnitMessage message;
    message.text = question;
    message.caption = std::string(kProductTitle);
    message.boxType = kYesNoQuestion;
    message.parent = Handle();
    if (CKplBase* const unit = GetUnit())
        return unit->GetMessageHistory().ShowMessage(message);
    // No unit means no message history to show the box through; 0 tells the caller that no button
    // was pressed.
    return 0;
}

void COperatorMainWindow::closeEvent(QCloseEvent* event)
{
    CQx4* const qx4 = GetQx4();
    const bool nightService = qx4 != nullptr && AreOwnLinesLocked(qx4->GetStationFacts());
    // Stays 0 when nothing was asked; CloseGoesOn gets the night service flag as well and can tell
    // this from a real answer.
    int answer = 0;
    if (nightService) {
        const std::string text =
            CurrentResourceLibrary().String(kNightServiceStringId).value_or("Night Service is active.");
        answer = AskNightService(NightServiceQuestion(text));
    }
    // Refusing comes before anything is saved or marked, so the window goes on as if no close had
    // been tried.
    if (!CloseGoesOn(nightService, answer)) {
        event->ignore();
        return;
    }
    // Settings a refused save left in memory end with the program: the operator hears so.
    if (const CProfileStorage* const settings = GetGuiServices().settings) {
        if (const std::string unsaved = UnsavedSettingsWarning(*settings); !unsaved.empty())
            Notify(unsaved);
    }
    // The same two names are used to read the position back in OnInitDialog; a change here must be
    // made there too.
    platform::Registry registry(kCompanyFolderName, kApplicationName);
    SaveMainWindowPosition(registry, pos());
    // Set before the base handles the close: OnCancel lets the window end by this flag, and move
    // and resize events stop touching the overview.
    m_closing = true;
    CKplBaseDialog::closeEvent(event);
}

void COperatorMainWindow::showEvent(QShowEvent* event)
{
    CKplBaseDialog::showEvent(event);
    if (m_overview)
        m_overview->ShowPageTiles(true);
}

void COperatorMainWindow::moveEvent(QMoveEvent* event)
{
    CKplBaseDialog::moveEvent(event);
    // Moves can come before the overview is created, and again while the window closes; both are
    // skipped.
    if (m_overview && !m_closing)
        m_overview->CentreErrorInfos();
}

void COperatorMainWindow::resizeEvent(QResizeEvent* event)
{
    CKplBaseDialog::resizeEvent(event);
    if (m_overview && !m_closing) {
        m_overview->CentreErrorInfos();
        PlacePanels();
    }
}

void RunMainWindow(const GuiServices& services, const UnitServices& units)
{
    // A local, so the window and its units are destroyed before this function returns and while
    // the caller's services still exist.
    COperatorMainWindow window(services, units);
    if (AutoCloseDelayMs()) {
        // Unattended runs learn here that start-up is over and the window is up.
        QTimer::singleShot(0, &window, [] {
            // Runs once the event loop has started. The flush is needed because stdout is buffered
            // when it goes to a pipe, and a waiting script would not see the line until exit.
            std::puts("main window open");
            std::fflush(stdout);
        });
        ScheduleAutoClose(window);
    }
    // Comes last, since the timers set above fire only while its event loop runs.
    RunAsMainWindow(window);
}
