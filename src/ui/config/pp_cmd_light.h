#pragma once
// The sheet's remote light protocol page ("System Settings::Remote Light
// Protocol"): the command light protocol to two remote devices (registers 382, 383).
#include "ui/config/network_control_page.h"

#include <array>

class CppCmdLight : public CNetworkControlPage {
public:
    static constexpr int kGroupBoxId = 1816;
    static constexpr int kActivationId = 1135;
    static constexpr std::array<int, 2> kPortIds{1489, 1490};

    CppCmdLight();

    CFocusEditExCtrl* PortEdit(std::size_t device) const { return m_ports.at(device); }

protected:
    LanServiceState ReadService() const override;
    void WriteService(bool on, std::optional<std::uint32_t> lanSelection) override;
    void LoadFields() override;
    void StoreFields() override;
    // Nothing outside its range reaches the unit: the fields are checked as typed.
    bool CheckValues() override;

private:
    std::array<CFocusEditExCtrl*, kPortIds.size()> m_ports{};
};
