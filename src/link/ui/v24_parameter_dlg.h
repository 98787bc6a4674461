#pragma once
// CV24ParameterDlg: the RS-232 page of the interface settings: a port and a
// baud rate of five.
#include "link/ui/link_page.h"

#include <string>
#include <string_view>

class CEasyComboBox;

class CV24ParameterDlg : public CLinkPage {
public:
    static constexpr unsigned kTemplateId = 317;
    static constexpr int kPortId = 729;
    static constexpr int kModeId = 738;

    explicit CV24ParameterDlg(QWidget* parent);
    ~CV24ParameterDlg() override;

    // As CV24SetupDlg's: a stored name becomes the port text, the port text the
    // name to store ("\\.\COM12" from COM12 on).
    void SetPortName(std::string_view portName);
    std::string GetPortDeviceName();
    bool UpdateData(bool save) override;

    int baudRate = 38400;

    CEasyComboBox* PortCombo() const { return m_port; }
    CEasyComboBox* ModeCombo() const { return m_mode; }

protected:
    bool OnInitDialog() override;

private:
    CEasyComboBox* m_port;
    CEasyComboBox* m_mode;
    std::string m_portText = "COM1";
};
