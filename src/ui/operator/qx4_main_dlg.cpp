// The single-unit main window: placement, panels, command bar, unit changes.
#include "ui/operator/qx4_main_dlg.h"

#include "app/profile_storage.h"
#include "app/settings_paths.h"
#include "app/ui/dialog_ids.h"
#include "app/ui/kept_file_question.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/window_placement.h"
#include "app/unsaved_settings.h"
#include "app/user_rights.h"
#include "callerdb/caller_db_attach.h"
#include "callerdb/database_holder.h"
#include "platform/folders.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/font_folder.h"
#include "registers/qx4_info_base.h"
#include "service/ui/system_monitor_dlg.h"
#include "service/ui/system_panel_dlg.h"
#include "ui/operator/dtmf_pad.h"
#include "ui/operator/dtmf_settings_dlg.h"
#include "ui/operator/ember_dial_info_dlg.h"
#include "ui/operator/global_commands_dlg.h"
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/line_dlg.h"
#include "ui/operator/main_window_title.h"
#include "ui/operator/operator_look.h"
#include "ui/operator/side_bar_dlg.h"
#include "ui/operator/side_bar_making.h"
#include "ui/operator/streaming_window_entry.h"
#include "unit/file_system_info.h"
#include "unit/line_call_state.h"
#include "unit/own_station.h"
#include "unit/qx4.h"
#include "unit/ttl_processing_container.h"
#include "unit/unit_file_names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <initializer_list>

namespace {

// The three colour bytes are equal, so the byte order of a COLORREF makes no difference to this
// value.
constexpr platform::gui::COLORREF kPanelColour = 0x2D2D2D;
// PlacePanels uses this template for every layout mode but 1, which takes the small one below.
constexpr unsigned kLinePanelTemplate = 330;
constexpr unsigned kSmallLinePanelTemplate = 920;
// Posted by OnUnitChanged when the program was started with "sysconfonly".
constexpr std::uint32_t kSystemConfigCommand = 40002;
constexpr int kRingingDisplayState = 3;

// The length is passed along, so a zero byte inside the text does not cut it short. The bytes are
// read as UTF-8.
QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Only members are set here. The status window, the pad, the bar and the panels are built in
// OnInitDialog, which is why the methods below test for null pointers and missing handles.
CQX4MainDlg::CQX4MainDlg(const GuiServices& gui, unsigned templateId, QWidget* parent)
    : CKplBaseDialog(templateId, parent, gui),
      m_status(nullptr),
      m_registry(kCompanyFolderName, kApplicationName),
      m_settingsSaver(gui.settings, KeptFileQuestionBox(this))
{
    // The window takes the size of its layout mode, not the template's.
    m_rescaleForDpi = false;
}

// The explicit order matters because members are destroyed in reverse order of declaration: left
// to that, m_pad and m_status would go before m_bar and m_panels, which still hold pointers to
// them.
CQX4MainDlg::~CQX4MainDlg()
{
    // The panels and the bar use the pad and the status window: they go first.
    for (auto& panel : m_panels)
        panel.reset();
    m_bar.reset();
    ReleaseStreamingWindow();
    // The side bar was made with a plain pointer to the last-calls pane, so it goes before the
    // pane.
    m_sideBar.reset();
    m_lastCalls.reset();
    m_pad.reset();
}

// Lines count from 0: 5 is the last panel, while -1 and 6 give null. A valid line also gives null
// until PlacePanels has made the panels, which it does not do without a unit.
CLineDlg* CQX4MainDlg::Panel(int line) const
{
    return line >= 0 && line < kLineCount ? m_panels[static_cast<std::size_t>(line)].get() : nullptr;
}

int CQX4MainDlg::LeftColumnWidth() const
{
    // The template's left column holds nothing of this window: starting the bar
    // and the panels beside it with the whole client width would push their
    // right part out of the window, so they take the whole width from x = 0.
    return 0;
}

CQX4MainDlg::Screens CQX4MainDlg::ScreensAt(QPoint point) const
{
    if (m_screens)
        return m_screens(point);
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Null when the point lies on no screen, for example a remembered position on a monitor that
    // is no longer connected. The primary screen then stands in.
    const QScreen* nearest = QGuiApplication::screenAt(point);
    if (nearest == nullptr)
        nearest = primary;
    // Without any screen a 1024 x 768 area at the origin keeps the layout arithmetic going.
    if (primary == nullptr)
        return {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
    // The work area leaves out task bars and docks, while the primary screen is given in full.
    return {nearest->availableGeometry(), primary->geometry()};
}

// The order of the steps matters: the position is known before Place(true), which picks the
// monitor from it, and the status window and the pad exist before Place builds the bar and the
// panels that receive them.
bool CQX4MainDlg::OnInitDialog()
{
    // The line panels draw their symbols in this face; a program without the file draws letters.
    platform::gui::AddPrivateFontWhenMissing("FontAwesome",
                                             (platform::ProgramFolder() / "FontAwesome-Webfont.ttf").string());
    CKplBaseDialog::OnInitDialog();
    CProfileStorage* const settings = GetGuiServices().settings;
    CQx4* const unit = GetQx4();
    // The stored DTMF mode is put on the unit before any panel exists, so the panels are first
    // drawn with it.
    if (unit != nullptr && settings != nullptr)
        unit->ResetAllLineStates(settings->GetInt("DTMF", "Mode", 0));
    if (settings != nullptr) {
        // Without a stored position the window starts at the top left of the work area around the
        // origin.
        if (const std::optional<QPoint> stored = StoredWindowPosition(*settings, m_registry))
            m_position = *stored;
        else
            m_position = ScreensAt(QPoint()).workArea.topLeft();
    }
    // The status window lies over the panels, where the template puts it.
    m_status.SetUnit(unit);
    // The status window is a member and a Qt child at once. That works because members are
    // destroyed before the QWidget base, so it has already left the child list when the base
    // deletes its remaining children.
    m_status.Create(CQx4ErrorInfoDlg::kTemplateId, this);
    // Dropping the window flags embeds it in this window instead of leaving it a top-level one. Qt
    // hides a widget whose flags change. Here that is harmless, as the window stays hidden until
    // UpdateInfo shows it.
    if (m_status.isWindow())
        m_status.setWindowFlags(Qt::Widget);
    // The pad object is made even without a unit, but its window only with one.
    m_pad = std::make_unique<CDtmfPad>(this, GetGuiServices());
    if (unit != nullptr)
        m_pad->CreateModeless(unit, this);
    Place(true);
    UpdateTitle();
    RefreshStatusAndBar();
    // A unit synchronised before the window came has no flag 3 left to link the database.
    if (unit != nullptr && unit->IsConnectedAndSynchronised())
        AttachCallerDatabase();
    return true;
}

void CQX4MainDlg::ApplyWindowLayout()
{
    Place(false);
}

// Sizes the window for the layout mode, rebuilds the bar and the panels at that size, then chooses
// the position. It runs at start and again after the local settings changed, so all it calls must
// stand being repeated.
void CQX4MainDlg::Place(bool initialising)
{
    CProfileStorage* const settings = GetGuiServices().settings;
    m_layoutMode = settings != nullptr ? settings->GetInt("GUI", "Resolution", kDefaultLayoutMode) : kDefaultLayoutMode;
    const QSize custom(settings != nullptr ? settings->GetInt("GUI", "CustomWidth", 1024) : 1024,
                       settings != nullptr ? settings->GetInt("GUI", "CustomHeight", 768) : 768);
    // At the start the window has no meaningful position yet, so the remembered one selects the
    // monitor; later the monitor it is on now counts.
    const Screens screens = ScreensAt(initialising ? m_position : pos());
    SingleUnitFrame frame;
    frame.border = 0; // the window manager draws the borders outside the client
    frame.caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect client = SingleUnitClientRect(m_layoutMode, custom, screens.workArea, screens.primary, frame);
    // Taken before the resize, as CentresAfterResize compares the old size with the new one.
    const QSize oldSize = size();
    m_clientSize = client.size();
    // While this is set, moveEvent leaves m_position alone, so the program's own moves do not
    // replace the position the operator chose.
    m_moving = true;
    resize(m_clientSize);
    // The bar comes before the panels because PlacePanels stacks them from the bar's lower edge.
    CreateCommandBar(m_clientSize.width());
    CreateSideBar();
    PlacePanels();

    const bool fixed = settings != nullptr && settings->GetInt("GUI", "FixedWndPos", 0) != 0;
    const QPoint workCentre = screens.workArea.center();
    // Half the size is taken off the centre: a window 1024 wide and 768 high centred on (960, 540)
    // goes to (448, 156).
    const auto centreOn = [this](QPoint centre) {
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    };
    if (settings != nullptr && settings->HasOption("sysconfonly")) {
        // Only the configuration sheet is wanted: the window stays out of sight.
        hide();
        move(workCentre);
    } else if (settings != nullptr && settings->HasOption("centerpt")) {
        // A "centerpt" value that cannot be parsed falls back to the centre of the work area.
        const std::optional<QPoint> centre = ParseCentrePoint(settings->GetOptionString("centerpt", ""));
        centreOn(centre.value_or(workCentre));
    } else if (m_layoutMode == kLayoutWorkArea) {
        move(client.topLeft());
    } else if (CentresAfterResize(oldSize, m_clientSize, initialising, fixed, m_layoutMode)) {
        centreOn(workCentre);
    } else {
        // Where the window was last moved to, or the fixed position the local settings gave.
        move(m_position);
    }
    m_moving = false;
    // From here on moves are taken as the operator's and remembered.
    m_placed = true;
    CentreStatusWindow();
}

// The coordinates are relative to this window's client area, as the status window is its child. A
// 400 x 200 status window in a 1024 x 768 client goes to (312, 284); one larger than the client
// gets a negative offset and sticks out evenly on both sides.
void CQX4MainDlg::CentreStatusWindow()
{
    // Over the panels, as after every move of the window.
    const QSize status = m_status.size();
    m_status.move((m_clientSize.width() - status.width()) / 2, (m_clientSize.height() - status.height()) / 2);
}

void CQX4MainDlg::CreateCommandBar(int clientWidth)
{
    // The old bar goes first; with the assignment alone, the new one would be built while the old
    // one was still a child of this window.
    m_bar.reset();
    m_bar = std::make_unique<CGlobalCommandsDlg>(this, GetGuiServices());
    // Everything the bar depends on is handed over before Create builds its window.
    m_bar->SetLayoutMode(m_layoutMode);
    m_bar->SetUnit(GetQx4());
    m_bar->SetStatusWindow(&m_status);
    m_bar->SetCallerDatabase(m_database);
    m_bar->SetOwnerWindow(this);
    // The window has no menu of its own: its commands are on the slide-in menu bar.
    if (!m_bar->Create(CommandBarTemplate(false, m_layoutMode, clientWidth), this))
        return;
    if (m_bar->isWindow())
        m_bar->setWindowFlags(Qt::Widget);
    const int x = LeftColumnWidth();
    m_bar->setGeometry(x, 0, std::max(0, clientWidth - x), m_bar->height());
    // Needed even for a visible parent, because changing the window flags above hid the bar.
    m_bar->show();
    m_bar->Layout(true);
}

// Without a unit all six lines are wanted; otherwise the station facts and the state of the
// synchronisation decide, so the answer can change as telegrams arrive.
StudioRange CQX4MainDlg::WantedLineRange() const
{
    CQx4* const unit = GetQx4();
    if (unit == nullptr)
        return {0, kLineCount};
    return SingleUnitLineRange(unit->IsSyncPhaseDone(-1), unit->GetStationFacts());
}

// Slots without a panel count as idle, so this also works before the first placement.
bool CQX4MainDlg::IsAPanelRunningHandler() const
{
    return std::any_of(m_panels.begin(), m_panels.end(),
                       [](const std::unique_ptr<CLineDlg>& panel) { return panel && panel->IsRunningHandler(); });
}

// Each panel calls this when one of its handlers has ended. If another panel is still busy,
// PlacePanels leaves the placement pending and the end of that handler queues it again.
void CQX4MainDlg::PlacePanelsWhenIdle()
{
    // Queued: the panel whose handler just ended is still on the stack.
    if (m_panelsPending)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Tested again because several calls may be queued, or the panels may have been
                // placed in the meantime; only the first then rebuilds them. With this window as
                // the context object, Qt drops the call if the window is gone.
                if (m_panelsPending)
                    PlacePanels();
            },
            Qt::QueuedConnection);
}

// Throws all six panels away and makes them again, since template and line range may both have
// changed. Pointers obtained from Panel() do not survive this call.
void CQX4MainDlg::PlacePanels()
{
    // A panel whose dialog, menu or database write is running stays until it
    // returned; the placement then follows.
    m_panelsPending = IsAPanelRunningHandler();
    if (m_panelsPending)
        return;
    CQx4* const unit = GetQx4();
    const StudioRange range = WantedLineRange();
    // Kept even when there is no unit, so RelayoutForStudio has something to compare with. A
    // deferred placement returns before this point and leaves the old range, so the difference is
    // noticed again at the next change.
    m_firstLine = range.firstLine;
    m_lineCount = range.lineCount;
    SetBackgroundColor(kPanelColour);
    if (unit == nullptr)
        return;
    const int x = LeftColumnWidth();
    const int top = m_bar ? m_bar->y() + m_bar->height() : 0;
    // Only layout mode 1 caps the panel height, in dialog units converted with the window's font;
    // the other modes pass 0.
    const int maxHeight = m_layoutMode == 1 ? platform::gui::BaseUnitsOf(font()).ToPixelsY(kSmallPanelMaxDlu) : 0;
    const std::vector<QRect> places = StackLinePanels(x, top, std::max(0, m_clientSize.width() - x),
                                                      m_clientSize.height() - top, m_lineCount, maxHeight);
    const unsigned templateId = m_layoutMode == 1 ? kSmallLinePanelTemplate : kLinePanelTemplate;
    for (int line = 0; line < kLineCount; ++line) {
        auto& panel = m_panels[static_cast<std::size_t>(line)];
        // Destroys the old panel before its successor is built, so that two panels for one line
        // never exist side by side.
        panel.reset();
        panel = std::make_unique<CLineDlg>(this, GetGuiServices());
        panel->SetHandlerDoneCallback([this] { PlacePanelsWhenIdle(); });
        const int shown = line - m_firstLine;
        if (shown >= 0 && shown < m_lineCount)
            panel->setGeometry(places[static_cast<std::size_t>(shown)]);
        // A panel that could not be assigned stays in its slot, which is why the refresh methods
        // ask for HasHandle and not just for a non-null pointer.
        if (!panel->Assign(unit, line, m_layoutMode, m_pad.get(), templateId))
            continue;
        if (shown >= 0 && shown < m_lineCount) {
            // Set a second time so that the rectangle holds whatever size Assign left the panel
            // with.
            panel->setGeometry(places[static_cast<std::size_t>(shown)]);
            panel->show();
            panel->Refresh();
        } else {
            // Lines outside the range keep an assigned but hidden panel, which RefreshPanels still
            // brings up to date.
            panel->hide();
        }
    }
    // New child widgets are stacked above older ones, so the rebuilt panels would otherwise cover
    // the status window.
    m_status.raise();
}

// Rebuilding is costly and discards the panels, so it happens only when the range differs from the
// one last placed.
void CQX4MainDlg::RelayoutForStudio()
{
    const StudioRange range = WantedLineRange();
    if (range.firstLine == m_firstLine && range.lineCount == m_lineCount)
        return;
    PlacePanels();
}

void CQX4MainDlg::RefreshPanels()
{
    for (auto& panel : m_panels) {
        if (panel && panel->HasHandle())
            panel->Refresh();
    }
}

// Unlike RefreshPanels, this skips hidden panels: meters nobody sees need no drawing.
void CQX4MainDlg::RefreshLevels()
{
    for (auto& panel : m_panels) {
        if (panel && panel->HasHandle() && panel->isVisible())
            panel->RefreshLevels();
    }
}

// Looks only at the lines of this station, so a call ringing elsewhere does not pull the window
// forward.
void CQX4MainDlg::BringUpOnRingingLine()
{
    CQx4* const unit = GetQx4();
    if (unit == nullptr)
        return;
    const std::uint32_t own = GetOwnLineMask(unit->GetStationFacts(), true);
    bool ringing = false;
    for (int line = 0; line < kLineCount; ++line) {
        if (((own >> line) & 1u) != 0 && unit->GetLines().GetLine(line).GetDisplayState() == kRingingDisplayState)
            ringing = true;
    }
    if (!ringing)
        return;
    if (isMinimized()) {
        showNormal();
        QApplication::alert(this);
    } else if (!isActiveWindow()) {
        // A window already in front keeps the focus where the operator has it.
        raise();
        activateWindow();
        QApplication::alert(this);
    }
}

// When no title is returned, the present one stays.
void CQX4MainDlg::UpdateTitle()
{
    if (const std::optional<std::string> title = MainWindowTitleOfUnit(GetUnit(), GetGuiServices().settings))
        setWindowTitle(ToQString(*title));
}

// The status window is updated first, since the bar is refreshed according to its result.
void CQX4MainDlg::RefreshStatusAndBar()
{
    if (GetQx4() == nullptr || !m_status.HasHandle())
        return;
    const bool before = m_status.IsInformationPending();
    m_status.UpdateInfo(true);
    // The second test catches a bar that disagrees with an unchanged status. After Place has made
    // a new bar, the pending state may be true before and after the update while the alarm cell is
    // still hidden; comparing old with new alone would miss that.
    const bool alarmShown = m_bar && m_bar->Grid().IsCellVisible("BtnAlarmInfo");
    if (m_bar && (before != m_status.IsInformationPending() || alarmShown != m_status.IsInformationPending()))
        m_bar->Refresh();
}

void CQX4MainDlg::OnTelegramsQueued()
{
    if (DrainTelegramsAndTakeLevels())
        RefreshLevels();
}

// Works through the unit's update flags, several of which lead to more than one step. The base
// class is called at the end, after every test here has read the flags.
void CQX4MainDlg::OnUnitChanged()
{
    CKplBase* const unit = GetUnit();
    CProfileStorage* const settings = GetGuiServices().settings;
    if (unit == nullptr) {
        CKplBaseDialog::OnUnitChanged();
        return;
    }
    const auto any = [unit](std::initializer_list<int> flags) {
        return std::any_of(flags.begin(), flags.end(), [unit](int n) { return unit->GetUpdateObject().IsFlagSet(n); });
    };
    // Comes first because it passes the streaming window's flags 53 to 56 on to the unit, where
    // the tests below look for them.
    TakeStreamingFlags();
    // The line range is settled before the refresh, so that RefreshPanels works on the panels that
    // remain.
    if (any({34}))
        RelayoutForStudio();
    if (any({34, 33, 26, 62, 61})) {
        RefreshPanels();
        if (settings != nullptr && settings->GetInt("GUI", "MaximizeWndOnIncomingCall", 0) != 0)
            BringUpOnRingingLine();
    } else if (any({60, 2})) {
        // A key the caller pressed: the panels' DTMF fields, without taking the focus.
        RefreshPanels();
    }
    if (any({kFlagLevels}))
        RefreshLevels();
    if (m_bar && any({34, 26, 53, 54, 55}))
        m_bar->Refresh();
    // One of three things follows flag 3: a preset from the command line is loaded, the
    // configuration sheet is opened alone, or the caller database is linked. When a preset was
    // sent, the other two are left for a later flag 3.
    if (any({3}) && settings != nullptr) {
        bool presetLoaded = false;
        if (settings->HasOption("loadpreset")) {
            const std::string name = settings->GetOptionString("loadpreset", "");
            // Removed before the file is looked up, so the preset is tried once, even if drive A
            // does not hold it.
            settings->RemoveOption("loadpreset");
            const CDriveSection* drive = unit->GetFileSystemInfo().FindDrive(u'A');
            if (!name.empty() && drive != nullptr && drive->FindFile(name, "CFG") != nullptr) {
                unit->SendLoadPreset(MakeUnitFileName("A", name, "CFG"), false, false);
                presetLoaded = true;
            }
        }
        if (!presetLoaded && settings->HasOption("sysconfonly")) {
            settings->RemoveOption("sysconfonly");
            // Tells StorePosition not to remember the place of a window that was kept out of
            // sight.
            settings->SetOption("exitaftersysconf", "");
            hide();
            Handle().PostCommand(kSystemConfigCommand);
        } else if (!presetLoaded) {
            AttachCallerDatabase();
        }
    }
    if (any({45}) && unit->IsConnectedAndSynchronised())
        AttachCallerDatabase();
    // 5: a new file listing may no longer hold the preset the title names.
    if (any({34, 33, 3, 5}))
        UpdateTitle();
    if (any({34, 33, 19, 26, 22, 23, 21, 24, 1, 2}))
        RefreshStatusAndBar();
    if (m_systemMonitor)
        m_systemMonitor->RefreshValues();
    if (any({61, 1, 2}))
        UpdateDynamicPreTalk();
    if (any({15, 34, 33, 62, 61}))
        UpdateStreaming();
    RefreshRecordings(any({53, 56}), any({57, 54, 55}));
    // With both flags set, one reload with followUp true is enough.
    if (any({kFlagCallHistoryWritten}))
        ReloadLastCalls(true);
    else if (any({kFlagCallHistoryStored}))
        ReloadLastCalls(false);
    RefreshGpioOutputs(any({47}), any({53, 54, 55}));
    if (any({kFlagUnitTexts}))
        RefreshEmberDialInfo();
    CKplBaseDialog::OnUnitChanged();
}

// Commands pass through three stages: this switch, then the ones shared with the tile overview's
// window, and last the base class.
void CQX4MainDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kCallerDbNotifyCommand:
        HandleCallerDbNotices();
        return;
    // The status window's button sends this command as well, to end Night Service. It does nothing
    // unless this station's own lines are locked, and it releases no others.
    case kUnlockAllCommand:
        if (CQx4* const unit = GetQx4(); unit != nullptr && AreOwnLinesLocked(unit->GetStationFacts()))
            unit->SetLineLocks(GetOwnLineMask(unit->GetStationFacts(), true), false, 0, 0);
        return;
    case kDtmfSettingsCommand:
        RunDtmfSettings();
        return;
    case kShowRecordingsCommand:
        ShowSideBar(sidebar::kPaneRecordings);
        return;
    case kShowListsCommand:
        ShowSideBar(0);
        return;
    case kShowLastCallsCommand:
        ShowSideBar(sidebar::kPaneLastCalls);
        return;
    case kSystemMonitorCommand:
        if (CKplBase* const unit = GetUnit())
            CSystemMonitorDlg2::OpenFor(m_systemMonitor, *unit, this);
        return;
    default:
        if (!OnSharedCommand(id))
            CKplBaseDialog::OnCommand(id, param);
    }
}

// Needs a unit and a successful administrator login; otherwise no dialog appears.
void CQX4MainDlg::RunDtmfSettings()
{
    CQx4* const unit = GetQx4();
    CProfileStorage* const settings = GetGuiServices().settings;
    if (unit == nullptr || !unit->CheckAdminLogin(false, Handle()))
        return;
    CDtmfSettingsDlg dialog(this);
    dialog.m_mode = unit->GetLineKeyState(0).GetStateCode();
    dialog.m_useDtmf = dialog.m_mode != 0 ? 1 : 0;
    // Settings shared by all users are changed by administrators only.
    dialog.m_readOnly = settings != nullptr && settings->mode == 1 && !IsUserAdministrator();
    // The modal dialog runs its own event loop, in which this window may be destroyed or lose its
    // unit. The pointer turns null in the first case, so it is tested before any member is used.
    const QPointer<CQX4MainDlg> alive(this);
    if (dialog.DoModal() != IDOK || !alive || GetQx4() == nullptr)
        return;
    // The mode takes effect on the unit even without settings storage; it is then just not saved.
    unit->ResetAllLineStates(dialog.m_mode);
    if (settings != nullptr) {
        settings->SetInt("DTMF", "Mode", dialog.m_mode);
        m_settingsSaver.Save();
    }
    if (m_bar)
        m_bar->Refresh();
}

// Place calls this on every placement, so an existing bar is kept. If MakeSideBar returned null,
// the next call tries again.
void CQX4MainDlg::CreateSideBar()
{
    if (m_sideBar)
        return;
    // With a caller database the bar offers the calls it recorded.
    if (m_database != nullptr)
        m_lastCalls = MakeLastCallsPane(*this, GetGuiServices(), m_database->GetFirstDatabase());
    // The bar receives a plain pointer to the pane, null without a caller database, so the pane
    // must be made before it and outlive it.
    m_sideBar = MakeSideBar(GetGuiServices(), m_registry, m_lastCalls.get(), [this] { ReloadLastCalls(false); });
}

void CQX4MainDlg::ReloadLastCalls(bool followUp)
{
    if (!m_lastCalls)
        return;
    // Done before every reload, so that the pane does not query a database the holder has since
    // replaced.
    HandDatabaseToLastCalls();
    m_lastCalls->Reload(followUp);
}

void CQX4MainDlg::ShowSideBar(int pane)
{
    CreateSideBar();
    if (!m_sideBar)
        return;
    // Where it was last put, but within a monitor.
    m_sideBar->ShowPaneOnTop(pane, false);
    EnsureWindowOnMonitor(*m_sideBar);
}

void CQX4MainDlg::moveEvent(QMoveEvent* event)
{
    CKplBaseDialog::moveEvent(event);
    // Three kinds of move are ignored: those made by Place, those of a minimised window, whose
    // coordinates may lie off the screen, and those before the first placement.
    if (!m_moving && !isMinimized() && m_placed)
        m_position = pos();
    CentreEmberDialInfo();
}

// The two parameters are independent: outputsChanged matters only on the master client,
// recordingChanged on every PC. Containers the unit does not have are skipped.
void CQX4MainDlg::RefreshGpioOutputs(bool outputsChanged, bool recordingChanged)
{
    CQx4* const unit = GetQx4();
    if (unit == nullptr)
        return;
    // The master client drives the GPIO outputs; every PC its own recording outputs.
    const bool master = outputsChanged && IsMasterClient(unit->GetStationFacts());
    for (CTtlProcessingContainer* container :
         {unit->GetTtlContainer(), unit->GetDhdContainer(), unit->GetEmberContainer()}) {
        if (container == nullptr)
            continue;
        if (master)
            container->RefreshOutputs(*unit);
        if (recordingChanged)
            container->UpdateRecordingOutputs(*unit, unit->GetOwnStation());
    }
}

void CQX4MainDlg::RefreshEmberDialInfo()
{
    CQx4InfoBase* const info = GetQx4() != nullptr ? GetQx4()->GetQx4InfoBase() : nullptr;
    if (info == nullptr)
        return;
    std::vector<std::string> requests;
    for (const auto& entry : info->texts30)
        requests.push_back(entry.GetValue());
    // All texts are collected first, and the first dial request among them wins. An empty result
    // means none is left, so the pop-up is hidden but kept for the next request.
    const std::string text = FirstEmberDialRequest(requests);
    if (text.empty()) {
        if (m_emberDialInfo)
            m_emberDialInfo->Hide();
        return;
    }
    if (!m_emberDialInfo) {
        m_emberDialInfo = std::make_unique<CEmberPDialInfoDlg>(this);
        if (!m_emberDialInfo->Create(CEmberPDialInfoDlg::kTemplateId, this)) {
            // A pop-up whose window could not be built is dropped, so the next request tries again
            // and EmberDialInfo() does not return an unusable one.
            m_emberDialInfo.reset();
            return;
        }
    }
    const GuiServices& gui = GetGuiServices();
    m_emberDialInfo->SetColours(AppColour(gui, 6), AppColour(gui, 3), AppColour(gui, 4));
    m_emberDialInfo->SetText(text);
    m_emberDialInfo->Show();
}

void CQX4MainDlg::CentreEmberDialInfo()
{
    // The visibility test keeps a mere move of the main window from reopening a pop-up that has
    // been hidden.
    if (m_emberDialInfo && m_emberDialInfo->isVisible() && isVisible())
        m_emberDialInfo->Show();
}

void CQX4MainDlg::StorePosition()
{
    CProfileStorage* const settings = GetGuiServices().settings;
    if (settings == nullptr || settings->HasOption("exitaftersysconf") ||
        settings->GetInt("GUI", "RememberLastWndPos", 0) == 0)
        return;
    WritePosition();
}

// Writes m_position and not pos(), so a window closed while minimised is remembered where it last
// stood normally.
void CQX4MainDlg::WritePosition()
{
    CProfileStorage* const settings = GetGuiServices().settings;
    if (settings == nullptr)
        return;
    const PositionKeys keys = RememberedPositionKeys(settings->instance);
    m_registry.WriteInt("GUI", keys.x, m_position.x());
    m_registry.WriteInt("GUI", keys.y, m_position.y());
}

// The warning comes first, while the window is still there to own the message box. The caller
// database is detached before the base class handles the event, so the lines let go of it while
// the unit is still attached to this window.
void CQX4MainDlg::closeEvent(QCloseEvent* event)
{
    // Settings a refused save left in memory end with the program: the operator hears so.
    if (const CProfileStorage* const settings = GetGuiServices().settings) {
        if (const std::string unsaved = UnsavedSettingsWarning(*settings); !unsaved.empty())
            RtfAppMessageBox(unsaved, MB_OK | MB_ICONEXCLAMATION, this);
    }
    StorePosition();
    DetachCallerDatabase();
    if (m_sideBar)
        m_sideBar->close();
    CKplBaseDialog::closeEvent(event);
}
