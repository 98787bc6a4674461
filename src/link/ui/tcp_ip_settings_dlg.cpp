/*
 * Edits an address, a port and a port base, with a server check box that makes the address
 * unnecessary. The address is held as four bytes in m_bytes, and SetAddress and GetAddressText
 * convert from and to text. OnInitDialog copies the members to the controls; OnOK checks all
 * entries before it copies any back, so a refused or cancelled run leaves the address and both
 * ports as they were.
 */
#include "link/ui/tcp_ip_settings_dlg.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "controls/lists/ip_addr_ctl.h"
#include "link/link_dialog_values.h"
#include "util/scan_int.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// A port or port base the edit holds, or nothing.
bool ReadPort(const QLineEdit& edit, int& value)
{
    // Zero is accepted here: "0" and "65535" pass, "65536" does not. The caller's value is written
    // only on success.
    int read = 0;
    if (ScanInt(edit.text().toStdString(), read) != ScanIntResult::Converted || read < 0 || read > 65535)
        return false;
    value = read;
    return true;
}

} // namespace

CTcpIpSettings::CTcpIpSettings(QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_address(new CIPAddrCtl(this)),
      m_port(new QLineEdit(this)),
      m_portBase(new QLineEdit(this))
{
    BindControl(kAddressId, m_address);
    BindControl(kPortId, m_port);
    BindControl(kPortBaseId, m_portBase);
}

CTcpIpSettings::~CTcpIpSettings() = default;

void CTcpIpSettings::SetAddress(std::string_view text)
{
    m_bytes = AddressBytesFromText(text);
}

std::string CTcpIpSettings::GetAddressText() const
{
    return AddressTextFromBytes(m_bytes);
}

QAbstractButton* CTcpIpSettings::ServerCheck() const
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(kServerId));
}

// Each run starts with the server box cleared, whatever server held before. OnServer comes last to
// bring the address field's enabled state in line.
bool CTcpIpSettings::OnInitDialog()
{
    server = false;
    CBDialog::OnInitDialog();
    m_port->setMaxLength(5);
    m_portBase->setMaxLength(5);
    if (QAbstractButton* check = ServerCheck())
        check->setChecked(false);
    m_address->SetAddress(m_bytes);
    m_port->setText(QString::number(port));
    m_portBase->setText(QString::number(portBase));
    OnServer();
    return true;
}

void CTcpIpSettings::OnServer()
{
    const QAbstractButton* check = ServerCheck();
    // A template without the box counts as not a server, so the address stays editable.
    server = check != nullptr && check->isChecked();
    EnableAddress();
}

void CTcpIpSettings::EnableAddress()
{
    m_address->setEnabled(!server);
    if (QWidget* label = GetDlgItem(kAddressLabelId))
        label->setEnabled(!server);
}

void CTcpIpSettings::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kServerId && param == platform::gui::BN_CLICKED) {
        OnServer();
        return;
    }
    CBDialog::OnCommand(id, param);
}

// Both ports are checked first. The address is read into a copy, so a refused entry cannot leave
// m_bytes partly changed.
void CTcpIpSettings::OnOK()
{
    int newPort = 0;
    int newBase = 0;
    if (!ReadPort(*m_port, newPort) || !ReadPort(*m_portBase, newBase)) {
        RtfMessageBox("Please enter a port number from 0 to 65535.", std::string_view("Port"),
                      MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    std::array<std::uint8_t, 4> bytes = m_bytes;
    // With the server box checked no address is needed: the one held stays.
    if (!server && !m_address->ExchangeAddress(true, bytes))
        return; // the address entry has said which field is wrong
    m_bytes = bytes;
    port = newPort;
    portBase = newBase;
    OnServer();
    CBDialog::OnOK();
}
