#include "ui/config/pp_dhd.h"

#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/qx4_config_base.h"
#include "ui/config/network_control_values.h"
#include "ui/config/page_controls.h"

#include <QFormLayout>
#include <QGroupBox>

#include <algorithm>

CppDhd::CppDhd()
    : CNetworkControlPage("System Settings::DHD Audio Matrix", kGroupBoxId, kActivationId,
                          "Activate DHD Audio Matrix Control")
{
    m_address = WithControlId(new CFocusEditExCtrl(Group()), kAddressId);
    m_address->setMaxLength(kDhdAddressLimit);
    m_port = AddNumberEdit(Group(), kPortId, kPortDigits);
    m_reconnect = AddNumberEdit(Group(), kReconnectId, kReconnectDigits);
    GroupForm()->addRow(QStringLiteral("TCP/IP Address:"), m_address);
    GroupForm()->addRow(QStringLiteral("TCP Port:"), m_port);
    GroupForm()->addRow(QStringLiteral("Reconnect Time (sec):"), m_reconnect);
    AddReport(kReportId);
}

LanServiceState CppDhd::ReadService() const
{
    return ReadLanService(Copy().dhdConfiguration);
}

void CppDhd::WriteService(bool on, std::optional<std::uint32_t> lanSelection)
{
    WriteLanService(Copy().dhdConfiguration, on, lanSelection);
}

void CppDhd::LoadFields()
{
    const CQx4ConfigBase& copy = Copy();
    // Typing is held to two digits, but a stored time of 100..255 s is shown
    // whole: a shorter limit would cut it, and storing would keep the cut.
    const QString reconnect = QString::number(copy.dhdConfiguration.GetDeviceNumber());
    m_reconnect->setMaxLength(std::max<int>(kReconnectDigits, reconnect.size()));
    m_reconnect->setText(reconnect);
    ShowPort(*m_port, copy.dhdPageNumber.GetValue()[0]);
    m_address->setText(QString::fromStdString(copy.dhdPageText.GetValue()));
}

void CppDhd::StoreFields()
{
    CQx4ConfigBase& copy = Copy();
    // Written on every store: a stored 0, outside the unit's 1..255, becomes 1.
    copy.dhdConfiguration.SetDeviceNumber(ParseReconnectText(m_reconnect->text().toStdString()));
    copy.dhdPageNumber.GetValue()[0] = PortWordOf(*m_port);
    copy.dhdPageText.GetValue() = m_address->text().toStdString();
}

std::vector<std::string> CppDhd::ReportPieces()
{
    return DhdReportPieces(Copy());
}

bool CppDhd::CheckValues()
{
    // The matrix's address may be a host name: only its port has a range.
    return CheckPortEdits({m_port});
}
