// The number selection dialog.
#include "ui/operator/select_number_dlg.h"

#include "platform/gui/dialog_builder.h"
#include "ui/operator/caller_window_look.h"
#include "ui/operator/operator_look.h"

#include <QKeyEvent>

namespace {

// Put in front of the number on opening and left standing by the clear keys; SELECT trims it off
// again.
constexpr std::string_view kLead = "   ";

// A comma passes in the edit and in pasted text, but not for keys typed while another control has
// the focus.
bool IsDialCharacter(QChar c, bool withComma)
{
    return c.isDigit() || c == '#' || c == '*' || c == '+' || (withComma && c == ',');
}

// The text without what the mask would have dropped: the leading blanks stay,
// after them only dial characters.
QString MaskedText(const QString& text)
{
    // The lead ends at the first character that is not a blank and does not come back: two blanks
    // followed by "12 3a" become two blanks and "123", the inner blank and the letter being
    // dropped.
    QString kept;
    bool lead = true;
    for (const QChar c : text) {
        lead = lead && c == ' ';
        if (lead || IsDialCharacter(c, true))
            kept += c;
    }
    return kept;
}

} // namespace

bool CPhoneNumberEditMask::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false; // editing keys go their way
    if (IsDialCharacter(text.at(0), true))
        m_dialog.AppendDigit(static_cast<char>(text.at(0).unicode()));
    // A printable key is consumed here, so the edit does not insert it itself; an accepted one has
    // been appended at the end of the text, wherever the cursor stood.
    return true;
}

CSelectNumberDlg::CSelectNumberDlg(QWidget* parent, const GuiServices& gui) : CNumPadDlg(kTemplateId, parent, gui)
{
    BindControl(kEditId, &m_edit);
    BindControl(numpad::kClose, &m_close);
    BindControl(kSelectId, &m_select);
    BindControl(kClearId, &m_clear);
}

CSelectNumberDlg::~CSelectNumberDlg() = default;

bool CSelectNumberDlg::OnInitDialog()
{
    CNumPadDlg::OnInitDialog();
    CDpiScaler dpi = ScreenDpi();
    for (CVexButton* button : {&m_close, &m_select, &m_clear})
        StyleButton(*button, 10225, 10226, 54, 49, -12, -11);
    callerlook::StyleEdit(m_edit, Gui(), "", -18, 700, 0, dpi);
    m_edit.setText(QString::fromStdString(std::string(kLead) + number));
    m_edit.end(false);
    m_edit.installEventFilter(&m_mask);
    // Pasted text passes the mask as typed keys do.
    connect(&m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes only from the operator's edits, not from setText, so putting the masked
        // text back does not run this handler again.
        const QString kept = MaskedText(text);
        if (kept != text) {
            m_edit.setText(kept);
            m_edit.end(false);
        }
    });
    return true;
}

void CSelectNumberDlg::AppendDigit(char c)
{
    m_edit.setText(m_edit.text() + QChar(c));
    m_edit.end(false);
}

void CSelectNumberDlg::KeyPressed(char c)
{
    AppendDigit(c);
}

bool CSelectNumberDlg::PreTranslateKey(QWidget& target, QKeyEvent& event)
{
    if (&target == &m_edit)
        return false; // the mask filters the edit's keys
    if (event.key() == Qt::Key_Backspace) {
        // Posted as a click of the keypad's clear key, so Backspace and that key share the one
        // branch in OnCommand.
        Handle().PostCommand(numpad::kKeyClear, platform::gui::BN_CLICKED);
        return true;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return true;
    const QString text = event.text();
    if (text.size() == 1 && IsDialCharacter(text.at(0), false)) {
        AppendDigit(static_cast<char>(text.at(0).unicode()));
        return true;
    }
    return CNumPadDlg::PreTranslateKey(target, event);
}

void CSelectNumberDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (static_cast<int>(id)) {
    case numpad::kKeyAllClear:
        m_edit.setText(QString::fromStdString(std::string(kLead)));
        return;
    case numpad::kKeyClear: {
        const QString text = m_edit.text();
        // Four characters, three blanks and a digit, shrink to the three blanks; at three nothing
        // more is taken.
        if (text.size() > static_cast<qsizetype>(kLead.size()))
            m_edit.setText(text.left(text.size() - 1));
        m_edit.end(false);
        return;
    }
    case kSelectId:
        // The cut comes before the trim, so the leading blanks count towards the limit: 40 less 3
        // leaves at most 37 characters of number.
        number = m_edit.text().left(kLimit).trimmed().toStdString();
        done(1);
        return;
    case kClearId:
        done(3);
        return;
    case numpad::kClose:
    case IDCANCEL:
        done(2);
        return;
    default:
        CNumPadDlg::OnCommand(id, param);
    }
}
