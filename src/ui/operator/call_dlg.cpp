// The dial dialog.
#include "ui/operator/call_dlg.h"

#include "app/ui/button_menu_dlg.h"
#include "app/user_locale.h"
#include "platform/gui/dialog_builder.h"
#include "ui/operator/caller_window_look.h"
#include "ui/operator/operator_look.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int kWideBitmap = 10215;
constexpr int kWideMask = 10216;
constexpr int kWideWidth = 171;
constexpr int kWideHeight = 49;
constexpr int kSmallBitmap = 10225;
constexpr int kSmallMask = 10226;
constexpr int kSmallWidth = 54;
constexpr int kSmallHeight = 49;
constexpr int kRecentSymbol = 10274;
constexpr int kBackgroundBitmap = 10198;
constexpr int kMenuBitmap = 10214;
constexpr int kMenuMask = 10213;
constexpr platform::gui::COLORREF kMenuBackground = 0x646464;
constexpr int kMenuAnchorHeight = 49;
constexpr double kMenuSpacingFactor = 1.2;
constexpr double kMenuGapFactor = 1.1;

// Image indices (normal, pushed) of SELECT and HD CALL for the audio source.
std::pair<int, int> SourceImages(numpad::SourceLook look)
{
    switch (look) {
    case numpad::SourceLook::OnAir:
        return {4, 8};
    case numpad::SourceLook::PreTalk:
        return {2, 6};
    case numpad::SourceLook::Hold:
        return {3, 7};
    case numpad::SourceLook::Normal:
        break;
    }
    return {0, 1};
}

} // namespace

CCallDlg::CCallDlg(unsigned templateId, QWidget* parent, const GuiServices& gui)
    : CNumPadDlg(templateId, parent, gui), m_phoneBook(this, gui)
{
    BindControl(numpad::kClose, &m_close);
    BindControl(kSelectId, &m_select);
    BindControl(kRecentId, &m_recentButton);
    BindControl(kHdCallId, &m_hdCall);
    BindControl(kClearId, &m_clear);
}

CCallDlg::~CCallDlg() = default;

void CCallDlg::Configure(bool hdA, int kind, bool hdB, int value)
{
    m_callKind.Configure(hdA, kind, hdB, value);
    m_phoneBook.SetHdAllowed(m_callKind.HdAvailable());
}

void CCallDlg::SetSearchMode(bool byName, bool byNumber)
{
    if (m_callKind.HdAvailable())
        m_phoneBook.SearchBar().SetSearchMode(byName, byNumber);
    else
        m_phoneBook.SearchBar().SetSearchMode(true, false);
}

void CCallDlg::CreatePhoneBook()
{
    const QWidget* place = GetDlgItem(kPhoneBookPlaceId);
    if (place != nullptr && !m_phoneBook.HasDatabase() && !m_phoneBookAwayText.empty()) {
        ShowPhoneBookAway(*place);
        return;
    }
    if (place == nullptr || !m_phoneBook.HasDatabase()) {
        // Without the phone book the dialog ends at the keypad (the mirrored
        // template, whose pane lies left of the keypad, keeps its width).
        if (place != nullptr && place->x() > 0)
            resize(place->x(), height());
        return;
    }
    m_phoneBook.SetHdAllowed(m_callKind.HdAvailable());
    m_phoneBook.setWindowFlags(Qt::Widget);
    m_phoneBookShown = m_phoneBook.Create(CTelBookDlg::kTemplateId, this);
    m_phoneBook.move(place->pos());
    m_phoneBook.raise(); // over its placeholder, which takes no clicks
    m_phoneBook.show();
    NumberEdit().SetCueText("Search / Phone Number", 0x646464);
}

void CCallDlg::ShowPhoneBookAway(const QWidget& place)
{
    // The pane's place: beside the keypad, on the side the place lies.
    const QRect keypad = NumberEdit().geometry().united(m_close.geometry());
    const int margin = keypad.left();
    const bool right = place.x() >= keypad.right();
    const int left = right ? place.x() : margin;
    const int width = (right ? this->width() : keypad.left()) - left - margin;
    m_phoneBookAway = new QLabel(QString::fromStdString(m_phoneBookAwayText), this);
    m_phoneBookAway->setObjectName(QStringLiteral("PhoneBookAway"));
    m_phoneBookAway->setWordWrap(true);
    m_phoneBookAway->setAlignment(Qt::AlignCenter);
    const OperatorLook look(Gui());
    CDpiScaler dpi = ScreenDpi();
    m_phoneBookAway->setFont(callerlook::Font(look.Face(), -16, 700, dpi));
    m_phoneBookAway->setStyleSheet(QStringLiteral("QLabel { color: #FFA040; background: transparent; }"));
    m_phoneBookAway->setGeometry(left, keypad.top(), std::max(width, 1), keypad.height());
    m_phoneBookAway->show();
}

void CCallDlg::ShowNumber(const std::string& number)
{
    NumberEdit().setText(QString::fromStdString(number));
    if (m_phoneBookShown)
        m_phoneBook.SetSearchText(number);
}

void CCallDlg::StyleActionButtons()
{
    const OperatorLook look(Gui());
    const auto [normal, pushed] = SourceImages(numpad::LookOfSource(m_audioSource));
    for (CVexButton* wide : {&m_select, &m_hdCall}) {
        StyleButton(*wide, kWideBitmap, kWideMask, kWideWidth, kWideHeight, -20, -18);
        wide->SetImageIndices(normal, pushed, pushed, 5, 10, -1);
    }
    CDpiScaler dpi = ScreenDpi();
    // HD CALL shares SELECT's row: its two words take a smaller font.
    m_hdCall.SetCaptionFont(-16, 700, -15, 700, look.Face(), 0x1E1E1E, 1, &dpi);
    for (CVexButton* small : {&m_recentButton, &m_close, &m_clear})
        StyleButton(*small, kSmallBitmap, kSmallMask, kSmallWidth, kSmallHeight, -12, -11);
    m_recentButton.LoadOverlayImagesMasked(kRecentSymbol, 39, 25, 0xFFFFFF);
    m_recentButton.SetWindowText("");
    if (m_selectMode) {
        m_hdCall.SetCaptionFont(-14, 700, -13, 700, look.Face(), 0x1E1E1E, 1, &dpi);
        m_hdCall.SetWindowText("HD");
    }
}

bool CCallDlg::OnInitDialog()
{
    CNumPadDlg::OnInitDialog();
    if (m_lineMode)
        m_callKind.ForceHdOff();
    const bool hd = m_callKind.HdAvailable();
    if (hd) {
        QRect select = m_select.geometry();
        select.setRight(m_hdCall.geometry().left() - 1);
        m_select.setGeometry(select);
    }
    m_hdCall.setVisible(hd);
    StyleActionButtons();
    SetBackgroundBitmap(kBackgroundBitmap, false);
    m_clear.setVisible(m_selectMode);
    CreatePhoneBook();

    const std::string preset = GetNumber();
    const std::string initial =
        numpad::InitialNumber(m_selectMode, preset, m_recent.GetCount() > 0 ? m_recent.GetAt(0) : "", m_phoneBookShown);
    m_suppressCaption = true;
    if (m_selectMode)
        NumberEdit().setText(QString::fromStdString(initial));
    else
        ShowNumber(initial);
    m_suppressCaption = false;
    UpdateCaption();
    SelectAll();
    NumberEdit().setFocus();
    return true;
}

void CCallDlg::UpdateCaption()
{
    if (m_suppressCaption || !HasHandle())
        return;
    const std::string number = GetNumber();
    const OperatorLook look(Gui());
    const numpad::SourceLook source = numpad::LookOfSource(m_audioSource);
    const platform::gui::COLORREF colour = look.Colour(source == numpad::SourceLook::OnAir ? 6 : 5);
    if (m_lineMode) {
        const bool valid = numpad::IsDialNumber(number);
        m_select.setEnabled(number.empty() || valid);
        m_hdCall.setEnabled(false);
        m_select.SetWindowText(
            numpad::LineModeSelectCaption(number, valid, IsEnglishLocaleName(UserLocaleName()), look.Face(), colour));
    } else {
        const bool selectable = numpad::IsSelectableNumber(number);
        m_select.setEnabled(selectable);
        m_hdCall.setEnabled(selectable);
        m_select.SetWindowText(numpad::SelectCaption(selectable, number, look.Face(), colour));
    }
    m_select.update();
}

void CCallDlg::ChooseRecentNumber()
{
    CButtonMenuDlg menu(this);
    menu.ResetItems(kMenuBitmap, kMenuMask, 108, 33, kMenuBackground);
    for (int i = 0; i < m_recent.GetCount(); ++i)
        menu.AddItem(kButtonMenuFirstItemId + i, m_recent.GetAt(i));
    menu.SetCancelButton(kMenuBitmap, kMenuMask, 0, 1, true, "CANCEL");
    menu.SetLayout(false, false, true, true, IsRightToLeftLayout(Gui()), false, true);
    menu.SetSizeFactors(kMenuSpacingFactor, kMenuGapFactor);
    const QRect edit(NumberEdit().mapToGlobal(QPoint(0, 0)), NumberEdit().size());
    menu.SetAnchorRect(QRect(edit.left(), edit.center().y() - kMenuAnchorHeight / 2, edit.width(), kMenuAnchorHeight));
    if (QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr)
        menu.SetScreenArea(main->frameGeometry());
    if (menu.DoModal() != IDOK)
        return;
    const int chosen = menu.GetChosenItem();
    if (chosen < 0 || chosen >= m_recent.GetCount())
        return;
    ShowNumber(m_recent.GetAt(chosen));
    UpdateCaption();
    NumberEdit().end(false);
}

bool CCallDlg::PreTranslateKey(QWidget& target, QKeyEvent& event)
{
    // Enter in the number edit selects the number, and only a number that may be selected.
    if (&target == &NumberEdit() && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
        if (m_select.isEnabled())
            Handle().PostCommand(kSelectId, platform::gui::BN_CLICKED);
        return true;
    }
    return CNumPadDlg::PreTranslateKey(target, event);
}

void CCallDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (static_cast<int>(id)) {
    case CNumPadDlg::kNumberEditId:
        if (param == platform::gui::EN_CHANGE)
            UpdateCaption();
        return;
    case kHdCallId:
        m_callKind.ChooseHd();
        [[fallthrough]];
    case kSelectId:
        done(kResultSelected);
        return;
    case kHdPhoneBookCallId:
        m_callKind.ChooseHd();
        [[fallthrough]];
    case kCallId:
        if (m_phoneBookShown) {
            // The number the operator chose in the phone book is the one dialled.
            CCallerInfo record;
            m_phoneBook.GetCallerInfo(record);
            if (record.m_state == caller_record::kFound) {
                m_suppressCaption = true;
                NumberEdit().setText(QString::fromStdString(record.m_number));
                m_suppressCaption = false;
            }
        }
        done(kResultSelected);
        return;
    case CTelBookDlg::kLoaded:
        if (m_phoneBookShown)
            m_phoneBook.ReadForm();
        return;
    case numpad::kClose:
    case IDCANCEL:
        done(kResultClosed);
        return;
    case kClearId:
        done(kResultCleared);
        return;
    case kRecentId:
        ChooseRecentNumber();
        return;
    case IDOK: // Enter elsewhere: only SELECT ends the dialog with a number
        return;
    default:
        CNumPadDlg::OnCommand(id, param);
    }
}
