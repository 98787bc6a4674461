/*
 * Shows a unit's status text in its tile, with a button that hides it. UpdateInfo collects facts
 * about the unit, has BuildUnitStatusView judge them together with the remembered
 * m_hiddenByOperator and m_pending, and applies the resulting text, colours, caption and
 * visibility. The text control is filled late: m_textCurrent and m_styleCurrent mark what is out
 * of date, and BringTextUpToDate catches up when the window is shown, changed while not hidden, or
 * read through ShownText. Create must come first, as it makes the button and the placeholder that
 * the text control replaces.
 */
#include "ui/operator/qx4_error_info_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/rtf_message_box.h"
#include "controls/buttons/vex_button.h"
#include "controls/lists/auto_rich_edit_ctrl.h"
#include "platform/gui/dialog_controls.h"
#include "unit/qx4.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr platform::gui::COLORREF kStartWindowColour = 0x0000C0;
constexpr platform::gui::COLORREF kStartTextColour = 0x000080;
constexpr platform::gui::COLORREF kCaptionColour = 0x1E1E1E;

} // namespace

CQx4ErrorInfoDlg::CQx4ErrorInfoDlg(QWidget* parent, std::string face)
    : CBDialog(kTemplateId, parent), m_face(std::move(face))
{
    // It fills itself (OnEraseBkgnd): a change of its text repaints it alone,
    // not the tile's grid below it as well.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CQx4ErrorInfoDlg::~CQx4ErrorInfoDlg() = default;

bool CQx4ErrorInfoDlg::Create(unsigned templateId, QWidget* parent)
{
    // Made before the dialog is created because OnInitDialog uses m_button without a null check.
    m_button = new CVexButton(this);
    m_textPlace = new QWidget(this);
    BindControl(IDCANCEL, m_button);
    BindControl(kTextId, m_textPlace);
    if (!CBDialog::Create(templateId, parent))
        return false;
    // Turns the dialog into a plain child of the tile instead of a window of its own. It then
    // stays hidden until UpdateInfo or HideByOperator shows it.
    setWindowFlags(Qt::Widget);
    setParent(parent);
    hide();
    return true;
}

bool CQx4ErrorInfoDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    // Put back after the images and caption are set, so loading them cannot change the size that
    // Layout later reads.
    const QSize size = m_button->size();
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    m_button->LoadImageStrip(resources.Bitmap(kButtonImageId), resources.Bitmap(kButtonMaskId), kMessageButtonCellWidth,
                             kMessageButtonCellHeight, kStartWindowColour);
    m_button->SetImageIndices(0, 1, 1, 5, 10, -1);
    m_button->SetCaptionFont(-13, 900, -11, 700, m_face, kCaptionColour, 1);
    m_button->SetCaptionText("HIDE");
    m_button->resize(size);
    SetColours(kStartWindowColour, kStartTextColour);
    return true;
}

// Creates the text control at first need and returns the same one afterwards. It is const because
// ShownText may be the first to need it.
CAutoRichEditCtrl& CQx4ErrorInfoDlg::MakeTextControl() const
{
    if (m_text != nullptr)
        return *m_text;
    auto* const self = const_cast<CQx4ErrorInfoDlg*>(this);
    m_text = new CAutoRichEditCtrl(self);
    platform::gui::SetControlId(*m_text, kTextId);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFocusPolicy(Qt::NoFocus);
    if (m_textPlace != nullptr) {
        m_text->setGeometry(m_textPlace->geometry());
        // Copies the placeholder's own hidden state, which does not depend on whether the parent
        // is on screen. Geometry and state must be taken before the placeholder is deleted.
        m_text->setVisible(!m_textPlace->isHidden());
        delete m_textPlace;
        self->m_textPlace = nullptr;
    }
    return *m_text;
}

QWidget* CQx4ErrorInfoDlg::TextArea() const
{
    return m_text != nullptr ? static_cast<QWidget*>(m_text) : m_textPlace;
}

bool CQx4ErrorInfoDlg::UpdateInfo(bool allowShow)
{
    UnitStatusFacts facts;
    if (m_unit != nullptr)
        facts = CollectUnitStatusFacts(*m_unit);
    const QWidget* const owner = parentWidget();
    // Asks the top-level window that contains the tile, since the tile itself is not what gets
    // minimised.
    facts.parentMinimised = owner != nullptr && owner->window()->isMinimized();
    return UpdateInfo(facts, allowShow);
}

bool CQx4ErrorInfoDlg::UpdateInfo(const UnitStatusFacts& facts, bool allowShow)
{
    const UnitStatusView view = BuildUnitStatusView(facts, m_hiddenByOperator, m_pending);
    // False here says that nothing was applied; the window may still be showing its earlier
    // content.
    if (!view.changes)
        return false;
    m_hiddenByOperator = view.hiddenByOperator;
    m_pending = view.pending;
    m_ownerCommand = view.ownerCommand;
    // Text that arrives while the window is hidden is just kept in m_rtf and marked as out of
    // date; showEvent puts it into the control later.
    if (view.rtf != m_rtf || !m_textCurrent) {
        m_rtf = view.rtf;
        m_textCurrent = false;
        if (!isHidden())
            BringTextUpToDate();
    }
    const bool show = allowShow && view.show;
    // Its own state, not whether it is seen: under an owner not shown yet a
    // window shown for the synchronisation must still be hidden after it.
    if (show == isHidden())
        setVisible(show);
    if (m_button != nullptr) {
        m_button->setEnabled(true);
        m_button->SetCaptionText(view.buttonText);
    }
    SetColours(view.windowColour, view.textColour);
    return show;
}

// True shows the window and false hides it. The flag is handed to BuildUnitStatusView at the next
// UpdateInfo, so the choice counts beyond this call.
void CQx4ErrorInfoDlg::HideByOperator(bool show)
{
    setVisible(show);
    m_hiddenByOperator = !show;
}

void CQx4ErrorInfoDlg::SetColours(platform::gui::COLORREF window, platform::gui::COLORREF text)
{
    if (window == m_windowColour && text == m_textColour)
        return;
    m_windowColour = window;
    m_textColour = text;
    m_styleCurrent = false;
    if (!isHidden())
        BringTextUpToDate();
    if (m_button != nullptr)
        m_button->SetBkColor(window);
    SetBackgroundColor(window, 0, 15);
    update();
}

// The HIDE button carries IDCANCEL and so ends up here. The window is hidden and the choice
// remembered before the tile is told; an m_ownerCommand of 0 means there is nothing to tell it.
void CQx4ErrorInfoDlg::OnCancel()
{
    hide();
    m_hiddenByOperator = true;
    if (m_ownerCommand == 0)
        return;
    if (auto* const owner = dynamic_cast<platform::Window*>(parentWidget()))
        owner->Handle().PostCommand(static_cast<std::uint32_t>(m_ownerCommand));
}

bool CQx4ErrorInfoDlg::OnEraseBkgnd(QPainter& painter)
{
    // Has to cover the whole area: with WA_OpaquePaintEvent set, Qt does not paint anything
    // beneath it first.
    painter.fillRect(rect(), platform::gui::ColorFromColorRef(m_windowColour));
    return true;
}

void CQx4ErrorInfoDlg::Layout(int width, int height)
{
    resize(width, height);
    // The margin is a twentieth of the shorter side. At 400 by 200 it is 10; a button of 80 by 30
    // goes to (160, 160), and the text gets 380 by 150 from (10, 10), ending where the button
    // starts.
    const int m = std::min(width, height) / 20;
    if (m_button != nullptr) {
        const QSize button = m_button->size();
        m_button->move((width - button.width()) / 2, height - m - button.height());
        if (QWidget* const text = TextArea())
            text->setGeometry(m, m, std::max(0, width - 2 * m), std::max(0, height - 2 * m - button.height()));
    }
}

void CQx4ErrorInfoDlg::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so the window does not appear with old text or
    // colours.
    BringTextUpToDate();
    CBDialog::showEvent(event);
}

void CQx4ErrorInfoDlg::BringTextUpToDate() const
{
    if (m_text == nullptr && m_textPlace == nullptr)
        return; // not created
    MakeTextControl();
    if (!m_styleCurrent) {
        // Its own style sheet, so that no style of the tile below it applies.
        m_text->setStyleSheet(QStringLiteral("QTextEdit { background: %1; color: #FAFAFA; border: none; }")
                                  .arg(platform::gui::ColorFromColorRef(m_textColour).name()));
        m_styleCurrent = true;
    }
    if (!m_textCurrent) {
        // Reached only when the text has changed, so a change of colours alone does not load the
        // RTF again.
        m_text->SetUnicodeRTF(m_rtf);
        m_textCurrent = true;
    }
}

std::string CQx4ErrorInfoDlg::ShownText() const
{
    // Applies waiting text even while the window is hidden, so the answer matches the last update.
    BringTextUpToDate();
    // Without the blank the templates put before the text.
    return m_text != nullptr ? m_text->toPlainText().trimmed().toStdString() : std::string();
}
