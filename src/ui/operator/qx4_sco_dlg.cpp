/*
 * Builds a status view of one unit from a dialog template. Create ties the frames and labels to
 * their controls and then lets the base create the dialog. OnInitDialog sets fonts, places the
 * state LED and ends in SetColours, which can be called again to recolour the LED and the labels
 * together.
 */
#include "ui/operator/qx4_sco_dlg.h"

#include "ui/operator/operator_look.h"

#include <QLabel>

namespace {

constexpr int kLargestFontSize = 11;
constexpr int kSmallestFontSize = 9;
constexpr int kLedPlaceId = 1279;
constexpr int kTitleId = 1182;

} // namespace

CQx4ScoDlg::CQx4ScoDlg(QWidget* parent, const GuiServices& gui, UnitServices unitServices)
    : CSingleControlOverviewDlg(kTemplateId, parent, gui, std::move(unitServices))
{
}

CQx4ScoDlg::~CQx4ScoDlg() = default;

bool CQx4ScoDlg::Create(unsigned templateId, QWidget* parent)
{
    BindControl(kLeftFrameId, &m_leftFrame);
    BindControl(kRightFrameId, &m_rightFrame);
    for (std::size_t k = 0; k < m_labels.size(); ++k)
        BindControl(kLabelIds[k], &m_labels[k]);
    return CSingleControlOverviewDlg::Create(templateId, parent);
}

bool CQx4ScoDlg::OnInitDialog()
{
    CSingleControlOverviewDlg::OnInitDialog();
    const OperatorLook look(GetGuiServices());
    const std::string face = look.Face();
    m_labels[0].SetFontName(face);
    for (CAutoFontSizeLabel& label : m_labels) {
        label.SetBorder(false);
        label.SetSunken(false);
        label.SetFontFaceAndSize(face, kLargestFontSize, kSmallestFontSize);
    }
    // The state LED sits at the right of the title strip.
    if (QWidget* place = GetDlgItem(kLedPlaceId)) {
        place->hide();
        // QRect's right() is the last column inside, hence the + 1: a place at x 100, 50 wide, has
        // right() 149, so a 16 wide LED starts at 134 and ends flush with it. Vertically it is
        // centred.
        m_stateLed.move(place->geometry().right() + 1 - m_stateLed.width(),
                        place->geometry().center().y() - m_stateLed.height() / 2);
    }
    m_stateLed.show();
    m_stateLed.raise();
    SetBackgroundColor(look.Colour(3));
    if (auto* title = qobject_cast<QLabel*>(GetDlgItem(kTitleId)))
        title->setStyleSheet(QStringLiteral("QLabel { color: #FFFFFF; background: transparent; }"));
    SetColours(kTextColour, look.Colour(3));
    return true;
}

void CQx4ScoDlg::SetColours(platform::gui::COLORREF textColour, platform::gui::COLORREF backgroundColour)
{
    m_stateLed.SetBkColor(backgroundColour);
    for (CAutoFontSizeLabel& label : m_labels) {
        label.SetBkColor(backgroundColour);
        label.SetTextColor(textColour);
    }
}
