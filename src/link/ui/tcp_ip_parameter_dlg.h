#pragma once
// CTcpIpParameterDlg: the TCP/IP page of the interface settings: the unit's
// address (a host name or a dotted address), its port, and the network
// adapter the link binds to ("<Default>": none in particular).
#include "link/network_adapters.h"
#include "link/ui/link_page.h"

#include <string>
#include <string_view>

class CEasyComboBox;
class QLineEdit;

class CTcpIpParameterDlg : public CLinkPage {
public:
    static constexpr unsigned kTemplateId = 620;
    static constexpr int kPortId = 729;
    static constexpr int kAdapterId = 731;
    static constexpr int kAddressId = 1354;

    explicit CTcpIpParameterDlg(QWidget* parent);
    ~CTcpIpParameterDlg() override;

    // The adapter to store: empty for "<Default>".
    std::string GetAdapter() const;
    // Trimmed; nothing left gives "<Default>".
    void SetAdapter(std::string_view adapter);
    // Saving refuses a port that is not a number from 1 to 65535.
    bool UpdateData(bool save) override;

    int port = 10000;
    std::string address;

    QLineEdit* AddressEdit() const { return m_address; }
    QLineEdit* PortEdit() const { return m_port; }
    CEasyComboBox* AdapterCombo() const { return m_adapterCombo; }

protected:
    bool OnInitDialog() override;

private:
    void FillAdapters();

    CEasyComboBox* m_adapterCombo;
    QLineEdit* m_port;
    QLineEdit* m_address;
    std::string m_adapter = "<Default>";
    NetworkAdapterList m_adapters;
};
