/*
 * Binds two combo boxes to the dialog's template and, on OK, stores their selected data before the
 * base handles it; closing otherwise leaves both results unchanged.
 */
#include "ui/operator/hw_sw_data_dlg.h"

CHwSwDataDlg::CHwSwDataDlg(QWidget* parent) : CBDialog(kTemplateId, parent), m_software(nullptr), m_hardware(nullptr) {}

bool CHwSwDataDlg::Create(unsigned templateId, QWidget* parent)
{
    BindControl(kSoftwareId, &m_software);
    BindControl(kHardwareId, &m_hardware);
    return CBDialog::Create(templateId, parent);
}

void CHwSwDataDlg::OnOK()
{
    m_hardwareResult = m_hardware.GetSelectedData();
    m_softwareResult = m_software.GetSelectedData();
    CBDialog::OnOK();
}
