/*
 * Builds a dialog of labelled text fields at run time and can check the first field as a password.
 * The caller sets the rows first; OnInitDialog then makes their controls, gives them the font and
 * lays them out, in that order, since each step uses the one before. The rows hold the texts on
 * both sides of the run: they fill the fields at the start, and OnOK copies the entries back for
 * GetString. Enter in a field or on a button is caught by the event filter and takes the same path
 * as OK.
 */
#include "app/ui/string_edit_dlg.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/window_placement.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/font_utils.h"
#include "platform/utf.h"
#include "util/text_transform.h"

#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {

// Font record fields the dialog's font is made with.
constexpr std::uint8_t OUT_CHARACTER_PRECIS = 2;
constexpr std::uint8_t CLIP_STROKE_PRECIS = 2;

// Layout lengths, in pixels at 96 DPI.
constexpr int kMargin = 10;
constexpr int kRowHeight = 20;
constexpr int kRowPitch = 30;
constexpr int kPixelsPerCharacter = 10;
constexpr int kMinimumWidth = 200;
constexpr int kRightMargin = 20;
constexpr int kButtonGap = 20;
// Columns are sized for at most this many characters, so a huge limit or text
// cannot push the window beyond any screen (or the arithmetic beyond int).
constexpr int kMaxColumnCharacters = 200;

// Width of a column of `characters` characters, in pixels at 96 DPI.
int ColumnWidth(std::size_t characters)
{
    // The cap is applied before the cast to int: 500 characters count as 200 and give 2000 pixels.
    return kPixelsPerCharacter * static_cast<int>(std::min<std::size_t>(characters, kMaxColumnCharacters));
}

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The system's message-box font, or Tahoma when it has none.
platform::gui::LogFont DialogFontRecord(int dpiY)
{
    platform::gui::LogFont record;
    std::string face;
    int height = 0;
    int pointSize = 0;
    // The point size is converted with the dialog's own DPI; the reported pixel height is not
    // used.
    if (GetMessageFontInfo(face, height, pointSize)) {
        record.lfFaceName = face;
        record.lfHeight = platform::gui::FontHeightFromPoints(pointSize, dpiY);
    } else {
        record.lfFaceName = "Tahoma";
        // As in a Windows LOGFONT, a negative height measures the characters, not the whole line
        // cell.
        record.lfHeight = -10;
    }
    record.lfWeight = platform::gui::FW_NORMAL;
    record.lfCharSet = platform::gui::DEFAULT_CHARSET;
    record.lfOutPrecision = OUT_CHARACTER_PRECIS;
    record.lfClipPrecision = CLIP_STROKE_PRECIS;
    return record;
}

// The one place the wrong-password notice is shown: the program's message box
// with an OK button.
void ShowWrongPasswordMessage(QWidget* parent)
{
    RtfMessageBox("Wrong password entered!", std::string_view("Wrong Password"), MB_OK, parent);
}

bool IsEnterKey(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    // Enter on the numeric keypad carries the keypad modifier, which must not count. Shift+Enter
    // or Ctrl+Enter is still not taken as Enter.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

} // namespace

CStringEditDlg::CStringEditDlg(QWidget* parent) : CBDialog(kStringEditTemplate, parent) {}

// The row controls are children of the dialog and go with it.
CStringEditDlg::~CStringEditDlg() = default;

void CStringEditDlg::SetInitData(std::string caption, const std::vector<CStringEditInitData>& rows)
{
    m_caption = std::move(caption);
    // Replaces the earlier rows, so a second call does not append to the first.
    m_rows.clear();
    for (const CStringEditInitData& data : rows) {
        Row row;
        row.label = data.label;
        row.text = data.initialText;
        row.allowedChars = data.allowedChars;
        row.trailingText = data.trailingText;
        row.maxLength = data.maxLength;
        row.password = data.password;
        m_rows.push_back(std::move(row));
    }
}

// For a password the field starts empty, whatever initialText holds. With verify also set,
// initialText becomes the expected password that OnOK compares with the entry; without verify it
// is dropped.
void CStringEditDlg::SetSingleField(std::string caption, std::string label, std::string initialText, int maxLength,
                                    std::string allowedChars, bool password, bool verify)
{
    CStringEditInitData data;
    data.label = std::move(label);
    data.initialText = password ? std::string() : initialText;
    data.maxLength = maxLength;
    data.allowedChars = std::move(allowedChars);
    data.password = password;
    SetInitData(std::move(caption), {data});
    m_verifyPassword = verify;
    m_expectedPassword = password && verify ? std::move(initialText) : std::string();
}

// Further references for the check in IsPasswordAccepted. An empty one is skipped there, so either
// can be left out.
void CStringEditDlg::SetPasswordReferences(std::string transformedReference, std::string alternativeReference)
{
    m_transformedReference = std::move(transformedReference);
    m_alternativeReference = std::move(alternativeReference);
}

// Returns the initial text until OnOK has copied the fields, so a cancelled dialog still gives the
// old value. After a wrong password the row does hold the entry, and the dialog's result tells the
// two apart. An index out of range gives an empty string.
std::string CStringEditDlg::GetString(int index) const
{
    if (index < 0 || index >= GetRowCount())
        return {};
    return m_rows[static_cast<std::size_t>(index)].text;
}

CFocusEditExCtrl* CStringEditDlg::GetEdit(int index) const
{
    if (index < 0 || index >= GetRowCount())
        return nullptr;
    return m_rows[static_cast<std::size_t>(index)].edit;
}

bool CStringEditDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    setWindowTitle(ToQString(m_caption));
    const platform::gui::LogFont record = DialogFontRecord(ScreenDpi().DpiY());
    const QFont font = platform::gui::FontFromLogFont(record);
    setFont(font);
    for (const int id : {IDOK, IDCANCEL}) {
        if (QWidget* button = GetDlgItem(id)) {
            button->setFont(font);
            // The buttons are filtered like the fields, so Enter confirms from there too, the
            // Cancel button included.
            button->installEventFilter(this);
        }
    }
    CreateRows(font);
    for (Row& row : m_rows)
        row.edit->SetFontFromLogFont(record);
    LayOut();
    if (!m_rows.empty())
        m_rows.front().edit->setFocus();
    return true;
}

void CStringEditDlg::CreateRows(const QFont& font)
{
    auto makeStatic = [this, &font](const std::string& text) {
        auto* label = new QLabel(ToQString(text), this);
        // Keeps Qt from reading markup in a caller's label as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFont(font);
        label->show();
        return label;
    };
    QWidget* previous = nullptr;
    for (Row& row : m_rows) {
        row.labelControl = makeStatic(row.label);
        if (!row.trailingText.empty())
            row.trailingControl = makeStatic(row.trailingText);
        row.edit = new CFocusEditExCtrl(this);
        // A limit of 0 or less means no limit of its own, as with the system's edit.
        if (row.maxLength > 0)
            row.edit->setMaxLength(row.maxLength);
        if (!row.allowedChars.empty())
            row.edit->SetValidChars(row.allowedChars);
        if (row.password)
            row.edit->setEchoMode(QLineEdit::Password);
        // Set after the length limit, which therefore cuts the initial text too: with a limit of
        // 4, "abcdef" shows as "abcd".
        row.edit->setText(ToQString(row.text));
        row.edit->installEventFilter(this);
        row.edit->show();
        // Links each field to the one before, so Tab follows row order whatever order the dialog
        // template gave.
        if (previous)
            setTabOrder(previous, row.edit);
        previous = row.edit;
    }
    // The buttons come after the fields.
    for (const int id : {IDOK, IDCANCEL}) {
        QWidget* button = GetDlgItem(id);
        if (previous && button) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
}

// Computes in 96 DPI units and scales when placing. A 4 character label and a limit of 20 give
// columns of 40 and 200, so fields start at 10 + 40 + 10 = 60 and the width is 60 + 200 + 20 =
// 280. With that one row, y ends at 40 and the buttons sit at 60.
void CStringEditDlg::LayOut()
{
    CDpiScaler dpi = ScreenDpi();
    int labelColumn = 0;
    int fieldColumn = 0;
    for (const Row& row : m_rows) {
        labelColumn = std::max(labelColumn, ColumnWidth(platform::Utf16Length(row.label)));
        // A negative limit is raised to 0 first; cast directly to size_t it would become huge and
        // count as 200 characters.
        fieldColumn = std::max({fieldColumn, ColumnWidth(static_cast<std::size_t>(std::max(row.maxLength, 0))),
                                ColumnWidth(platform::Utf16Length(row.trailingText))});
    }
    const int fieldX = kMargin + labelColumn + kMargin;
    int y = kMargin;
    for (Row& row : m_rows) {
        row.labelControl->setGeometry(dpi.ScaleX(kMargin), dpi.ScaleY(y), dpi.ScaleX(labelColumn),
                                      dpi.ScaleY(kRowHeight));
        row.edit->setGeometry(dpi.ScaleX(fieldX), dpi.ScaleY(y), dpi.ScaleX(fieldColumn), dpi.ScaleY(kRowHeight));
        y += kRowPitch;
        // A trailing text takes a row of its own under the field, so such an entry is 60 units
        // high, not 30.
        if (row.trailingControl) {
            row.trailingControl->setGeometry(dpi.ScaleX(fieldX), dpi.ScaleY(y), dpi.ScaleX(fieldColumn),
                                             dpi.ScaleY(kRowHeight));
            y += kRowPitch;
        }
    }
    const int width = dpi.ScaleX(std::max(fieldX + fieldColumn + kRightMargin, kMinimumWidth));
    const int buttonTop = dpi.ScaleY(y + kButtonGap);
    int bottom = buttonTop;
    QWidget* ok = GetDlgItem(IDOK);
    QWidget* cancel = GetDlgItem(IDCANCEL);
    if (ok) {
        // The buttons are centred on the quarter points of the scaled width: 70 and 210 for a
        // width of 280. Their own sizes are already in device units and are not scaled again.
        ok->move(width / 4 - ok->width() / 2, buttonTop);
        bottom = std::max(bottom, buttonTop + ok->height());
    }
    if (cancel) {
        cancel->move(3 * width / 4 - cancel->width() / 2, buttonTop);
        bottom = std::max(bottom, buttonTop + cancel->height());
    }
    setFixedSize(width, bottom + dpi.ScaleY(kMargin));
    // Centring needs the final size, so it follows setFixedSize.
    CenterWindowOnMonitor(*this, parentWidget());
}

// Tries the expected password, then the alternative reference, both as plain text, and last
// compares the transformed entry with the transformed reference.
bool CStringEditDlg::IsPasswordAccepted(const std::string& entered) const
{
    if (entered == m_expectedPassword)
        return true;
    if (!m_alternativeReference.empty() && entered == m_alternativeReference)
        return true;
    if (m_transformedReference.empty())
        return false;
    const std::string transformed = PasswordTransform(entered);
    // The transform's bytes pass through QString first, which turns invalid UTF-8 into replacement
    // characters. Such a result matches just a reference that holds the same converted form.
    return QString::fromUtf8(transformed.data(), static_cast<qsizetype>(transformed.size())).toStdString() ==
           m_transformedReference;
}

void CStringEditDlg::OnOK()
{
    // The entries are copied before the check, because the check reads the row's text and not the
    // field.
    for (Row& row : m_rows) {
        if (row.edit)
            row.text = row.edit->text().toStdString();
    }
    if (!m_verifyPassword || m_rows.empty())
        return CBDialog::OnOK();
    if (IsPasswordAccepted(m_rows.front().text))
        return CBDialog::OnOK();
    ShowWrongPasswordMessage(this);
    // There is one attempt: after the notice the dialog ends as cancelled.
    CBDialog::OnCancel();
}

bool CStringEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (IsEnterKey(*event)) {
        OnOK();
        // Consumes the key, so it does not also reach the field or the dialog's default button
        // after OnOK has run.
        return true;
    }
    return CBDialog::eventFilter(watched, event);
}
