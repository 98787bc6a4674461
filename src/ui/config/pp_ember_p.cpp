/*
 * Connects the common network control page to the Ember+ registers: emberPlusConfiguration carries
 * the service state and LAN selection, emberPlusNumbers the consumer port words. Port edit c shows
 * and stores word c, and the report text is built from the sheet's copy.
 */
#include "ui/config/pp_ember_p.h"

#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/qx4_config_base.h"
#include "ui/config/network_control_values.h"
#include "ui/config/page_controls.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

constexpr int kPortColumns = 3;

} // namespace

CppEmberP::CppEmberP()
    : CNetworkControlPage("System Settings::Ember+ Provider", kGroupBoxId, kActivationId, "Activate Ember+ Provider")
{
    auto* ports = new QGridLayout;
    for (std::size_t c = 0; c < m_ports.size(); ++c) {
        m_ports[c] = AddNumberEdit(Group(), kPortIds[c], kPortDigits);
        // Three label and edit pairs share a grid row: c = 4 gives row 1 and column 2, with the
        // edit in column 3.
        const int row = static_cast<int>(c) / kPortColumns;
        const int column = 2 * (static_cast<int>(c) % kPortColumns);
        ports->addWidget(new QLabel(QStringLiteral("%1:").arg(c + 1), Group()), row, column);
        ports->addWidget(m_ports[c], row, column + 1);
    }
    // The grid was made without a parent; adding it as a form row hands it over to the form.
    GroupForm()->addRow(QStringLiteral("Consumer Ports:"), ports);
    AddReport(kReportId);
}

LanServiceState CppEmberP::ReadService() const
{
    return ReadLanService(Copy().emberPlusConfiguration);
}

void CppEmberP::WriteService(bool on, std::optional<std::uint32_t> lanSelection)
{
    WriteLanService(Copy().emberPlusConfiguration, on, lanSelection);
}

void CppEmberP::LoadFields()
{
    const auto& words = Copy().emberPlusNumbers.GetValue();
    for (std::size_t c = 0; c < m_ports.size(); ++c)
        ShowPort(*m_ports[c], words[c]);
}

void CppEmberP::StoreFields()
{
    auto& words = Copy().emberPlusNumbers.GetValue();
    // Storing uses the same index as LoadFields; words beyond the number of edits keep their
    // value.
    for (std::size_t c = 0; c < m_ports.size(); ++c)
        words[c] = PortWordOf(*m_ports[c]);
}

std::vector<std::string> CppEmberP::ReportPieces()
{
    return EmberPlusReportPieces(Copy());
}

bool CppEmberP::CheckValues()
{
    return CheckPortEdits(m_ports);
}
