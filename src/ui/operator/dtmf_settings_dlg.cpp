// The DTMF settings and the AGC / expander switches of a line.
#include "ui/operator/dtmf_settings_dlg.h"

#include "platform/format.h"
#include "registers/qx4_config_base.h"

#include <QAbstractButton>
#include <QLabel>

CDtmfSettingsDlg::CDtmfSettingsDlg(QWidget* parent) : CBDialog(kTemplateId, parent)
{
    BindControl(kModeComboId, &m_modeCombo);
}

bool CDtmfSettingsDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    m_modeCombo.AddItems({{"Off", 0}, {"Standard", 1}, {"Game Show", 2}, {"Event Mode", 3}});
    // The selection goes by item data, so the entries have to be in the list first; m_mode 2
    // selects "Game Show".
    m_modeCombo.SelectByData(m_mode);
    // The cast gives null when the template has no such control or it is not a button; the setting
    // is then neither shown here nor read back in OnOK.
    if (auto* use = qobject_cast<QAbstractButton*>(GetDlgItem(kUseDtmfId)))
        use->setChecked(m_useDtmf != 0);
    // With OK and Cancel hidden, the Close button is the way out, and OnCommand ends it as a
    // cancel.
    if (m_readOnly) {
        for (const int id : {IDOK, IDCANCEL}) {
            if (QWidget* button = GetDlgItem(id))
                button->hide();
        }
        if (QWidget* close = GetDlgItem(kCloseId))
            close->show();
        m_modeCombo.setEnabled(false);
    }
    return true;
}

void CDtmfSettingsDlg::OnOK()
{
    // With nothing selected, m_mode keeps the value the opener gave it.
    if (m_modeCombo.count() > 0 && m_modeCombo.currentIndex() >= 0)
        m_mode = static_cast<int>(m_modeCombo.GetSelectedData());
    if (auto* use = qobject_cast<QAbstractButton*>(GetDlgItem(kUseDtmfId)))
        m_useDtmf = use->isChecked() ? 1 : 0;
    // The members are filled before the base class handles OK, so the opener finds the new values
    // when the dialog returns.
    CBDialog::OnOK();
}

void CDtmfSettingsDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    // Close bypasses OnOK, so m_mode and m_useDtmf stay as the opener set them.
    if (id == kCloseId) {
        done(IDCANCEL);
        return;
    }
    CBDialog::OnCommand(id, param);
}

CEditAgcEcEnableDlg::CEditAgcEcEnableDlg(QWidget* parent) : CBDialog(kTemplateId, parent)
{
    BindControl(kAgcComboId, &m_agcCombo);
    BindControl(kExpanderComboId, &m_expanderCombo);
}

bool CEditAgcEcEnableDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kLabelId)))
        label->setText(QString::fromStdString(platform::Format("Line %d :", m_line)));
    for (CEasyComboBox* combo : {&m_agcCombo, &m_expanderCombo})
        combo->AddItems({{"OFF", 0}, {"ON", 1}});
    // Without a configuration, or for a line of 6 or more, the boxes are filled but nothing is
    // selected from the configuration; OnOK skips writing under the same condition.
    if (m_config != nullptr && m_line < kLineCount) {
        m_agcCombo.SelectByData(m_config->agcEnable.IsOnForLine(m_line) ? 1 : 0);
        m_expanderCombo.SelectByData(m_config->expanderEnable.IsOnForLine(m_line) ? 1 : 0);
    }
    return true;
}

void CEditAgcEcEnableDlg::OnOK()
{
    // A line the unit does not have would switch another line's bit.
    if (m_config != nullptr && m_line < kLineCount) {
        const auto chosen = [](const CEasyComboBox& combo) {
            // A box with no selection counts as off.
            return combo.currentIndex() >= 0 && combo.GetSelectedData() != 0;
        };
        // The bits are written straight into the object the opener passed in, which must therefore
        // outlive the dialog. Cancelling leaves it untouched.
        m_config->agcEnable.SetOnForLine(m_line, chosen(m_agcCombo));
        m_config->expanderEnable.SetOnForLine(m_line, chosen(m_expanderCombo));
    }
    CBDialog::OnOK();
}
