#pragma once
// The sheet's DHD audio matrix page ("System Settings::DHD Audio Matrix"): the
// unit's link to a DHD audio matrix over TCP/IP (registers 368..370) and the DHD
// logic ids its set-logic ports use.
#include "ui/config/network_control_page.h"

class CppDhd : public CNetworkControlPage {
public:
    static constexpr int kGroupBoxId = 1776;
    static constexpr int kActivationId = 1777;
    static constexpr int kAddressId = 1719;
    static constexpr int kPortId = 1720;
    static constexpr int kReconnectId = 1727;
    static constexpr int kReportId = 1781;

    CppDhd();

    CFocusEditExCtrl* AddressEdit() const { return m_address; }
    CFocusEditExCtrl* PortEdit() const { return m_port; }
    CFocusEditExCtrl* ReconnectEdit() const { return m_reconnect; }

protected:
    LanServiceState ReadService() const override;
    void WriteService(bool on, std::optional<std::uint32_t> lanSelection) override;
    void LoadFields() override;
    void StoreFields() override;
    // Nothing outside its range reaches the unit: the fields are checked as typed.
    bool CheckValues() override;
    std::vector<std::string> ReportPieces() override;

private:
    CFocusEditExCtrl* m_address = nullptr;
    CFocusEditExCtrl* m_port = nullptr;
    CFocusEditExCtrl* m_reconnect = nullptr;
};
