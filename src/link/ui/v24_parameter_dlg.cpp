/*
 * Edits the port and the baud rate of a serial link as one page of a settings dialog. Both values
 * live outside the controls, in m_portText and baudRate: the owner sets them beforehand,
 * OnInitDialog shows them, and UpdateData moves them either way. What the user picks reaches them
 * only through UpdateData(true), so that has to run before GetPortDeviceName or baudRate is read.
 */
#include "link/ui/v24_parameter_dlg.h"

#include "controls/lists/easy_combo_box.h"
#include "link/serial_ports.h"
#include "link/ui/serial_port_combo.h"

CV24ParameterDlg::CV24ParameterDlg(QWidget* parent)
    : CLinkPage(kTemplateId, parent), m_port(new CEasyComboBox(this)), m_mode(new CEasyComboBox(this))
{
    m_port->setEditable(true);
    BindControl(kPortId, m_port);
    BindControl(kModeId, m_mode);
}

CV24ParameterDlg::~CV24ParameterDlg() = default;

void CV24ParameterDlg::SetPortName(std::string_view portName)
{
    m_portText = DisplayFromPortName(portName);
    if (HasHandle())
        FillSerialPortCombo(*m_port, m_portText);
}

std::string CV24ParameterDlg::GetPortDeviceName()
{
    m_portText = PortNameFromDisplay(m_portText);
    return m_portText;
}

bool CV24ParameterDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    FillSerialPortCombo(*m_port, m_portText);
    m_mode->clear();
    m_mode->AddItems({{"  9600 Baud", 9600},
                      {" 19200 Baud", 19200},
                      {" 38400 Baud", 38400},
                      {" 57600 Baud", 57600},
                      {"115200 Baud", 115200}});
    m_mode->SelectByData(baudRate);
    return true;
}

bool CV24ParameterDlg::UpdateData(bool save)
{
    if (!HasHandle())
        return true;
    if (save) {
        m_portText = PortComboText(*m_port);
        // With nothing selected, baudRate keeps its earlier value.
        if (m_mode->currentIndex() >= 0)
            baudRate = static_cast<int>(m_mode->GetSelectedData());
    } else {
        FillSerialPortCombo(*m_port, m_portText);
        m_mode->SelectByData(baudRate);
    }
    return true;
}
