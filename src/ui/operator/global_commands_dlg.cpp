// The single-unit window's global command bar.
#include "ui/operator/global_commands_dlg.h"

#include "app/application.h"
#include "app/ui/current_resources.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "callerdb/caller_db_attach.h"
#include "callerdb/database.h"
#include "callerdb/database_holder.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "ui/operator/button_image_set.h"
#include "ui/operator/call_dlg.h"
#include "ui/operator/dial_dialog_setup.h"
#include "ui/operator/global_commands_rules.h"
#include "ui/operator/line_panel_display.h"
#include "ui/operator/mt2_menu_dlg.h"
#include "ui/operator/qx4_error_info_dlg.h"
#include "unit/line_call_state.h"
#include "unit/own_station.h"
#include "unit/qx4.h"
#include "unit/tile_view.h"

#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>

namespace {

using platform::gui::COLORREF;

// Runs the command bar as one grid line of button cells whose look follows the unit. Layout builds
// the line and names its cells; Refresh then gathers the facts, has MakeGlobalCommandsView judge
// them and lets ApplyView write the result into the named cells. Clicks come back as command ids
// to OnCommand, which acts through m_unit or posts a command to the owner dialog. Until the owner
// has set a unit, Refresh and the line commands do nothing.
constexpr COLORREF kBarBackground = 0x2D2D2D; // application colour 3
constexpr COLORREF kColour4 = 0x3A3A3A;
constexpr COLORREF kText = 0xFFFFFF;       // application colour 6
constexpr COLORREF kActiveText = 0xFEFEFE; // the bright caption of an active button
constexpr COLORREF kButtonCaption = 0x1E1E1E;
constexpr const char* kFace = "Tahoma";
constexpr int kBackgroundBitmap = 10198;
constexpr int kSeparatorWidth = 6;
constexpr int kDesignButtonWidth = 108;
constexpr int kDesignButtonHeight = 33;
constexpr int kNightServiceStringId = 1002;
// Keeps the destination buttons clear of Cancel's id 2: they get 10 to 15, so Cancel less the base
// is -8 and reads as no choice.
constexpr int kDestinationButtonBase = 10;
constexpr unsigned kYesNo = 0x24;
constexpr int kIdYes = 6;
constexpr std::uint32_t kImagesActive = kTileImagesOnAir; // 4 / 8 / 5 / 10
constexpr std::uint32_t kImagesLocked = kTileImagesLock;  // 11 / 12 / 5 / 10
constexpr std::uint32_t kImagesNormal = kTileImagesCall;  // 0 / 1 / 5 / 10
// Entering or leaving this state makes ApplyView lay out the grid again; going between blank and
// shown does not.
constexpr int kGridStateHidden = 2;
constexpr unsigned kDialTemplateWithPhoneBook = 908;
constexpr int kGridStateBlank = 3;

int Px(int pixels)
{
    // A negative count would eat into the kSizeUnscaled offset, so it is raised to 0 first.
    return kSizeUnscaled + std::max(0, pixels);
}

// A bar cell's grid state from its look.
int CellState(int look, bool enabled)
{
    // The look comes first: a hidden or blank cell ignores the enabled flag.
    if (look == kBarCellHidden)
        return kGridStateHidden;
    if (look == kBarCellBlank)
        return kGridStateBlank;
    return enabled ? kCellActive : kCellInactive;
}

struct BarButton {
    const char* cell;
    const char* caption;
    std::uint32_t command;
    const char* separator; // the spacer after it; null: none
};

// The grid line from left to right, ALARM INFO last (its cell has no name of
// its own in the bar's look; it is called "BtnAlarmInfo" here).
constexpr BarButton kButtons[] = {
    {"BtnMenu", "MENU", CGlobalCommandsDlg::kMenuCommand, ""},
    {"BtnPhoneBook", "PHONE BOOK", CGlobalCommandsDlg::kDialCommand, "SepPhoneBook"},
    {"BtnDtmf", "Reset DTMF", CGlobalCommandsDlg::kResetDtmfCommand, "SepDtmf"},
    {"BtnRec", "Record", CGlobalCommandsDlg::kRecordCommand, nullptr},
    {"BtnPlay", "\xE2\x96\xB6", CGlobalCommandsDlg::kPlayCommand, "SepRecPlay"},
    {"BtnNightMode", "Night Service", CGlobalCommandsDlg::kNightServiceCommand, "SepNightMode"},
    {"BtnLockAll", "LOCK ALL", CGlobalCommandsDlg::kLockAllCommand, "SepLockAll"},
    {"BtnDropAll", "DROP ALL", CGlobalCommandsDlg::kDropAllCommand, "SepDropAll"},
    {"BtnShowList", "SHOW LISTS", CGlobalCommandsDlg::kShowListsCommand, "SepShowList"},
    {"BtnAlarmInfo", "ALARM INFO", CGlobalCommandsDlg::kAlarmInfoCommand, nullptr},
};

} // namespace

CGlobalCommandsDlg::CGlobalCommandsDlg(QWidget* parent, const GuiServices& gui)
    : CBDialog(kTemplateId, parent), m_gui(gui), m_grid(nullptr)
{
}

CGlobalCommandsDlg::~CGlobalCommandsDlg()
{
    // The body runs before the members are destroyed, so the grid lets go of its windows while
    // m_buttonImages still exists. Members go in reverse order, the image list before the grid.
    m_grid.RemoveAllWindows();
}

CBDialog* CGlobalCommandsDlg::Owner() const
{
    // Without a set owner the parent serves, but only if it is a CBDialog. The result can be null,
    // and callers must test it.
    if (m_owner != nullptr)
        return m_owner;
    return dynamic_cast<CBDialog*>(parentWidget());
}

bool CGlobalCommandsDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    // A result of 0 means no bitmap was set, and the plain bar colour takes its place.
    if (SetBackgroundBitmap(kBackgroundBitmap, true) == 0)
        SetBackgroundColor(kBarBackground);
    // The grid is a member and a Qt child at once. It is destroyed as a member first and then
    // leaves the parent's child list, so Qt does not delete it a second time.
    m_grid.setParent(this);
    m_grid.setObjectName(QStringLiteral("CommandGrid"));
    m_grid.SetDoubleBuffered(true);
    if (m_gui.blinkPhase != nullptr)
        m_grid.SetBlinkSource(m_gui.blinkPhase);
    m_grid.setGeometry(rect());
    m_grid.show();
    Layout(true);
    return true;
}

void CGlobalCommandsDlg::resizeEvent(QResizeEvent* event)
{
    CBDialog::resizeEvent(event);
    // A resize can arrive before the dialog has its handle; OnInitDialog does the first layout
    // later.
    if (!HasHandle())
        return;
    m_grid.setGeometry(rect());
    // Layout rebuilds every cell, so it runs only when the width differs from the one last laid
    // out.
    if (width() != m_laidOutWidth)
        Layout(true);
}

void CGlobalCommandsDlg::Layout(bool relayout)
{
    if (!HasHandle())
        return;
    m_laidOutWidth = width();
    // Every button is as wide as DROP ALL; ten buttons and their spacers share the width.
    const int buttonHeight = std::max(12, std::min(kDesignButtonHeight, height() - 4));
    const int spacers = 10 * kSeparatorWidth;
    // At a width of 660, (660 - 60) / 10 gives 60 pixels per button. From 1140 on the cap of 108
    // holds, and very narrow bars stop at 24.
    m_buttonWidth = std::max(24, std::min(kDesignButtonWidth, (width() - spacers) / 10));
    m_buttonImages = MakeButtonImageSet(m_buttonWidth, buttonHeight);

    // Layout runs again on each change of width, so the old content must go first or the lines,
    // names and fonts would pile up.
    m_grid.RemoveAllLines();
    m_grid.RemoveAllCellNames();
    m_grid.RemoveAllFonts();
    m_grid.RemoveAllImageLists();
    const int font = m_grid.AddFont(-11, 700, 0, kFace, false, false, 6);
    const int images = m_grid.AddImageList(m_buttonImages.get());
    m_grid.SetBackgroundColour(kBarBackground);
    m_grid.SetCellsTextColour(kText, false);

    const CColumnDescriber spacer(kTextCell, Px(kSeparatorWidth), "", font, 0, kCellActive, kColoursBackground,
                                  kBarBackground, kText, 0, 15);
    const CColumnDescriber rest(kTextCell, kWidthRest, "", font, 0, kCellActive, kColoursBackground, kBarBackground,
                                kText, 0, 15);
    std::vector<CColumnDescriber> cells;
    std::vector<std::pair<std::string, int>> names;
    cells.reserve(22);
    cells.push_back(spacer);
    for (const BarButton& b : kButtons) {
        // The size before the push is the index the new cell will get. The leading spacer takes
        // column 0, so BtnMenu is column 1 and BtnPhoneBook column 3.
        names.emplace_back(b.cell, static_cast<int>(cells.size()));
        cells.emplace_back(kImageButtonCell, Px(m_buttonWidth), b.caption, 1, images, -1, 0, 1, 5, 10,
                           kAlignFullWidthCentre, b.command, 0, kCellActive, kColoursText, kBarBackground,
                           kButtonCaption, 0, 15, nullptr);
        // Null means no spacer, and an empty string means a spacer without a name, as after MENU,
        // which ApplyView does not hide. A named spacer can be hidden together with its button.
        if (b.separator != nullptr) {
            if (*b.separator != '\0')
                names.emplace_back(b.separator, static_cast<int>(cells.size()));
            cells.push_back(spacer);
        }
    }
    cells.push_back(rest);
    // The addresses are taken only after the last push_back, since a growing vector would move the
    // cells and leave the pointers dangling.
    std::vector<const CColumnDescriber*> pointers;
    pointers.reserve(cells.size());
    for (const CColumnDescriber& c : cells)
        pointers.push_back(&c);
    // The button line in the middle of the bar's height.
    const int margin = std::max(0, (height() - buttonHeight) / 2);
    // A bar 41 pixels high with 33-pixel buttons gets a 4-pixel line on top. When the margin is 0
    // this line is left out.
    if (margin > 0)
        m_grid.AddLine(Px(margin), {&rest});
    // The margin line may or may not come first, so the cell names are bound to the returned line
    // index and not to a fixed one.
    const int line = m_grid.AddLine(static_cast<int>(pointers.size()), Px(buttonHeight), pointers);
    for (const auto& [name, column] : names)
        m_grid.SetCellName(name, line, column);
    m_grid.SetCellImageIndices("BtnAlarmInfo", kImagesActive, false);
    // A rebuilt line has lost its earlier states and captions; Refresh puts them back from the
    // unit.
    if (relayout) {
        m_grid.RecalcLayout(0, 0, 0, 0, 1);
        Refresh();
    }
    m_grid.update();
}

std::uint32_t CGlobalCommandsDlg::OwnLineMask() const
{
    // Bit n stands for line n. Without a unit the mask is 0, so no line counts as this station's
    // own.
    return m_unit != nullptr ? GetOwnLineMask(m_unit->GetStationFacts(), true) : 0;
}

bool CGlobalCommandsDlg::OwnLinesLocked() const
{
    return m_unit != nullptr && AreOwnLinesLocked(m_unit->GetStationFacts());
}

// Gives 0 or 1, which indexes nightMode and selects the block of six destinations. It uses m_unit
// unchecked, so callers must test the unit first.
int CGlobalCommandsDlg::NightServiceStudio() const
{
    // A studio-2 PC uses the second studio's Night Service unless the ranges overlap.
    const StationFacts facts = m_unit->GetStationFacts();
    // Masks 0x07 and 0x38 share no bit, so a studio-2 station gets 1. Masks 0x0F and 0x3C share
    // 0x0C, and the station stays with 0.
    const bool overlap = (StudioLineMask(facts.studio1) & StudioLineMask(facts.studio2)) != 0;
    return IsOwnClientInStudio2(facts) && !overlap ? 1 : 0;
}

void CGlobalCommandsDlg::Refresh()
{
    if (m_unit == nullptr || !HasHandle())
        return;
    CQx4ConfigBase* const config = m_unit->GetQx4ConfigBase();
    CQx4InfoBase* const info = m_unit->GetQx4InfoBase();
    GlobalCommandsInput in;
    in.automationStation = m_unit->GetOwnStation() == kStationAutomation;
    in.lockingDisabled = in.automationStation || (config != nullptr && config->userInterfaceOptions.GetFlag(2));
    const std::uint32_t marks = info != nullptr ? static_cast<std::uint32_t>(info->lineMarks.GetValue()) : 0;
    // The marks read above stay unchanged in this pass, so allSixMarked may still be true after
    // the write. MakeGlobalCommandsView disregards it while locking is disabled.
    if (in.lockingDisabled && (marks & 0x3Fu) != 0)
        m_unit->WriteInfoValue(false, marks & 0x3Fu); // marks are not allowed: cleared at once
    in.allSixMarked = (marks & 0x3Fu) == 0x3Fu;
    in.ownLinesLocked = OwnLinesLocked();
    // Without a configuration the two Night Service fields keep their initial values.
    if (config != nullptr) {
        const int studio = NightServiceStudio();
        in.nightServiceEnabled = config->nightMode.GetValue()[static_cast<std::size_t>(studio)] != 0;
        // The texts are stored two parts per studio: studio 0 reads part 0 and studio 1 reads part
        // 2.
        in.nightServiceText = config->nightServiceTexts.GetValue().GetPart(2 * studio);
    }
    in.statusHasMessage = m_status != nullptr && m_status->IsInformationPending();
    CDatabase* const database = m_database != nullptr ? m_database->GetFirstDatabase() : nullptr;
    in.hasDatabase = database != nullptr;
    in.databaseConnected = database != nullptr && database->IsOpen();
    // The phone book is offered while the caller database is configured active and made automatically.
    in.phoneBookEnabled = m_gui.settings != nullptr && IsPhoneBookOffered(ReadCallerDbConfig(*m_gui.settings));
    in.dtmfMode = m_unit->GetLineKeyState(0).GetStateCode();
    in.dtmfSupported = IsDtmfHardware(m_unit->GetBoardHardwareType());
    // Recording needs the streaming client, which this console does not have.
    in.recordingPossible = false;
    ApplyView(MakeGlobalCommandsView(in));
}

void CGlobalCommandsDlg::ApplyView(const GlobalCommandsView& view)
{
    // Collects size changes over all cells, so the grid is laid out at most once, at the end.
    bool changed = false;
    const auto setState = [&](const char* name, int state) {
        CColumnDescriber* cell = m_grid.FindCell(name);
        // An unknown name is passed over, and an unchanged state causes no repaint.
        if (cell == nullptr || cell->state == state)
            return;
        // Only a switch into or out of hidden counts as a size change; active, inactive and blank
        // need just a repaint.
        const bool sizeChanged = (cell->state == kGridStateHidden) != (state == kGridStateHidden);
        cell->state = state;
        changed = changed || sizeChanged;
        m_grid.update();
    };
    const auto pair = [&](const char* button, const char* separator, int look, bool enabled = true) {
        setState(button, CellState(look, enabled));
        // The spacer follows the button's look but not its enabled flag, so a greyed button keeps
        // an ordinary spacer.
        if (separator != nullptr)
            setState(separator, look == kBarCellHidden  ? kGridStateHidden
                                : look == kBarCellBlank ? kGridStateBlank
                                                        : kCellActive);
    };
    pair("BtnNightMode", "SepNightMode", view.nightService);
    pair("BtnAlarmInfo", nullptr, view.alarmInfo);
    pair("BtnPhoneBook", "SepPhoneBook", view.phoneBook, view.phoneBookEnabled);
    pair("BtnLockAll", "SepLockAll", view.lockAll);
    pair("BtnDropAll", "SepDropAll", view.dropAll);
    pair("BtnDtmf", "SepDtmf", view.dtmf);
    // Record and Play share one look and one spacer, which stands after Play; that is why Record
    // passes none.
    pair("BtnRec", nullptr, view.recordPlay, view.recordEnabled);
    pair("BtnPlay", "SepRecPlay", view.recordPlay);
    pair("BtnShowList", "SepShowList", view.showList);

    // Images and caption colour must change together: the locked images go with the bright
    // caption, the normal ones with the dark caption.
    m_grid.SetCellImageIndices("BtnLockAll", view.lockAllActive ? kImagesLocked : kImagesNormal);
    m_grid.SetCellColours("BtnLockAll", kColoursText, kBarBackground,
                          view.lockAllActive ? kActiveText : kButtonCaption);
    m_grid.SetCellImageIndices("BtnNightMode", view.nightServiceActive ? kImagesLocked : kImagesNormal);
    m_grid.SetCellColours("BtnNightMode", kColoursText, kBarBackground,
                          view.nightServiceActive ? kActiveText : kButtonCaption);
    m_grid.SetCellText("BtnNightMode", view.nightServiceText);
    m_grid.SetCellText("BtnRec", view.recordText);
    m_grid.SetCellImageIndices("BtnRec", view.recordActive ? kImagesActive : kImagesNormal);
    if (changed)
        m_grid.RecalcLayout(0, 0, 0, 0, 1);
}

void CGlobalCommandsDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kDropAllCommand:
        DropAll();
        return;
    case kLockAllCommand:
        LockAll();
        return;
    case kResetDtmfCommand:
        ResetDtmf();
        return;
    case kMenuCommand:
        RunMenuBar();
        return;
    case kAlarmInfoCommand:
        ToggleStatusWindow();
        return;
    case kNightServiceCommand:
        SwitchNightService();
        return;
    case kDialCommand:
        DialNewCall();
        return;
    case kShowListsCommand:
        // The lists belong to the owner, so the bar only passes the request on. With no owner
        // dialog the click has no effect.
        if (CBDialog* owner = Owner())
            owner->Handle().PostCommand(kShowListsOwnerCommand);
        return;
    case kPlayCommand:
        if (CBDialog* owner = Owner())
            owner->Handle().PostCommand(kShowRecordingsCommand);
        return;
    case kRecordCommand:
        return; // recording runs through the streaming client, which is not part of this console
    default:
        CBDialog::OnCommand(id, param);
    }
}

void CGlobalCommandsDlg::DropAll()
{
    if (m_unit == nullptr)
        return;
    // The message box runs its own event loop, in which the bar may be destroyed. This pointer
    // lives on the stack and turns null then, so it must be tested before any member is read.
    const QPointer<CGlobalCommandsDlg> alive(this);
    const int answer = RtfMessageBox("Do you really want to drop all lines?", std::string(kProductTitle), kYesNo, this,
                                     kErrorTextColour, kErrorBackColour);
    if (answer != kIdYes || !alive || m_unit == nullptr)
        return;
    const std::uint32_t mask = OwnLineMask();
    for (int line = 0; line < 6; ++line) {
        if ((mask >> line) & 1u)
            m_unit->DropLine(line, -1);
    }
}

void CGlobalCommandsDlg::LockAll()
{
    if (m_unit == nullptr)
        return;
    const CQx4InfoBase* info = m_unit->GetQx4InfoBase();
    const std::uint32_t marks = info != nullptr ? static_cast<std::uint32_t>(info->lineMarks.GetValue()) : 0;
    const std::uint32_t mask = OwnLineMask();
    // The mask is passed along as well, so marks on lines outside this studio are left unchanged.
    m_unit->WriteInfoValue(LockAllMarks(marks, mask), mask);
    Refresh();
}

void CGlobalCommandsDlg::ResetDtmf()
{
    if (m_unit != nullptr)
        m_unit->ResetAllLineStates(m_unit->GetLineKeyState(0).GetStateCode());
}

void CGlobalCommandsDlg::RunMenuBar()
{
    if (m_unit == nullptr)
        return;
    CBDialog* const owner = Owner();
    QWidget* const host = owner != nullptr ? static_cast<QWidget*>(owner) : window();
    CMt2MenuDlg bar(host);
    QRect cell;
    m_grid.GetCellScreenRect(cell, "BtnMenu");
    bar.SetAnchorRect(cell);
    // The bar runs from the command bar's top down over the main window's client area.
    const QRect client(host->mapToGlobal(QPoint(0, 0)), host->size());
    const int top = mapToGlobal(QPoint(0, 0)).y();
    // QRect::bottom() is the last row inside, hence the + 1: with a last row of 699 and a top of
    // 130 the height is 570.
    bar.SetWorkRect(QRect(client.left(), top, client.width(), client.bottom() - top + 1));
    bar.SetColours(kColour4, kColour4, kText);
    bar.SetUnit(m_unit);
    bar.SetOwner(owner);
    bar.SetCallerDatabase(m_database != nullptr ? m_database->GetFirstDatabase() : nullptr);
    bar.SetSettings(m_gui.settings);
    bar.SetFace(kFace);
    // The menu bar lives on this stack frame. The pointer is valid only while RunSlidIn runs and
    // must be cleared before the function returns.
    m_menuBar = &bar;
    bar.RunSlidIn();
    m_menuBar = nullptr;
}

void CGlobalCommandsDlg::ToggleStatusWindow()
{
    if (m_status == nullptr)
        return;
    // While the own lines are locked the button always asks for the window to be shown; it hides
    // the window only when they are not.
    const bool show = m_status->isHidden() || OwnLinesLocked();
    m_status->HideByOperator(show);
}

std::optional<int> CGlobalCommandsDlg::ChooseDestination(const std::vector<int>& destinations)
{
    // Both m_unit and the configuration are used unchecked; SwitchNightService has tested them
    // before this can be called.
    const CQx4ConfigBase* config = m_unit->GetQx4ConfigBase();
    CVexTcxMsgBox box(this, 1);
    const std::string question = CurrentResourceLibrary()
                                     .String(kNightServiceStringId)
                                     .value_or("To which destination shall incoming calls be transferred?");
    box.SetText(question);
    box.SetCaption(kProductTitle);
    // The text is RTF only if it begins with the mark; rfind with position 0 looks nowhere else.
    box.SetTextIsRtf(question.rfind("{\\rtf", 0) == 0);
    box.SetBackgroundColor(0x360036);
    box.SetButtonBitmaps(10214, 10213, 108, 33, kBarBackground);
    bool first = true;
    for (const int destination : destinations) {
        std::string caption = config->nightServiceNumbers.GetValue().GetPart(destination);
        // The number is preferred and the alias stands in. SwitchNightService offers only
        // destinations that have one of the two, so the caption is not empty.
        if (caption.empty())
            caption = config->nightServiceAliases.GetValue().GetPart(destination);
        // Both studios use the same six ids: destination 8 of the second studio gives 8 % 6 = 2
        // and so button 12.
        box.AddButton(kDestinationButtonBase + destination % 6, first, false, caption);
        first = false;
    }
    box.AddButton(2, false, true, " Cancel ");
    const QPointer<CGlobalCommandsDlg> alive(this);
    const int chosen = box.DoModal() - kDestinationButtonBase;
    if (!alive || chosen < 0 || chosen >= 6)
        return std::nullopt;
    // The button names the destination within the studio's six.
    for (const int destination : destinations) {
        // Button 12 came back as 2, which leads to destination 8 again. The match is unique
        // because all offered destinations belong to one studio.
        if (destination % 6 == chosen)
            return destination;
    }
    return std::nullopt;
}

void CGlobalCommandsDlg::SwitchNightService()
{
    if (m_unit == nullptr)
        return;
    const CQx4ConfigBase* config = m_unit->GetQx4ConfigBase();
    if (config == nullptr)
        return;
    const int studio = NightServiceStudio();
    const int value = config->nightMode.GetValue()[static_cast<std::size_t>(studio)];
    const std::uint32_t mask = OwnLineMask();
    std::vector<int> destinations;
    for (int n = 0; n < 6; ++n) {
        // Studio 0 owns entries 0 to 5 and studio 1 owns 6 to 11.
        const int index = studio * 6 + n;
        if (!config->nightServiceNumbers.GetValue().GetPart(index).empty() ||
            !config->nightServiceAliases.GetValue().GetPart(index).empty())
            destinations.push_back(index);
    }
    // The callback runs only when there are several destinations to choose from; unlocking or a
    // single destination opens no box.
    const std::optional<NightServiceCall> call =
        PlanNightService(value, mask != 0, OwnLinesLocked(), destinations,
                         [this](const std::vector<int>& offered) { return ChooseDestination(offered); });
    // The choice may have kept a modal box open for a while, so the unit is tested again before
    // the locks are written.
    if (call && m_unit != nullptr)
        m_unit->SetLineLocks(mask, call->lock, call->value, call->destination);
    Refresh();
    if (m_status != nullptr)
        m_status->UpdateInfo(true);
}

void CGlobalCommandsDlg::DialNewCall()
{
    if (m_unit == nullptr)
        return;
    CDatabase* const database = m_database != nullptr ? m_database->GetFirstDatabase() : nullptr;
    const unsigned templateId =
        DialTemplateFor(database, kDialTemplateWithPhoneBook, CCallDlg::kTemplateWithoutPhoneBook);
    QPointer<CCallDlg> dialog = new CCallDlg(templateId, this, m_gui);
    const CQx4ConfigBase* const config = m_unit->GetQx4ConfigBase();
    // 6 while the unit marks VoIP lines, else its line interface.
    std::uint32_t lineKind = 0;
    if (config != nullptr)
        lineKind =
            config->voipMarksValid.GetFlag(0) ? std::uint32_t{kLineInterfaceVoip} : config->lineInterface.GetValue();
    PrepareDialDialog(*dialog, *m_unit, lineKind, database, nullptr);
    int answer = dialog->DoModal();
    // A negative result leads to a second try with the plain template. The first dialog is deleted
    // before the pointer is reused, or it would linger as a child of the bar.
    if (answer < 0 && dialog && templateId != CCallDlg::kTemplateWithoutPhoneBook) {
        delete dialog.data();
        dialog = new CCallDlg(CCallDlg::kTemplateWithoutPhoneBook, this, m_gui);
        answer = dialog->DoModal();
    }
    // The dialog is a child of the bar. If the bar was destroyed meanwhile, the dialog went with
    // it and the pointer is null, so no member may be touched.
    if (!dialog)
        return;
    // Number and kind are copied out first, because the dialog is deleted before they are used.
    const std::string number = dialog->GetNumber();
    const int kind = dialog->GetCallKind();
    delete dialog.data();
    if (answer != CCallDlg::kResultSelected || number.empty() || m_unit == nullptr)
        return;
    const int line = FindFreeOwnLine(m_unit->GetStationFacts(),
                                     [this](int l) { return m_unit->GetLines().GetLine(l).IsLineFree(); });
    // A negative line means that no own line is free, and then nothing is dialled.
    if (line >= 0)
        m_unit->Dial(line, kind, 0, number, m_unit->GetOwnStation(), false);
}

void CGlobalCommandsDlg::mouseReleaseEvent(QMouseEvent* event)
{
    CBDialog::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The top-right strip: the window's right edge less the dialog frame.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // With a width of 1000 and a frame of 1 the strip covers x from 898 to 998 and y from 0 to 10.
    const int right = width() - frame;
    const QRect strip(right - kMonitorStripWidth, 0, kMonitorStripWidth, kMonitorStripHeight);
    if (strip.contains(event->position().toPoint())) {
        if (CBDialog* owner = Owner())
            owner->Handle().PostCommand(kSystemMonitorCommand);
    }
}
