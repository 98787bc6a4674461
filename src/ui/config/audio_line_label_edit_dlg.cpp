/*
 * Edits one audio-line label in a hidden, reusable window. Control notices write straight into
 * m_label, and Refresh writes m_label back into the controls. m_refreshing keeps these two
 * directions apart, so that filling a control is not taken for typing. Closing hides the window,
 * records whether it was cancelled and posts a command to the owner.
 */
#include "ui/config/audio_line_label_edit_dlg.h"

#include "controls/lists/easy_combo_box.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/font_utils.h"
#include "platform/gui/gdi_font.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextOption>

#include <string>

namespace {

// Sizes offered in the size combo; any other can be typed.
constexpr int kOfferedSizes[] = {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 28};

} // namespace

CAudioLineLabelEditDlg::CAudioLineLabelEditDlg(QWidget* parent) : CBDialog(kTemplateId, parent) {}

CAudioLineLabelEditDlg::~CAudioLineLabelEditDlg() = default;

bool CAudioLineLabelEditDlg::Create(unsigned templateId, QWidget* parent)
{
    // OnInitDialog fills both combos without a null check, so they must exist before it runs.
    m_size = new CEasyComboBox(this);
    m_face = new CEasyComboBox(this);
    m_size->setEditable(true);
    BindControl(kSizeId, m_size);
    BindControl(kFaceId, m_face);
    if (!CBDialog::Create(templateId, parent))
        return false;
    hide();
    return true;
}

bool CAudioLineLabelEditDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    m_text = qobject_cast<QPlainTextEdit*>(GetDlgItem(kTextId));
    FillFontComboBox(*m_face, this);
    for (const int size : kOfferedSizes)
        m_size->AddItem(std::to_string(size), size);
    Refresh();
    return true;
}

void CAudioLineLabelEditDlg::SetLabelText(std::string_view text)
{
    m_label.SetLabelText(text);
    // Without a window only the label changes; the Refresh in OnInitDialog shows it later.
    if (HasHandle())
        Refresh();
    m_cancelled = false;
}

void CAudioLineLabelEditDlg::Refresh()
{
    m_refreshing = true;
    const CCaptionDescriber& record = m_label.Record();
    const QString face = QString::fromStdString(record.mainFace);
    if (m_face != nullptr && m_face->currentText() != face) {
        // The match ignores case. A face that is not in the list gives -1 and clears the
        // selection, while the label keeps its face because m_refreshing is set.
        const int index = m_face->findText(face, Qt::MatchFixedString);
        m_face->setCurrentIndex(index);
    }
    ApplyEditFont();
    if (m_size != nullptr)
        m_size->setEditText(QString::fromStdString(m_label.SizeText()));
    m_refreshing = false;
}

// The edit shows the label in the label's font, with its text.
void CAudioLineLabelEditDlg::ApplyEditFont()
{
    if (m_text == nullptr)
        return;
    const CCaptionDescriber& record = m_label.Record();
    platform::gui::LogFont font;
    font.lfHeight = record.mainHeight;
    font.lfWeight = record.mainWeight;
    font.lfFaceName = record.mainFace;
    m_text->setFont(platform::gui::FontFromLogFont(font));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Text, QColor(0x1E, 0x1E, 0x1E));
    m_text->setPalette(palette);
    // The edit reports its breaks as "\n", so the label's "\r\n" must be converted first;
    // otherwise a label of several lines would always look changed.
    const QString text = QString::fromStdString(m_label.Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Equal text is left alone, so a change of font or size keeps the cursor and undo history.
    if (m_text->toPlainText() != text) {
        // The old value is restored, not false: Refresh calls this method with the flag set and
        // still has the size text to write afterwards.
        const bool refreshing = m_refreshing;
        m_refreshing = true;
        m_text->setPlainText(text);
        m_text->moveCursor(QTextCursor::End);
        m_refreshing = refreshing;
    }
    m_text->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
}

void CAudioLineLabelEditDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (m_refreshing) {
        CBDialog::OnCommand(id, param);
        return;
    }
    const auto code = static_cast<int>(param);
    if (id == kTextId && code == platform::gui::EN_CHANGE && m_text != nullptr) {
        m_label.SetText(m_text->toPlainText().toStdString());
        return;
    }
    if (id == kSizeId && (code == platform::gui::CBN_EDITCHANGE || code == platform::gui::CBN_SELCHANGE)) {
        m_label.SetSizeText(m_size->currentText().toStdString());
        // Only the font is applied here. A full Refresh would rewrite the size while it is being
        // typed: an emptied field means height -13 and would at once show "13".
        ApplyEditFont();
        return;
    }
    if (id == kFaceId && code == platform::gui::CBN_SELCHANGE) {
        m_label.SetFace(m_face->currentText().toStdString());
        ApplyEditFont();
        return;
    }
    CBDialog::OnCommand(id, param);
}

void CAudioLineLabelEditDlg::OnOK()
{
    Close(false);
}

void CAudioLineLabelEditDlg::OnCancel()
{
    Close(true);
}

void CAudioLineLabelEditDlg::Close(bool cancelled)
{
    hide();
    // Set before the command is posted, so the owner finds the outcome when it handles it. Both
    // ways of closing leave m_label as edited; this flag alone tells them apart.
    m_cancelled = cancelled;
    // A parent that is not a platform::Window gets no notice.
    if (auto* const owner = dynamic_cast<platform::Window*>(parentWidget()))
        owner->Handle().PostCommand(kClosedCommand);
}
