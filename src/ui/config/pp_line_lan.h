#pragma once
// The sheet's LAN interface page ("System Settings::LAN Interface"): the first LAN
// interface's IP address settings, DHCP, DNS server, control and streaming UDP
// ports, the address the unit accepts control from, the link type and the
// insufficient-LAN alarm, on the sheet's copy (lan_page_values.h). While DHCP is
// on it shows the addresses the unit uses now.
#include "ui/config/config_property_page.h"
#include "ui/config/lan_page_values.h"

#include <array>
#include <vector>

class CEasyComboBox;
class CFocusEditExCtrl;
class CGroupCheck;
class QCheckBox;
class QLabel;
class QPushButton;

class CppLineLan : public CConfigPropertyPage {
public:
    static constexpr int kDhcpId = 1594;
    // IP address, mask, gateway of the three settings, in register order.
    static constexpr std::array<int, kLanAddressParts> kAddressIds{1356, 1357, 1358, 1374, 1375,
                                                                   1376, 1377, 1378, 1379};
    static constexpr int kDnsId = 1363;
    // The unit's current IP address, mask, gateway and DNS server.
    static constexpr std::array<int, 4> kCurrentIds{1637, 1638, 1639, 1640};
    static constexpr int kSecondAddressId = 1812;
    static constexpr int kThirdAddressId = 1813;
    static constexpr int kPortGroupId = 1368;
    static constexpr int kPortCheckId = 1000;
    // PC 1..8, Ventrix.
    static constexpr std::array<int, kControlPortCount> kControlPortIds{1359, 1360, 1361, 1362, 1370,
                                                                        1371, 1372, 1373, 1382};
    static constexpr int kVentrixLabelId = 1824;
    static constexpr int kStreamGroupId = 1369;
    static constexpr std::array<int, kStreamPortCount> kStreamLabelIds{1633, 1634, 1635, 1636, 1641, 1642};
    static constexpr std::array<int, kStreamPortCount> kStreamPortIds{1364, 1365, 1366, 1367, 1380, 1381};
    static constexpr int kAccessibleFromId = 1733;
    static constexpr int kAccessibleFromLabelId = 1820;
    static constexpr int kLinkTypeId = 1734;
    static constexpr int kLanAlarmOffId = 1815;
    static constexpr int kDefaultPortsId = 1003;

    CppLineLan();

    QCheckBox* DhcpCheck() const { return m_dhcp; }
    CFocusEditExCtrl* AddressEdit(int part) const { return m_addresses.at(static_cast<std::size_t>(part)); }
    CFocusEditExCtrl* DnsEdit() const { return m_dns; }
    QLabel* CurrentAddress(int n) const { return m_current.at(static_cast<std::size_t>(n)); }
    CFocusEditExCtrl* ControlPortEdit(int n) const { return m_controlPorts.at(static_cast<std::size_t>(n)); }
    CFocusEditExCtrl* StreamPortEdit(int n) const { return m_streamPorts.at(static_cast<std::size_t>(n)); }
    CEasyComboBox* AccessibleFromCombo() const { return m_accessibleFrom; }
    CEasyComboBox* LinkTypeCombo() const { return m_linkType; }
    QCheckBox* LanAlarmOffCheck() const { return m_lanAlarmOff; }
    QPushButton* DefaultPortsButton() const { return m_defaultPorts; }
    CGroupCheck* PortCheck() const { return m_portCheck; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool CheckValues() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    void ShowValues(const LanPageValues& values);
    LanPageValues ReadValues() const;
    void ShowDhcpState(bool dhcp);
    // The address and DNS edits DHCP hides (true) or the others (false).
    std::vector<CFocusEditExCtrl*> AddressEditsHiddenByDhcp(bool hidden) const;
    void OnDhcpClicked();
    void OnDefaultPorts();

    QCheckBox* m_dhcp = nullptr;
    std::array<CFocusEditExCtrl*, kLanAddressParts> m_addresses{};
    CFocusEditExCtrl* m_dns = nullptr;
    std::array<QLabel*, 4> m_current{};
    CGroupCheck* m_portCheck = nullptr;
    std::array<CFocusEditExCtrl*, kControlPortCount> m_controlPorts{};
    std::array<CFocusEditExCtrl*, kStreamPortCount> m_streamPorts{};
    CEasyComboBox* m_accessibleFrom = nullptr;
    CEasyComboBox* m_linkType = nullptr;
    QCheckBox* m_lanAlarmOff = nullptr;
    QPushButton* m_defaultPorts = nullptr;
    // Whether the engineer picked a link type since the last load (an unlisted
    // stored type is shown as "Auto" but kept until then).
    bool m_linkTypeChosen = false;
    // False while the address texts typed do not fit the register together.
    bool m_addressesStored = true;
};
