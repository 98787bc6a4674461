/*
 * Lets the operator change one line's level and keeps the pop-up in step with the unit. Fader
 * movements arrive through a notice sink in OnFaderMoved, which stores the level and updates the
 * text; Refresh works the other way, from the unit back to fader, text and AGC button, and
 * RefreshMeter feeds the LED bar alone. SetUnit and SetOwnerRects have to come before Create,
 * because OnInitDialog positions the window and fills the controls from what they stored.
 */
#include "ui/operator/modify_level_dlg.h"

#include "app/ui/current_resources.h"
#include "controls/buttons/control_notice.h"
#include "controls/buttons/led_slider.h"
#include "controls/buttons/vex_button.h"
#include "platform/format.h"
#include "platform/gui/draw_edge.h"
#include "ui/operator/line_level_meters.h"
#include "ui/operator/line_level_register.h"
#include "unit/qx4.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kLedUnlit = 10130;
constexpr int kLedLit = 10129;
constexpr int kKnobStrip = 10223;
constexpr int kKnobCount = 4;
constexpr int kLevelControlImages = 10268;
constexpr int kCloseImages = 10267;
constexpr int kButtonMask = 10194;
constexpr int kButtonWidth = 38;
constexpr int kButtonHeight = 41;
constexpr int kThumbRange = 17;
constexpr platform::gui::COLORREF kCaptionColour = 0x1E1E1E;
constexpr platform::gui::COLORREF kLevelControlOnColour = 0x0000C0;

// Decides which fader movements are written to the unit. Other codes, such as page up (2) and page
// down (3), change only the text shown.
bool IsStoringScrollCode(int code)
{
    // line up, line down, thumb position, thumb track, end scroll
    return code == 0 || code == 1 || code == 4 || code == 5 || code == 8;
}

} // namespace

CModifyLevelDlg::CModifyLevelDlg(QWidget* parent, platform::gui::COLORREF background)
    : CBDialog(kTemplateId, parent), m_background(background)
{
}

CModifyLevelDlg::~CModifyLevelDlg() = default;

void CModifyLevelDlg::SetUnit(CQx4* unit, int line)
{
    m_unit = unit;
    m_line = line;
}

void CModifyLevelDlg::SetOwnerRects(QRect owner, QRect main)
{
    m_ownerRect = owner;
    m_mainRect = main;
}

bool CModifyLevelDlg::Create(unsigned templateId, QWidget* parent)
{
    // The controls are children of the dialog, so Qt deletes them with it. They must exist before
    // the base class creates the window, since OnInitDialog uses them without a check.
    m_fader = new CLedSliderCtrl(this);
    m_levelControl = new CVexButton(this);
    m_close = new CVexButton(this);
    BindControl(kFaderId, m_fader);
    BindControl(kLevelControlId, m_levelControl);
    BindControl(IDCANCEL, m_close);
    return CBDialog::Create(templateId, parent);
}

bool CModifyLevelDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    // The label comes from the template and stays null if there is no QLabel with this id, so each
    // use of m_value is guarded.
    m_value = qobject_cast<QLabel*>(GetDlgItem(kValueId));
    SetBackgroundColor(m_background, 0, 15);

    if (!m_ownerRect.isNull()) {
        // The pop-up lines up with the panel's outer side and reaches 3 pixels past it. With an
        // owner whose right() is 599 and a width of 100, x is 503 and the last column is 602. In a
        // right-to-left layout it starts 3 pixels left of the owner instead.
        const int x =
            layoutDirection() == Qt::RightToLeft ? m_ownerRect.left() - 3 : m_ownerRect.right() + 1 - width() + 3;
        // The lower edge ends 2 pixels below the owner's: a bottom() of 399 and a height of 300
        // give y = 102 and a last row of 401. The top is never placed above that of the main
        // window.
        const int y = std::max(m_mainRect.top(), m_ownerRect.bottom() + 1 - height() + 2);
        move(x, y);
    }

    CDpiScaler dpi = ScreenDpi();
    const float xScale = static_cast<float>(dpi.DpiX()) / 96.0F;
    const float yScale = static_cast<float>(dpi.DpiY()) / 96.0F;
    m_fader->SetBitmapSource(CurrentResourceLibrary);
    m_fader->SetBkColor(m_background);
    m_fader->LoadBitmaps(kLedUnlit, kLedLit);
    m_fader->SetLayout(18, 227, 1, 113, xScale, yScale);
    m_fader->SetThumbImage(kKnobStrip, kKnobCount, 0xFFFFFF, xScale, yScale);
    m_fader->SetRange(-kThumbRange, kThumbRange);
    // The fader has two ranges: the call above sets the thumb's, and this qualified one reaches
    // the base class to set the LED bar's, -48 to 0.
    m_fader->CLedProgressCtrl::SetRange(-48, 0);
    // Capturing this is sound because the fader is a child of the dialog and goes with it.
    m_fader->SetNoticeSink([this](const controls::ControlNotice& notice) {
        if (notice.message == controls::WM_VSCROLL)
            OnFaderMoved(controls::ScrollCode(notice.wParam), controls::ScrollValue(notice.wParam));
    });

    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    const auto setUpButton = [&](CVexButton* button, int images, const char* caption) {
        // The size is remembered and put back at the end, so the button keeps it whatever the
        // image loading does to it.
        const QSize size = button->size();
        button->LoadImageStrip(resources.Bitmap(images), resources.Bitmap(kButtonMask), kButtonWidth, kButtonHeight,
                               m_background);
        button->SetImageIndices(0, 1, 1, 2, 2, -1);
        button->SetCaptionText(caption);
        button->resize(size);
    };
    setUpButton(m_levelControl, kLevelControlImages, "AGC");
    m_levelControl->SetCaptionFont(-11, 400, -10, 400, "Tahoma", kCaptionColour, 1);
    setUpButton(m_close, kCloseImages, "X");
    m_close->SetCaptionFont(-20, 900, -18, 700, "Tahoma", kCaptionColour, 1);

    if (m_value != nullptr) {
        m_value->setAlignment(Qt::AlignCenter);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(12);
        font.setBold(true);
        m_value->setFont(font);
        m_value->setStyleSheet(QStringLiteral("QLabel { color: #F0F0F0; background: transparent; }"));
    }
    // The first fill comes last, when the fader has its ranges and images and the label has been
    // found.
    Refresh();
    RefreshMeter();
    return true;
}

// Reads level and AGC state back from the unit. Without a unit, or before Create has made the
// fader, it does nothing; a level the unit cannot give is shown as 0 dB.
void CModifyLevelDlg::Refresh()
{
    if (m_unit == nullptr || m_fader == nullptr)
        return;
    const int level = GetLineLevel(*m_unit, m_line).value_or(0);
    // While the operator drags, the thumb is left alone, so that a value read from the unit does
    // not pull it away from the pointer.
    if (!m_fader->Dragging() && m_fader->GetValue() != level)
        m_fader->SetValue(level);
    if (m_value != nullptr)
        m_value->setText(QString::fromStdString(platform::Format("%d dB", level)));
    const bool on = IsLineLevelControlOn(*m_unit, m_line);
    // The knob strip holds four images: 2 and 3 are used while AGC is on, 0 and 1 while it is off.
    if (on)
        m_fader->SetThumbImageIndices(2, 3);
    else
        m_fader->SetThumbImageIndices(0, 1);
    m_fader->EnableMouse(!on);
    m_fader->update();
    // Recolours only on a change of state. A button not yet visible is coloured regardless,
    // because m_levelControlShown starts as false and a first refresh with AGC off would look like
    // no change.
    if (on != m_levelControlShown || !m_levelControl->isVisible()) {
        m_levelControlShown = on;
        m_levelControl->SetTextColor(on ? kLevelControlOnColour : kCaptionColour);
        m_levelControl->update();
    }
}

void CModifyLevelDlg::RefreshMeter()
{
    if (m_unit != nullptr && m_fader != nullptr)
        m_fader->SetLevel(GetMeterLevel(m_unit->GetLevelSetA(), m_line));
}

// Stores and shows the same clamped level: a thumb at 17 gives 16. The text follows the thumb even
// for codes that are not stored or when there is no unit.
void CModifyLevelDlg::OnFaderMoved(int code, int value)
{
    // The fader reaches one step beyond the unit's range at both ends.
    const int level = std::clamp(value, kLineLevelMinimum, kLineLevelMaximum);
    if (IsStoringScrollCode(code) && m_unit != nullptr)
        SetLineLevel(*m_unit, m_line, level);
    if (m_value != nullptr)
        m_value->setText(QString::fromStdString(platform::Format("%d dB", level)));
}

void CModifyLevelDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kLevelControlId) {
        if (m_unit != nullptr)
            ToggleLineLevelControl(*m_unit, m_line);
        // The state is read back from the unit after the switch, so button, knob and mouse
        // handling show what the unit holds.
        Refresh();
        return;
    }
    CBDialog::OnCommand(id, param);
}

// Draws three sides whole and the left side in two pieces, above and below the owner panel.
bool CModifyLevelDlg::OnEraseBkgnd(QPainter& painter)
{
    CBDialog::OnEraseBkgnd(painter);
    QRect edge = rect();
    DrawEdge(painter, edge, EDGE_RAISED, BF_TOP | BF_RIGHT | BF_BOTTOM);
    // The side towards the line panel stays open where the panel is, so that
    // the pop-up looks attached to it.
    int panelTop = height();
    // With no owner rectangle both values stay at the full height, so the upper piece covers the
    // whole left side and the lower one is empty.
    int panelBottom = height();
    if (!m_ownerRect.isNull()) {
        panelTop = std::clamp(mapFromGlobal(m_ownerRect.topLeft()).y(), 0, height());
        // The +1 makes this the first row below the panel: for a height of 300 and a panel on rows
        // 200 to 297, the edge is drawn on rows 0 to 199 and 298 to 299. Using panelTop as the
        // lower bound keeps the lower piece from starting above the upper one's end.
        panelBottom = std::clamp(mapFromGlobal(m_ownerRect.bottomLeft()).y() + 1, panelTop, height());
    }
    QRect above(0, 0, width(), panelTop);
    DrawEdge(painter, above, EDGE_RAISED, BF_LEFT);
    QRect below(0, panelBottom, width(), height() - panelBottom);
    DrawEdge(painter, below, EDGE_RAISED, BF_LEFT);
    return true;
}

void CModifyLevelDlg::changeEvent(QEvent* event)
{
    CBDialog::changeEvent(event);
    // A modal pop-up left for another window closes, unless the pointer is still over it.
    if (event->type() == QEvent::ActivationChange && isModal() && m_closeOnDeactivate && !isActiveWindow() &&
        !frameGeometry().contains(QCursor::pos()))
        reject();
}

std::string CModifyLevelDlg::ValueText() const
{
    return m_value != nullptr ? m_value->text().toStdString() : std::string();
}
