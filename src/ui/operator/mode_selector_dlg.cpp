// The dial panel.
#include "ui/operator/mode_selector_dlg.h"

#include "app/ui/button_menu_dlg.h"
#include "callerdb/database.h"
#include "callerdb/phone_book_away.h"
#include "platform/gui/dialog_builder.h"
#include "ui/operator/call_dlg.h"
#include "ui/operator/dial_dialog_setup.h"
#include "ui/operator/operator_look.h"

namespace {

constexpr int kDialBitmap = 10110;
constexpr int kRecentBitmap = 10122;
constexpr int kPanelButtonMask = 10111;
constexpr int kToggleBitmap = 10214;
constexpr int kToggleMask = 10213;
constexpr int kButtonWidth = 108;
constexpr int kButtonHeight = 33;
constexpr platform::gui::COLORREF kCaptionColour = 0x1E1E1E;
constexpr int kHdOnImage = 5;
constexpr int kToggleGap = 4;
constexpr std::uint32_t kCentred = 0x25; // centred on one line

} // namespace

CModeSelectorDlg::CModeSelectorDlg(QWidget* parent, const GuiServices& gui)
    : CBDialog(kTemplateId, parent), m_gui(gui), m_header(nullptr)
{
    m_closeLocked = true;
    BindControl(kHeaderId, &m_header);
    BindControl(kHdToggleId, &m_hdToggle);
    BindControl(kRecentId, &m_recentButton);
    BindControl(kDialDialogId, &m_dialButton);
    BindControl(kNumberEditId, &m_edit);
}

CModeSelectorDlg::~CModeSelectorDlg() = default;

std::string CModeSelectorDlg::GetNumber()
{
    // Read back through the limit, so the edit shows what the panel keeps.
    std::string number = dialpanel::LimitNumber(m_edit.text().toStdString());
    // Written back only on a difference, because setText moves the caret to the end and drops the
    // selection.
    if (QString::fromStdString(number) != m_edit.text())
        m_edit.setText(QString::fromStdString(number));
    return number;
}

void CModeSelectorDlg::SelectAll()
{
    m_edit.selectAll();
}

void CModeSelectorDlg::SetNumber(std::string_view number)
{
    m_edit.setText(QString::fromStdString(dialpanel::LimitNumber(number)));
}

void CModeSelectorDlg::NotifyHdChanged()
{
    // A parent that is null or not a platform::Window is not told.
    if (auto* parent = dynamic_cast<platform::Window*>(parentWidget()))
        parent->Handle().PostCommand(kHdChangedCommand);
}

void CModeSelectorDlg::SetNumberAndHd(std::string_view number, bool hd)
{
    // A request for HD counts only while the toggle is shown: with it hidden, hd = true still sets
    // the choice to off. The result tells whether the choice changed, and only then are the button
    // and the parent updated.
    const bool changed = m_hd.Set(hd && m_hd.Shown());
    // Before the window is made the number is dropped, while the HD choice above is kept.
    if (HasHandle()) {
        SetNumber(number);
        SelectAll();
    }
    if (changed) {
        UpdateHdButton();
        NotifyHdChanged();
    }
}

void CModeSelectorDlg::AddDialledNumber(std::string_view number, bool hd)
{
    m_recent.Add(dialpanel::RecentEntry(number, hd));
    // With the whole text selected, the next digit typed replaces the number just dialled.
    SelectAll();
}

// Brings the toggle in line with both the HD choice and the units' availability. The image for the
// present choice is set first; then m_hd.Follow takes the availability and answers which steps are
// due: showing the toggle, hiding it, or reporting that the choice itself changed.
void CModeSelectorDlg::UpdateHdButton()
{
    m_hdToggle.SetImageIndices(m_hd.On() ? kHdOnImage : 0, 1, 1, 2, 10, -1);
    // Without an availability callback HD counts as unavailable.
    const dialpanel::HdChoice::Update update = m_hd.Follow(m_hdAvailable && m_hdAvailable());
    if (update.showToggle) {
        QRect edit = m_edit.geometry();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1: with the
        // toggle's left at 200 the edit ends at 195, and pixels 196 to 199 form the gap of 4.
        edit.setRight(m_hdToggle.geometry().left() - kToggleGap - 1);
        m_edit.setGeometry(edit);
        m_hdToggle.show();
    }
    if (update.hideToggle) {
        QRect edit = m_edit.geometry();
        // The edit takes over the toggle's place up to its last pixel. The hidden toggle keeps its
        // geometry, from which the branch above works out the narrower edit again.
        edit.setRight(m_hdToggle.geometry().right());
        m_edit.setGeometry(edit);
        m_hdToggle.hide();
    }
    if (update.hdChanged) {
        // Follow changed the choice after the image was picked at the top, so the image is set
        // again, now the one for HD off.
        m_hdToggle.SetImageIndices(0, 1, 1, 2, 10, -1);
        NotifyHdChanged();
    }
    m_hdToggle.update();
}

void CModeSelectorDlg::BuildHeader()
{
    const OperatorLook look(m_gui);
    const int font = m_header.AddFont(-14, 700, 0, look.Face(), false, false, 1);
    const CColumnDescriber title(kTextCell, -100, "DIAL PANEL", font, kCentred, kCellActive, kColoursBoth,
                                 look.Colour(4), look.Colour(6), 0, 15);
    const CColumnDescriber filler(kTextCell, 1, "", font, 0, kCellActive, kColoursBackground, look.Colour(4),
                                  look.Colour(4), 0, 15);
    m_header.SetBackgroundColour(look.Colour(4));
    // The header's pixel height is turned into units of 96 dpi: 48 pixels at 192 dpi give 24. The
    // lower bound of 1 keeps a reported dpi of zero from dividing by zero.
    m_header.AddLine(m_header.height() * 96 / std::max(1, ScreenDpi().DpiY()), {&title, &filler});
    m_header.RecalcLayout();
}

bool CModeSelectorDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    const OperatorLook look(m_gui);
    CDpiScaler dpi = ScreenDpi();
    // The dial and recent buttons differ only in their bitmap; mask, size, image order and caption
    // font are shared.
    const auto panelButton = [&](CVexButton& button, int bitmap) {
        button.SetBitmapSource(look.BitmapSource());
        button.LoadImages(bitmap, kPanelButtonMask, kButtonWidth, kButtonHeight, look.Colour(4));
        button.SetImageIndices(0, 1, 1, 2, -1, -1);
        button.SetCaptionFont(-13, 900, -11, 700, look.Face(), kCaptionColour, 1, &dpi);
    };
    panelButton(m_dialButton, kDialBitmap);
    panelButton(m_recentButton, kRecentBitmap);
    m_hdToggle.SetBitmapSource(look.BitmapSource());
    m_hdToggle.LoadImages(kToggleBitmap, kToggleMask, kButtonWidth, kButtonHeight, look.Colour(4));
    m_hdToggle.SetImageIndices(0, 1, 1, 2, 10, -1);
    // The keypad face at the small sizes: the small bitmap face of old displays
    // is not among the fonts the program brings, and a caption in it shows nothing.
    m_hdToggle.SetCaptionFont(-8, 900, -7, 900, look.Face(), kCaptionColour, 1, &dpi);
    SetBackgroundColor(look.Colour(4));
    BuildHeader();

    m_edit.SetBkColor(look.Colour(9));
    m_edit.SetTextColor(look.Colour(10));
    m_edit.SetTextFont(-12, 700, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    m_edit.SetCueText("Dial Number", look.Colour(15));
    m_edit.SetCueFont(-12, 400, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    m_edit.SetRoundedFrame(true, 4, 4, look.Colour(4));
    // This limits what is typed; GetNumber and SetNumber apply dialpanel::LimitNumber to the text
    // as well.
    m_edit.setMaxLength(static_cast<int>(dialpanel::kNumberLimit));
    // Comes after the images are loaded and the edit is set up, since it may change the toggle's
    // image and resize the edit.
    UpdateHdButton();
    return true;
}

bool CModeSelectorDlg::HasPhoneBook() const
{
    // Every state other than Open gives false, so a phone book that is merely away does not count.
    return PhoneBookStateOf(m_callerDatabase) == PhoneBookState::Open;
}

// Runs the dial dialog modally on the panel's data: it gets the phone book, the recent numbers and
// whether HD can be offered, and hands back a number and a call kind. The number is only put into
// the edit here; nothing is dialled.
void CModeSelectorDlg::RunDialDialog()
{
    CCallDlg dialog(DialTemplateFor(m_callerDatabase, CCallDlg::kTemplateWithPhoneBook,
                                    CCallDlg::kTemplateWithoutPhoneBook),
                    this, m_gui);
    ShowPhoneBook(dialog, m_callerDatabase, nullptr);
    // Oldest first, so the newest ends up on top; the dialog shows numbers without the HD mark.
    for (int i = m_recent.GetCount() - 1; i >= 0; --i)
        dialog.RecentNumbers().Add(dialpanel::NumberOfEntry(m_recent.GetAt(i)));
    dialog.SetAudioSource(CCallDlg::kNoAudioSource);
    const bool hd = m_hd.Shown();
    dialog.Configure(hd, 0, hd, 0);
    if (dialog.DoModal() == CCallDlg::kResultSelected) {
        SetNumber(dialog.GetNumber());
        // The dialog's HD choice is checked against m_hd.Shown() again after it closes, because
        // availability may have changed while it was open.
        const bool changed = m_hd.Set(dialog.GetCallKind() == numpad::CallKindChoice::kHd && m_hd.Shown());
        SelectAll();
        if (changed) {
            UpdateHdButton();
            NotifyHdChanged();
        }
    }
    // Runs after a cancelled dialog too, so the toggle catches up with the availability of the
    // units.
    UpdateHdButton();
}

// Offers the recent numbers as a button menu over the recent button. Items are added in list
// order, so the chosen item's position is also its index in m_recent. Cancelling leaves the number
// and the HD choice as they are.
void CModeSelectorDlg::ChooseRecentNumber()
{
    const OperatorLook look(m_gui);
    CButtonMenuDlg menu(this);
    menu.ResetItems(kToggleBitmap, kToggleMask, kButtonWidth, kButtonHeight, look.Colour(2));
    for (int i = 0; i < m_recent.GetCount(); ++i)
        menu.AddItem(kButtonMenuFirstItemId + i, dialpanel::RecentCaption(m_recent.GetAt(i), m_hd.Shown()));
    menu.SetCancelButton(kToggleBitmap, kToggleMask, 0, 1, true, "Cancel");
    ButtonMenuFont font;
    font.height0 = -11;
    font.weight0 = 900;
    font.height1 = -10;
    font.weight1 = 900;
    font.face = look.Face();
    font.colour = kCaptionColour;
    menu.SetItemFont(font);
    menu.SetLayout(false, false, true, true, IsRightToLeftLayout(m_gui), false, true);
    const QRect button(m_recentButton.mapToGlobal(QPoint(0, 0)), m_recentButton.size());
    QRect anchor(0, 0, 171, 33);
    // The anchor keeps its own size of 171 by 33 and shares only the button's centre: a centre at
    // (500, 300) puts its top left corner at (415, 284).
    anchor.moveCenter(button.center());
    menu.SetAnchorRect(anchor);
    if (parentWidget() != nullptr)
        menu.SetScreenArea(parentWidget()->window()->frameGeometry());
    if (menu.DoModal() != IDOK)
        return;
    const int chosen = menu.GetChosenItem();
    // The index is checked against the present count, as the list is read again here after the
    // modal menu has closed.
    if (chosen < 0 || chosen >= m_recent.GetCount())
        return;
    // Splits the entry into the plain number and the HD state to use, given whether HD is shown at
    // this moment.
    const dialpanel::RecentChoice choice = dialpanel::ChooseRecent(m_recent.GetAt(chosen), m_hd.Shown());
    SetNumber(choice.number);
    if (m_hd.Set(choice.hdOn)) {
        UpdateHdButton();
        NotifyHdChanged();
    }
}

void CModeSelectorDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (static_cast<int>(id)) {
    case kDialDialogId:
        RunDialDialog();
        return;
    case kRecentId:
        ChooseRecentNumber();
        return;
    case kHdToggleId:
        // A press on the toggle is reported without a test for a change, unlike the other paths,
        // which notify only when m_hd.Set or Follow says so.
        m_hd.Toggle();
        UpdateHdButton();
        NotifyHdChanged();
        UpdateHdButton();
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}
