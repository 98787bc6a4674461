// The single-unit window's slide-in menu bar: its grid, its pop-ups, its timer.
#include "ui/operator/mt2_menu_dlg.h"

#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "app/ui/button_menu_dlg.h"
#include "app/ui/current_resources.h"
#include "app/ui/kept_file_question.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/user_rights.h"
#include "callerdb/database.h"
#include "link/interface_entry.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/mt2_interface_choice.h"
#include "ui/operator/mt2_menu_model.h"
#include "ui/operator/operator_look.h"
#include "unit/qx4.h"

#include <QCursor>
#include <QPointer>
#include <algorithm>

namespace {

using platform::gui::COLORREF;
using namespace mt2menu;

constexpr int kButtonBitmapId = 10214;
constexpr int kButtonMaskId = 10213;
constexpr int kDesignRowHeight = 33;
// The floor for shrinking: below this the rows keep their height, even if the grid is then too
// short for all of them.
constexpr int kMinimumRowHeight = 16;
constexpr int kSeparatorHeight = 8;
constexpr int kTitleHeight = 20;
constexpr COLORREF kColour3 = 0x2D2D2D;
constexpr COLORREF kColour4 = 0x3A3A3A;
constexpr COLORREF kColour5 = 0x1E1E1E;
constexpr COLORREF kColour6 = 0xFFFFFF;

// The slot's settings section: the unit's settings key without its closing separator.
std::string SlotSection(std::string key)
{
    // Only one closing separator is removed. The empty test comes first because back() is
    // undefined on an empty string; an empty key stays empty.
    if (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

// Counts the places where neighbouring buttons differ in group. The groups 0 0 1 1 1 2 2 2 2 3
// give 3. BuildGrid adds its separator lines by the same comparison, so the height reserved from
// this count holds only while both use the same rule.
int SeparatorCount()
{
    int count = 0;
    const auto& buttons = MenuButtons();
    for (std::size_t k = 1; k < buttons.size(); ++k)
        count += buttons[k].group != buttons[k - 1].group ? 1 : 0;
    return count;
}

} // namespace

void CMt2MenuDlg::SetSettings(CProfileStorage* settings)
{
    // The settings and their saver are replaced together, so wherever m_settings is set, m_saver
    // exists too; ChooseControlInterface relies on that before it saves.
    m_settings = settings;
    m_saver = std::make_unique<SettingsSaver>(settings, KeptFileQuestionBox(this));
}

CMt2MenuDlg::CMt2MenuDlg(QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_background(kColour3),
      m_imageBackground(kColour4),
      m_text(kColour6),
      m_autoCloseTime(kAutoCloseTime),
      m_grid(nullptr)
{
}

CMt2MenuDlg::~CMt2MenuDlg()
{
    m_autoClose.Kill();
}

// Has to run before RunSlidIn, because OnInitDialog takes the bar's left edge, top and width from
// this rectangle.
void CMt2MenuDlg::SetAnchorRect(const QRect& menuCell)
{
    m_anchor = WidenedAnchor(menuCell);
}

void CMt2MenuDlg::SetColours(COLORREF background, COLORREF imageBackground, COLORREF text)
{
    m_background = background;
    m_imageBackground = imageBackground;
    m_text = text;
}

// Returns how the bar ended, not which command was chosen: EndBar passes IDOK after a command was
// posted to the owner and IDCANCEL after a timeout or an abandoned pop-up.
int CMt2MenuDlg::RunSlidIn()
{
    return DoModalAnimated(kSlideTime, AW_SLIDE | AW_HOR_POSITIVE, kSlideTime, AW_SLIDE | AW_HOR_NEGATIVE);
}

// The steps depend on each other: the bar's rectangle sets the grid's size, the grid's height sets
// the row height, and BuildGrid needs both. The closing timer starts last, once there is something
// to click.
bool CMt2MenuDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetBackgroundColor(m_background, 0x000A, 15); // flat edge on every side
    // geometry() still holds the template's place here, which BarRect returns when no work area
    // was given.
    const QRect place = BarRect(m_anchor, m_work, geometry());
    setGeometry(place);

    // The grid is a member with a Qt parent: it is destroyed before the dialog's base class, so it
    // has left the child list by the time the base deletes its children.
    m_grid.setParent(this);
    m_grid.setObjectName(QStringLiteral("MenuGrid"));
    m_grid.SetDoubleBuffered(true);
    // Two pixels stay free on each side, so that the grid does not cover the bar's edge; a very
    // small bar gives a size of zero, not a negative one.
    m_grid.setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 4));
    const int buttonRows = static_cast<int>(
        std::count_if(MenuButtons().begin(), MenuButtons().end(), [](const MenuButton& b) { return !b.cell.empty(); }));
    // Everything that does not shrink: one title and three separators make 20 + 3 * 8 = 44 pixels.
    // With nine buttons at 33 pixels the full design needs 9 * 33 + 44 = 341. A second title in
    // the model would have to be added here.
    const int fixed = kTitleHeight + SeparatorCount() * kSeparatorHeight;
    m_rowHeight = FittingRowHeight(m_grid.height(), buttonRows, fixed, kDesignRowHeight, kMinimumRowHeight);
    BuildGrid(m_rowHeight);
    m_grid.show();
    RestartAutoClose();
    return true;
}

void CMt2MenuDlg::BuildGrid(int rowHeight)
{
    const int width = m_grid.width();
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    // The grid gets only a plain pointer to this list, so the bar must keep it alive. Declared
    // before m_grid, it is also destroyed after it. Its images have the exact size of a row, which
    // is why the row height must be known before.
    m_images = std::make_unique<controls::ImageList>(QSize(width, rowHeight));
    m_images->Add(StretchedPanelStrip(resources.Bitmap(kButtonBitmapId), width, rowHeight, false),
                  StretchedPanelStrip(resources.Bitmap(kButtonMaskId), width, rowHeight, true));

    m_grid.RemoveAllLines();
    m_grid.RemoveAllCellNames();
    m_grid.RemoveAllFonts();
    m_grid.RemoveAllImageLists();
    const std::string& face = m_face;
    m_grid.AddFont(-11, 700, 0, face, false, false, 6);
    const int fCaption = m_grid.AddFont(-11, 700, 0, face, false, false, 6);
    const int fTitle = m_grid.AddFont(-11, 400, 0, face, false, false, 6);
    m_grid.AddFont(-9, 400, 0, face, false, false, 6);
    m_grid.AddFont(-8, 400, 0, "Small Fonts", false, false, 6);
    const int images = m_grid.AddImageList(m_images.get());
    m_grid.SetBackgroundColour(m_background);
    m_grid.SetCellsTextColour(m_text, false);

    const CColumnDescriber separator(kTextCell, -100, "", fTitle, 0, kCellActive, kColoursBackground, m_background,
                                     m_background, 0, 15);
    // Starting with the first button's own group keeps a separator from appearing above the first
    // line.
    int previousGroup = MenuButtons().front().group;
    for (const MenuButton& button : MenuButtons()) {
        if (button.group != previousGroup)
            m_grid.AddLine(kSeparatorHeight, {&separator});
        // Updated before the title branch leaves the loop; otherwise the first button after the
        // title would still differ from the old group and get a second separator.
        previousGroup = button.group;
        if (button.kind == ButtonKind::Title) {
            const CColumnDescriber title(kTextCell, -100, button.caption.c_str(), fTitle, 0x40000821, kCellActive,
                                         kColoursBoth, m_background, m_text, 0, 15);
            m_grid.AddLine(kTitleHeight, {&title});
            continue;
        }
        // The button's command is stored in its cell. A click brings it to OnCommand as the id,
        // and FindCellByCommand finds the cell again from it.
        const CColumnDescriber face(kImageButtonCell, -100, button.caption.c_str(), fCaption, images, -1, 0, 1, 1, 0,
                                    kAlignFullWidthCentre, static_cast<std::uint32_t>(button.command), 0, kCellActive,
                                    kColoursText, m_imageBackground, kColour5, 0, 15, nullptr);
        const int line = m_grid.AddLine(rowHeight, {&face});
        // The name is how later calls reach this cell to switch it off or change its caption, so
        // those calls must follow the loop.
        m_grid.SetCellName(button.cell, line, 0);
    }
    // Also while the database is away: the panel then says so and counts the calls that wait.
    m_grid.SetCellActive("BtnLastCalls",
                         m_database != nullptr && (m_database->IsOpen() || m_database->IsConnectionLost()));
    // Needs the named cells from the loop, and comes before the layout is calculated so that the
    // final caption is the one laid out.
    ShowControlInterfaceButton();
    m_grid.RecalcLayout(0, 0, 0, 0, 1);
    m_grid.update();
}

void CMt2MenuDlg::RestartAutoClose()
{
    m_autoClose.Set(kAutoCloseTimer, static_cast<std::uint32_t>(m_autoCloseTime), this);
}

// Sorts a command into three paths: the bar's own ending, a command for the owner that closes the
// bar, and one handled here while the bar stays open.
void CMt2MenuDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    const int command = static_cast<int>(id);
    // Tested before KeepsBarOpen, which also returns true for kCancel and would otherwise send it
    // down the path that restarts the timer.
    if (command == IDOK || command == kCancel) {
        // The bar's own ending (Enter, Escape, the frame's close).
        m_ending = true;
        m_autoClose.Kill();
        CBDialog::OnCommand(id, param);
        return;
    }
    // Cleared first, so that a command without a cell, such as kPresetsPopUp, does not open its
    // pop-up beside the button used before. Otherwise it holds the cell in screen coordinates, as
    // the pop-ups are placed on the screen.
    m_lastCell = QRect();
    if (const CColumnDescriber* cell = m_grid.FindCellByCommand(id))
        m_lastCell = QRect(m_grid.mapToGlobal(cell->WholeRect().topLeft()), cell->WholeRect().size());
    if (!KeepsBarOpen(command)) {
        PostToOwner(command);
        return;
    }
    // Restarted before the pop-up runs, so the time goes on counting while it is open and OnTimer
    // can close both.
    RestartAutoClose();
    switch (command) {
    case kFile:
    case kConfiguration:
    case kAdministration:
    case kPresetsPopUp:
        RunPopUp(command, PopUpAnchor(m_lastCell, 1.0));
        return;
    case kSelectControlInterface:
        ChooseControlInterface();
        return;
    case kSelectPreset:
        SelectPreset();
        return;
    default:
        // kGrid and kSystemSettings arrive here: they keep the bar open but have no action of
        // their own as direct commands.
        CBDialog::OnCommand(id, param);
    }
}

void CMt2MenuDlg::StartMenu(CButtonMenuDlg& menu) const
{
    menu.ResetItems(kButtonBitmapId, kButtonMaskId, 108, 33, m_imageBackground);
}

int CMt2MenuDlg::RunMenu(CButtonMenuDlg& menu, const QRect& anchor)
{
    menu.SetCancelButton(kButtonBitmapId, kButtonMaskId, 0, 1, true, "Cancel");
    ButtonMenuFont font;
    font.height0 = -13;
    font.weight0 = 900;
    font.height1 = -11;
    font.weight1 = 700;
    font.face = m_face;
    font.colour = kColour5;
    menu.SetItemFont(font);
    // Without settings the menu runs left to right.
    const bool rightToLeft = m_settings != nullptr && m_settings->GetInt("GUI", "RtlLayout", 0) != 0;
    menu.SetLayout(false, false, true, true, rightToLeft, false, true);
    // An empty anchor still gives a height of 1. The spacing follows the cell in whole pixels: a
    // height of 33 gives 33 * 5 / 4 = 41 and 33 / 3 = 11.
    const int cellHeight = std::max(1, anchor.height());
    menu.SetSpacing(cellHeight * 5 / 4, cellHeight / 3);
    menu.SetAnchorRect(QRect(anchor.topLeft(), QSize(anchor.width(), cellHeight)));
    if (!m_work.isEmpty())
        menu.SetScreenArea(m_work);
    // Set only while the menu runs, so that OnTimer can cancel it. The menu is a local object of
    // the caller, so the pointer must be cleared before this method returns.
    m_popUp = &menu;
    const int result = menu.DoModal();
    m_popUp = nullptr;
    return result;
}

void CMt2MenuDlg::RunPopUp(int command, const QRect& anchor)
{
    CButtonMenuDlg menu(this);
    StartMenu(menu);
    for (const PopUpItem& item : PopUpItems(command))
        menu.AddItem(item.command, item.caption);
    const int result = RunMenu(menu, anchor);
    // The timer may have ended the bar while the menu ran. Posting a choice or restarting the
    // timer now would act for a bar that is already closing.
    if (m_ending)
        return;
    const int chosen = menu.GetChosenCommand();
    // This choice is not posted but opens a second pop-up from the same cell. For a cell 120
    // pixels wide the first one is anchored 120 pixels to the right, the second 120 * 2.15 = 258.
    if (result == 1 && chosen == kSystemSettings) {
        // The File pop-up's item opens the next pop-up further right.
        RunPopUp(kSystemSettings, PopUpAnchor(m_lastCell, 1.15 + 1.0));
        return;
    }
    FinishAfterPopUp(result, chosen);
}

void CMt2MenuDlg::ChooseControlInterface()
{
    if (m_unit == nullptr)
        return;
    // A local copy: the index chosen in the menu still fits these entries after the menu and the
    // question have run.
    const std::vector<std::string> entries = LoadInterfaceList(kInterfaceListSection, m_settings);
    const std::string slot = SlotSection(m_unit->GetSettingsKey());
    const int current = CurrentInterfaceEntry(entries, *m_unit);
    CButtonMenuDlg menu(this);
    StartMenu(menu);
    const std::size_t listed = std::min(entries.size(), kMaxListedInterfaces);
    for (std::size_t k = 0; k < listed; ++k) {
        const bool isCurrent = static_cast<int>(k) == current;
        // The link in use shows highlighted.
        menu.AddItem(kButtonMenuFirstItemId + static_cast<int>(k), GetInterfaceEntryName(entries[k]), isCurrent ? 2 : 0,
                     isCurrent ? 3 : 1);
    }
    const int result = RunMenu(menu, PopUpAnchor(m_lastCell, 1.0));
    if (m_ending)
        return;
    const int chosen = menu.GetChosenItem();
    // Anything but a confirmed choice within the listed entries leaves the unit's link as it is.
    if (result != 1 || chosen < 0 || static_cast<std::size_t>(chosen) >= listed) {
        FinishAfterPopUp(result, -1);
        return;
    }
    const std::string& entry = entries[static_cast<std::size_t>(chosen)];
    const std::string name = GetInterfaceEntryName(entry);
    if (RtfAppMessageBox(platform::Format("Do you really want to change the control interface to %s ?",
                                          platform::QuotableText(name)),
                         MB_YESNO, this) != IDYES) {
        RestartAutoClose();
        return;
    }
    // An all-users store is written only by an administrator.
    const bool save = m_settings != nullptr && (m_settings->mode != 1 || IsUserAdministrator());
    // Without a type from the entry nothing is saved or connected and the caption stays. With one,
    // the order is save, connect, caption.
    if (const std::optional<int> type = ApplyInterfaceEntry(entry, slot, false, m_settings)) {
        // Saving (its question) and connecting may turn the event loop: the bar may have ended by then.
        const QPointer<CMt2MenuDlg> bar(this);
        // Without the right to save, the new link is still connected.
        if (save)
            m_saver->Save();
        // The pointer is tested first, because m_ending is itself a member of the bar that may be
        // gone. The same test follows Connect, before the grid is touched.
        if (bar.isNull() || m_ending)
            return;
        m_unit->Connect(*type, m_unit->GetNotifyWindow(), m_unit->GetSettingsKey());
        if (bar.isNull() || m_ending)
            return;
        m_grid.SetCellText("BtnSelCtrlIf", name, true);
        m_grid.update();
    }
    RestartAutoClose();
}

// Replaces the model's fixed caption with the name of the link in use. A negative index means that
// no entry matches the unit, or that there is no unit; it must not index the list, so a general
// text is shown. With no entries the button is switched off.
void CMt2MenuDlg::ShowControlInterfaceButton()
{
    const std::vector<std::string> entries = LoadInterfaceList(kInterfaceListSection, m_settings);
    if (entries.empty()) {
        m_grid.SetCellActive("BtnSelCtrlIf", false);
        return;
    }
    const int current = m_unit != nullptr ? CurrentInterfaceEntry(entries, *m_unit) : -1;
    m_grid.SetCellText("BtnSelCtrlIf",
                       current >= 0 ? GetInterfaceEntryName(entries[static_cast<std::size_t>(current)])
                                    : std::string("Select System"),
                       true);
}

void CMt2MenuDlg::FinishAfterPopUp(int result, int chosen)
{
    // The pointer is looked up after the pop-up has closed, so its present place decides whether a
    // dismissed menu takes the bar along. The choice is read only for PostChoice.
    switch (AfterPopUpResult(result, PointerOverBar())) {
    case AfterPopUp::PostChoice:
        PostToOwner(chosen);
        return;
    case AfterPopUp::StayOpen:
        RestartAutoClose();
        return;
    case AfterPopUp::Close:
        EndBar(IDCANCEL);
        return;
    }
}

void CMt2MenuDlg::PostToOwner(int command)
{
    // Posted, not sent: the owner takes the command from its queue, so the bar can end without
    // waiting for a dialog the command may open. Without an owner the bar just ends.
    if (m_owner != nullptr)
        m_owner->Handle().PostCommand(static_cast<std::uint32_t>(command), 0);
    EndBar(IDOK);
}

void CMt2MenuDlg::EndBar(int result)
{
    // Set before the dialog is finished, because methods still waiting on a pop-up or a question
    // test it when they resume. The timer stops here too, so it cannot fire while the bar slides
    // out.
    m_ending = true;
    m_autoClose.Kill();
    QDialog::done(result);
}

bool CMt2MenuDlg::PointerOverBar() const
{
    return frameGeometry().contains(QCursor::pos());
}

void CMt2MenuDlg::OnTimer(std::uint32_t id)
{
    if (id != kAutoCloseTimer) {
        CBDialog::OnTimer(id);
        return;
    }
    // The timer can fire inside the pop-up's own modal loop. The pop-up is cancelled first, then
    // the bar ends; when RunMenu returns, its callers find m_ending set and leave without touching
    // the timer or the owner.
    if (m_popUp != nullptr)
        m_popUp->Handle().SendCommand(kCancel, 0);
    EndBar(IDCANCEL);
}
