// The numeric keypad.
#include "ui/operator/num_pad_dlg.h"

#include "platform/gui/dialog_builder.h"
#include "ui/operator/operator_look.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kKeyBitmap = 10204;
constexpr int kKeyMask = 10203;
constexpr int kKeyWidth = 54;
constexpr int kKeyHeight = 59;
constexpr int kBackgroundBitmap = 10197;
constexpr platform::gui::COLORREF kCaptionColour = 0x1E1E1E;
constexpr int kStretched = 2;

} // namespace

// The template id is exchanged before the base dialog gets it, so a right-to-left layout builds
// from its own template, 929 in place of 908 for example. Key k is bound to kKeyIds[k], the
// pairing Key() searches by.
CNumPadDlg::CNumPadDlg(unsigned templateId, QWidget* parent, const GuiServices& gui)
    : CBDialog(numpad::TemplateForLayout(templateId, IsRightToLeftLayout(gui)), parent), m_gui(gui)
{
    BindControl(kTitleId, &m_title);
    BindControl(kNumberEditId, &m_numberEdit);
    for (std::size_t k = 0; k < m_keys.size(); ++k)
        BindControl(numpad::kKeyIds[k], &m_keys[k]);
}

CNumPadDlg::~CNumPadDlg()
{
    // The field loses the focus as it goes: nothing of it is to be kept then.
    m_numberEdit.removeEventFilter(this);
}

// An id that is not in kKeyIds yields the first key, so callers always get a button but cannot
// tell that the id was unknown.
CVexButton& CNumPadDlg::Key(int id)
{
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        if (numpad::kKeyIds[k] == id)
            return m_keys[k];
    }
    return m_keys[0];
}

std::string CNumPadDlg::GetNumber()
{
    // Each read with a window also refreshes m_number, which is what later calls return once the
    // handle is gone.
    if (HasHandle())
        m_number = m_numberEdit.text().left(kNumberLimit + 1).toStdString();
    return m_number;
}

void CNumPadDlg::SetNumber(std::string_view text)
{
    // Without a window even an empty text is stored and so clears the number; with one, an empty
    // text leaves the field as it is.
    if (!HasHandle()) {
        m_number = std::string(text);
        return;
    }
    if (!text.empty())
        m_numberEdit.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CNumPadDlg::SelectAll()
{
    if (HasHandle())
        m_numberEdit.selectAll();
}

void CNumPadDlg::StyleButton(CVexButton& button, int bitmapId, int maskId, int width, int height, int captionHeight0,
                             int captionHeight1)
{
    const OperatorLook look(m_gui);
    button.SetBitmapSource(look.BitmapSource());
    button.LoadImages(bitmapId, maskId, width, height, look.Colour(4));
    button.SetImageIndices(0, 1, 1, 5, 10, -1);
    CDpiScaler dpi = ScreenDpi();
    button.SetCaptionFont(captionHeight0, 700, captionHeight1, 700, look.Face(), kCaptionColour, 1, &dpi);
}

bool CNumPadDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    const OperatorLook look(m_gui);
    CDpiScaler dpi = ScreenDpi();
    CVexButton& first = m_keys[0];
    StyleButton(first, kKeyBitmap, kKeyMask, kKeyWidth, kKeyHeight, -20, -18);
    // The first key must be fully styled before this loop, since the others take their appearance
    // from it.
    for (std::size_t k = 1; k < m_keys.size(); ++k) {
        m_keys[k].SetBitmapSource(look.BitmapSource());
        m_keys[k].CopyAppearance(&first);
        m_keys[k].SetCaptionFont(-20, 700, -18, 700, look.Face(), kCaptionColour, 1, &dpi);
    }
    // With StrongFocus a click on a key takes the focus from the number field. That is why the
    // field's selection has to be kept and restored around key presses.
    for (CVexButton& key : m_keys)
        key.setFocusPolicy(Qt::StrongFocus);
    SetBackgroundMode(kStretched);
    SetBackgroundBitmap(kBackgroundBitmap, false);

    m_title.SetBkColor(look.Colour(3));
    m_title.SetTextColor(look.Colour(6));
    m_title.SetFont(-12, 700, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);

    m_numberEdit.SetBkColor(look.Colour(9));
    m_numberEdit.SetTextColor(look.Colour(10));
    m_numberEdit.SetTextFont(-18, 700, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    // The limit is set before the stored number goes in, so a number longer than 40 characters is
    // cut on display.
    m_numberEdit.setMaxLength(kNumberLimit);
    if (!m_number.empty())
        m_numberEdit.setText(QString::fromStdString(m_number));

    // Keys typed anywhere in the keypad pass the dialog first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // A selection kept from before lapses once the text is no longer the same.
    connect(&m_numberEdit, &QLineEdit::textChanged, this, [this] { m_keptStart = -1; });
    return true;
}

// A selected "*" is kept as start 0 and length 1; with nothing selected the start becomes -1 and
// the next key inserts at the cursor.
void CNumPadDlg::KeepSelectionOnFocusOut()
{
    m_keptStart = m_numberEdit.hasSelectedText() ? m_numberEdit.selectionStart() : -1;
    m_keptLength = m_numberEdit.hasSelectedText() ? static_cast<int>(m_numberEdit.selectedText().size()) : 0;
}

// The kept selection serves once: it is dropped here whether or not it was applied. A field that
// has the focus keeps its current selection.
void CNumPadDlg::RestoreKeptSelection()
{
    if (m_keptStart >= 0 && !m_numberEdit.hasFocus())
        m_numberEdit.setSelection(m_keptStart, m_keptLength);
    m_keptStart = -1;
}

// The selection must be back before the insert, because insert replaces selected text: with "*"
// kept, key 5 leaves "5", not "*5". UpdateCaption runs after the edit so that overrides see the
// new number.
void CNumPadDlg::KeyPressed(char c)
{
    RestoreKeptSelection();
    m_numberEdit.insert(QString(QChar(c)));
    UpdateCaption();
    m_numberEdit.setFocus();
}

void CNumPadDlg::DeleteLastCharacter()
{
    RestoreKeptSelection();
    const int length = static_cast<int>(m_numberEdit.text().size());
    // Without a selection, start and end are both the cursor position. With "123" fully selected
    // they are 0 and 3; since 3 >= 2 the cursor goes to the end, the selection lapses and
    // backspace leaves "12". Selecting only the "2" gives 1 and 2, so backspace removes just that.
    const int start = m_numberEdit.hasSelectedText() ? m_numberEdit.selectionStart() : m_numberEdit.cursorPosition();
    const int end = m_numberEdit.hasSelectedText() ? m_numberEdit.selectionEnd() : start;
    // Everything selected: C still takes only the last character.
    if (start == 0 && end >= length - 1)
        m_numberEdit.end(false);
    m_numberEdit.backspace();
    UpdateCaption();
    m_numberEdit.setFocus();
}

void CNumPadDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    const int command = static_cast<int>(id);
    // Clicked keys and typed ones both arrive here as command ids. C and AC have no character and
    // are handled below; other ids go to the base class.
    if (const auto c = numpad::CharacterOfKey(command)) {
        KeyPressed(*c);
        return;
    }
    if (command == numpad::kKeyAllClear) {
        m_numberEdit.clear();
        UpdateCaption();
        return;
    }
    if (command == numpad::kKeyClear) {
        DeleteLastCharacter();
        return;
    }
    CBDialog::OnCommand(id, param);
}

bool CNumPadDlg::PreTranslateKey(QWidget& target, QKeyEvent& event)
{
    // Edits take their characters themselves.
    if (qobject_cast<QLineEdit*>(&target) != nullptr)
        return false;
    // Taken here, so that Enter does not reach the focused button or the dialog.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return true;
    // Arrows, function keys and the like carry no single character and go on to their target.
    const QString text = event.text();
    if (text.size() != 1)
        return false;
    const char32_t c = text.at(0).unicode();
    // A typed 7 is posted as command kKeyDigit0 + 7, which OnCommand turns back into '7';
    // Backspace arrives there as C.
    if (const auto key = numpad::KeyForTypedCharacter(c)) {
        Handle().PostCommand(static_cast<std::uint32_t>(*key), platform::gui::BN_CLICKED);
        return true;
    }
    // Letters have no key button, so they go straight into the field.
    if (text.at(0).isLetter()) {
        m_numberEdit.setFocus();
        m_numberEdit.insert(text);
        return true;
    }
    return false;
}

// Receives the events of the children present when OnInitDialog installed it. Focus changes are
// only noted and still reach the field; a key press is swallowed when PreTranslateKey returns
// true.
bool CNumPadDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the field itself drops its selection on losing the focus.
    if (watched == &m_numberEdit && event->type() == QEvent::FocusOut)
        KeepSelectionOnFocusOut();
    else if (watched == &m_numberEdit && event->type() == QEvent::FocusIn)
        m_keptStart = -1;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return PreTranslateKey(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
    return CBDialog::eventFilter(watched, event);
}
