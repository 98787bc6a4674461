/*
 * Connects the common network control page to the command light registers: cmdLightConfiguration
 * carries the service state and LAN selection, cmdLightNumbers the port words. One index runs
 * through kPortIds, m_ports and the words, so edit 0 shows and stores word 0.
 */
#include "ui/config/pp_cmd_light.h"

#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/qx4_config_base.h"
#include "ui/config/network_control_values.h"
#include "ui/config/page_controls.h"

#include <QFormLayout>
#include <QGroupBox>

CppCmdLight::CppCmdLight()
    : CNetworkControlPage("System Settings::Remote Light Protocol", kGroupBoxId, kActivationId,
                          "Activate Remote Light Protocol")
{
    for (std::size_t d = 0; d < m_ports.size(); ++d) {
        m_ports[d] = AddNumberEdit(Group(), kPortIds[d], kPortDigits);
        GroupForm()->addRow(QStringLiteral("Remote Device %1 Port:").arg(d + 1), m_ports[d]);
    }
}

LanServiceState CppCmdLight::ReadService() const
{
    return ReadLanService(Copy().cmdLightConfiguration);
}

void CppCmdLight::WriteService(bool on, std::optional<std::uint32_t> lanSelection)
{
    WriteLanService(Copy().cmdLightConfiguration, on, lanSelection);
}

void CppCmdLight::LoadFields()
{
    const auto& words = Copy().cmdLightNumbers.GetValue();
    // The loop runs over the edits, not the words, so the register must hold at least two words
    // and any further ones stay untouched.
    for (std::size_t d = 0; d < m_ports.size(); ++d)
        ShowPort(*m_ports[d], words[d]);
}

void CppCmdLight::StoreFields()
{
    auto& words = Copy().cmdLightNumbers.GetValue();
    for (std::size_t d = 0; d < m_ports.size(); ++d)
        words[d] = PortWordOf(*m_ports[d]);
}

bool CppCmdLight::CheckValues()
{
    return CheckPortEdits(m_ports);
}
