#pragma once
// The sheet's Ember+ provider page ("System Settings::Ember+ Provider"): the unit
// as Ember+ provider for up to six consumers (registers 372, 373) and the GPIO
// functions its Ember+ inputs and outputs carry.
#include "ui/config/network_control_page.h"

#include <array>

class CppEmberP : public CNetworkControlPage {
public:
    static constexpr int kGroupBoxId = 1796;
    static constexpr int kActivationId = 1795;
    static constexpr std::array<int, 6> kPortIds{1489, 1490, 1491, 1492, 1493, 1494};
    static constexpr int kReportId = 1798;

    CppEmberP();

    CFocusEditExCtrl* PortEdit(std::size_t consumer) const { return m_ports.at(consumer); }

protected:
    LanServiceState ReadService() const override;
    void WriteService(bool on, std::optional<std::uint32_t> lanSelection) override;
    void LoadFields() override;
    void StoreFields() override;
    // Nothing outside its range reaches the unit: the fields are checked as typed.
    bool CheckValues() override;
    std::vector<std::string> ReportPieces() override;

private:
    std::array<CFocusEditExCtrl*, kPortIds.size()> m_ports{};
};
