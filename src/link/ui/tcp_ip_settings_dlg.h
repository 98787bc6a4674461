#pragma once
// CTcpIpSettings: "TcpIp Parameter", the settings of a UDP or TCP link as the
// link edits them itself: the unit's address in a four-field address entry,
// a port, a port base and a server check box. The server check box clears the
// need for an address: the entry and its label are then disabled. The dialog
// always opens with the check box clear.
#include "app/ui/b_dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CIPAddrCtl;
class QLineEdit;
class QAbstractButton;

class CTcpIpSettings : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 131;
    static constexpr int kServerId = 1002;
    static constexpr int kPortBaseId = 1005;
    static constexpr int kAddressLabelId = 1006;
    static constexpr int kAddressId = 1019;
    static constexpr int kPortId = 729;

    explicit CTcpIpSettings(QWidget* parent = nullptr);
    ~CTcpIpSettings() override;

    // The four bytes from a dotted text (see AddressBytesFromText).
    void SetAddress(std::string_view text);
    std::string GetAddressText() const;

    bool server = false;
    int portBase = 0;
    int port = 0;

    CIPAddrCtl* AddressControl() const { return m_address; }
    QLineEdit* PortEdit() const { return m_port; }
    QAbstractButton* ServerCheck() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void OnServer();
    void EnableAddress();

    CIPAddrCtl* m_address;
    QLineEdit* m_port;
    QLineEdit* m_portBase;
    std::array<std::uint8_t, 4> m_bytes{};
};
