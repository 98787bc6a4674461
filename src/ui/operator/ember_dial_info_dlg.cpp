/*
 * Shows one text in large bold letters in a window centred over its owner, and picks that text
 * from a list of requests. Colours may be set before or after the window exists: the members hold
 * them, and they are applied by OnInitDialog or at once.
 */
#include "ui/operator/ember_dial_info_dlg.h"

CEmberPDialInfoDlg::CEmberPDialInfoDlg(QWidget* owner) : CBDialog(kTemplateId, owner), m_owner(owner)
{
    BindControl(kLabelId, &m_label);
}

bool CEmberPDialInfoDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    m_label.SetFontSize(42);
    m_label.SetFontBold(true);
    m_label.SetCentered(true);
    ApplyColours();
    return true;
}

void CEmberPDialInfoDlg::SetColours(platform::gui::COLORREF text, platform::gui::COLORREF labelBackground,
                                    platform::gui::COLORREF dialogBackground)
{
    m_text = text;
    m_labelBackground = labelBackground;
    m_dialogBackground = dialogBackground;
    if (HasHandle())
        ApplyColours();
}

void CEmberPDialInfoDlg::ApplyColours()
{
    SetBackgroundColor(m_dialogBackground, 0, 15);
    m_label.SetBkColor(m_labelBackground);
    m_label.SetTextColor(m_text);
}

void CEmberPDialInfoDlg::SetText(const std::string& text)
{
    m_label.SetText(text);
}

void CEmberPDialInfoDlg::Show()
{
    show();
    // Moved only after show(), because frameGeometry() includes the title bar and borders only
    // once the window is shown. Without an owner the position is left alone.
    if (m_owner != nullptr) {
        const QRect owner = m_owner->frameGeometry();
        move(owner.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    raise();
}

std::string FirstEmberDialRequest(const std::vector<std::string>& requests)
{
    // Empty entries are skipped, so {"", "123"} gives "123".
    for (const std::string& text : requests) {
        if (!text.empty())
            return text;
    }
    return {};
}
