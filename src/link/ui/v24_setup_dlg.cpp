/*
 * Lets the user choose a port and one of five modes, and keeps the result as a port text and a
 * baud rate. The mode list drives the rest: a change arrives in OnCommand, and OnModeChanged moves
 * the four dependent lists along and derives m_baudRate. SetPortName and SetBaudRate come before
 * the dialog is shown, since OnInitDialog fills the controls from them; the getters give the
 * result afterwards.
 */
#include "link/ui/v24_setup_dlg.h"

#include "controls/lists/easy_combo_box.h"
#include "link/link_dialog_values.h"
#include "link/serial_ports.h"
#include "link/ui/serial_port_combo.h"

CV24SetupDlg::CV24SetupDlg(QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_port(new CEasyComboBox(this)),
      m_mode(new CEasyComboBox(this)),
      m_baud(new CEasyComboBox(this)),
      m_dataBits(new CEasyComboBox(this)),
      m_parity(new CEasyComboBox(this)),
      m_stopBits(new CEasyComboBox(this))
{
    m_port->setEditable(true);
    BindControl(kPortId, m_port);
    BindControl(kModeId, m_mode);
    BindControl(kBaudId, m_baud);
    BindControl(kDataBitsId, m_dataBits);
    BindControl(kParityId, m_parity);
    BindControl(kStopBitsId, m_stopBits);
}

CV24SetupDlg::~CV24SetupDlg() = default;

void CV24SetupDlg::SetPortName(std::string_view portName)
{
    m_portText = DisplayFromPortName(portName);
}

std::string CV24SetupDlg::GetPortName()
{
    m_portText = PortNameFromDisplay(m_portText);
    return m_portText;
}

bool CV24SetupDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    FillSerialPortCombo(*m_port, m_portText);
    m_mode->AddItems({{"PC (9600 Baud)", 0},
                      {"PC (19200 Baud)", 1},
                      {"PC (38400 Baud)", 2},
                      {"PC (57600 Baud)", 3},
                      {"PC (115200 Baud)", 4}});
    m_baud->AddItems({{" 9600", 0}, {"19200", 1}, {"38400", 2}, {"57600", 3}, {"115200", 4}});
    // Five entries with the same text differ only in their data, 0 to 4, so OnModeChanged can
    // select by mode number in these lists just as in the baud list.
    for (std::intptr_t mode = 0; mode < 5; ++mode) {
        m_dataBits->AddItem("8", mode);
        m_parity->AddItem("None", mode);
        m_stopBits->AddItem("1", mode);
    }
    const int mode = V24ModeForBaudRate(m_baudRate);
    for (CEasyComboBox* list : {m_mode, m_baud, m_dataBits, m_parity, m_stopBits})
        list->setCurrentIndex(mode);
    OnModeChanged();
    return true;
}

void CV24SetupDlg::OnModeChanged()
{
    const std::intptr_t mode = m_mode->GetSelectedData();
    for (CEasyComboBox* list : {m_baud, m_dataBits, m_parity, m_stopBits})
        list->SelectByData(mode);
    m_baudRate = BaudRateForV24Mode(static_cast<int>(mode));
}

void CV24SetupDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kModeId && param == platform::gui::CBN_SELCHANGE) {
        OnModeChanged();
        return;
    }
    CBDialog::OnCommand(id, param);
}

void CV24SetupDlg::OnOK()
{
    // The port text is taken over only here, so leaving without OK keeps the old one; m_baudRate
    // already follows each mode change.
    m_portText = PortComboText(*m_port);
    CBDialog::OnOK();
}
