/*
 * Lets a check box show, hide, enable or disable the controls that belong to a group box. Clicks,
 * SetCheck and Attach all end in ApplyState, which asks GroupControls for the members and sets
 * them from the check state. Members are the listed ids or, without a list, the siblings that
 * overlap the group box, found anew each time. Setting ids or modes changes no control by itself,
 * so do it before Attach or SetCheck.
 */
#include "controls/buttons/group_check.h"

#include "platform/gui/dialog_controls.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/gdi_font.h"
#include "platform/gui/mnemonics.h"

#include <QGroupBox>

namespace {

constexpr int kTextToBoxWidth = 25; // the box and its gap before the text, at 96 DPI
constexpr int kFrameIndent = 10;    // from the group box's left edge, at 96 DPI

} // namespace

CGroupCheck::CGroupCheck(QWidget* parent) : QCheckBox(parent)
{
    // The clicked signal comes after nextCheckState has run, and not for state changes made by
    // code; SetCheck therefore applies the state itself.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { ApplyState(); });
}

CGroupCheck::CGroupCheck(const QString& text, QWidget* parent) : CGroupCheck(parent)
{
    setText(text);
}

void CGroupCheck::Attach(QWidget* groupBox, bool showMode, bool hideGroupBox, bool placeOnFrame)
{
    m_groupBox = groupBox;
    m_showMode = showMode;
    m_hideGroupBox = hideGroupBox;
    // The check box's own visibility, not its dialog's: the dialog is usually not
    // shown yet while its controls are being set up.
    if (groupBox && !isHidden()) {
        if (auto* box = qobject_cast<QGroupBox*>(groupBox))
            box->setTitle(QString());
        else
            platform::gui::SetControlText(*groupBox, "");
    }

    const int dpi = ScreenDpiScaler(m_screenDpi).DpiX();
    const int textWidth = QFontMetrics(font()).horizontalAdvance(WithoutMnemonics(text()));
    const int textHeight = platform::gui::TextMetricsOf(font()).tmHeight;
    // At 192 DPI the 25 pixels become 50, so a text 60 pixels wide gives a width of 110.
    const int width = textWidth + MulDiv(kTextToBoxWidth, dpi, 96);
    if (placeOnFrame && groupBox) {
        // These are coordinates in the group box's parent, so the check box must have the same
        // parent. GroupControls needs this too when it compares geometries.
        setGeometry(groupBox->x() + MulDiv(kFrameIndent, dpi, 96), groupBox->y(), width,
                    textHeight > 0 ? textHeight : QFontMetrics(font()).height());
        // On the frame the check box stands for the caption: the frame line must
        // not run through its text.
        setAutoFillBackground(true);
        raise();
        if (focusPolicy() & Qt::TabFocus)
            QWidget::setTabOrder(groupBox, this);
    }
    ApplyState();
}

void CGroupCheck::AttachById(int groupBoxId, bool showMode, bool hideGroupBox)
{
    QWidget* parent = parentWidget();
    // Without a parent or a matching control Attach gets null: nothing is placed, but controls
    // listed by id still follow the check.
    Attach(parent ? platform::gui::FindControl(*parent, groupBoxId) : nullptr, showMode, hideGroupBox, true);
}

void CGroupCheck::SetIdList(std::span<const int> ids)
{
    m_ids.assign(ids.begin(), ids.end());
}

void CGroupCheck::SetIdListAndModes(std::span<const int> ids, bool showMode, bool hideGroupBox)
{
    m_showMode = showMode;
    m_hideGroupBox = hideGroupBox;
    SetIdList(ids);
}

void CGroupCheck::SetCheck(int check)
{
    if (check == 2) {
        setTristate(true);
        setCheckState(Qt::PartiallyChecked);
    } else {
        // Values other than 0 and 2 count as checked. The line below takes back the third state
        // that an earlier SetCheck(2) switched on.
        setCheckState(check == 0 ? Qt::Unchecked : Qt::Checked);
        setTristate(m_threeState);
    }
    ApplyState();
}

void CGroupCheck::SetThreeState(bool threeState)
{
    m_threeState = threeState;
    // QCheckBox reports the partial state only while tristate is on, so switching it off here
    // would lose a state set by SetCheck(2).
    setTristate(threeState || checkState() == Qt::PartiallyChecked);
}

void CGroupCheck::nextCheckState()
{
    if (m_threeState) {
        QCheckBox::nextCheckState();
        return;
    }
    // A two-state box can be partially checked by code, but clicks only lead out of it: partial,
    // checked, unchecked, checked.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    setTristate(false);
}

int CGroupCheck::GetCheck() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

std::vector<QWidget*> CGroupCheck::GroupControls() const
{
    std::vector<QWidget*> controls;
    QWidget* parent = parentWidget();
    if (!parent)
        return controls;
    // A list of ids replaces the search by position altogether, and ids without a control are
    // skipped.
    if (!m_ids.empty()) {
        for (int id : m_ids) {
            if (QWidget* control = platform::gui::FindControl(*parent, id))
                controls.push_back(control);
        }
        return controls;
    }
    if (!m_groupBox)
        return controls;
    const QRect box = m_groupBox->geometry();
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == this || widget == m_groupBox || widget->isWindow())
            continue;
        // Partial overlap is enough: for a box spanning x 10 to 109, a button starting at x 100
        // within its height belongs to the group.
        const QRect overlap = widget->geometry().intersected(box);
        // A window that covers the whole box (a background) is not part of it.
        if (overlap.isEmpty() || overlap == box)
            continue;
        controls.push_back(widget);
    }
    return controls;
}

// The partial state counts differently in the two modes: it shows the controls in show mode but
// disables them otherwise.
void CGroupCheck::ApplyState()
{
    const int check = GetCheck();
    for (QWidget* control : GroupControls()) {
        if (m_showMode)
            control->setVisible(check != 0);
        else
            control->setEnabled(check == 1);
    }
    if (!m_groupBox)
        return;
    // A visible check box leaves the group box's enabled state alone; only a hidden one passes its
    // state on to the box.
    if (isHidden())
        m_groupBox->setEnabled(check == 1);
    if (m_hideGroupBox)
        m_groupBox->setVisible(check != 0);
}

// Goes by the argument and not by the check state; in show mode the next ApplyState decides again.
// Hidden controls are still found, since GroupControls does not look at visibility.
void CGroupCheck::ShowGroup(bool show)
{
    for (QWidget* control : GroupControls())
        control->setVisible(show);
    setVisible(show);
    if (m_showMode && m_groupBox)
        m_groupBox->setVisible(show);
}
