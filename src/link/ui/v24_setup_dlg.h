#pragma once
// CV24SetupDlg: "RS232 Parameter", the serial settings of an RS-232 link: a
// port and one of five modes (9600 .. 115200 baud, always 8 data bits, no
// parity, one stop bit). The baud, data-bits, parity and stop-bits lists only
// show what the chosen mode stands for.
#include "app/ui/b_dialog.h"

#include <string>
#include <string_view>

class CEasyComboBox;

class CV24SetupDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 601;
    static constexpr int kPortId = 729;
    static constexpr int kBaudId = 730;
    static constexpr int kDataBitsId = 732;
    static constexpr int kParityId = 734;
    static constexpr int kStopBitsId = 736;
    static constexpr int kModeId = 738;

    explicit CV24SetupDlg(QWidget* parent = nullptr);
    ~CV24SetupDlg() override;

    // A stored port name ("COM3", "\\.\COM12") becomes the port text.
    void SetPortName(std::string_view portName);
    // The port name to store, from the port text ("COM12 (...)" gives
    // "\\.\COM12"); it also becomes the port text.
    std::string GetPortName();
    void SetBaudRate(int baudRate) { m_baudRate = baudRate; }
    int GetBaudRate() const { return m_baudRate; }
    int GetDataBits() const { return 8; }
    char GetParity() const { return 'N'; }
    std::string GetStopBits() const { return "1"; }

    CEasyComboBox* PortCombo() const { return m_port; }
    CEasyComboBox* ModeCombo() const { return m_mode; }
    CEasyComboBox* BaudCombo() const { return m_baud; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void OnModeChanged();

    CEasyComboBox* m_port;
    CEasyComboBox* m_mode;
    CEasyComboBox* m_baud;
    CEasyComboBox* m_dataBits;
    CEasyComboBox* m_parity;
    CEasyComboBox* m_stopBits;
    std::string m_portText = "COM1";
    int m_baudRate = 19200;
};
