/*
 * Fills the Ember+ port list pages from the sheet's copy, one class serving inputs and outputs:
 * the kind given at construction picks the title, the columns, the entries read and the dialog
 * opened. A row index is also the port index into the copy and counts from 0, while the names
 * shown count from 1. Cells are described from the copy, and an accepted dialog is applied to that
 * same copy.
 */
#include "ui/config/pp_ember_p_gp_compact.h"

#include "gpio/gpio_port_edits.h"
#include "gpio/ui/ember_p_gpi_cfg_dlg.h"
#include "gpio/ui/ember_p_gpo_cfg_dlg.h"
#include "registers/qx4_config_base.h"

#include <QDialog>

namespace {

std::string TitleOf(GpioPortType kind)
{
    switch (kind) {
    case kGpioEmberPlusInput:
        return "Operation Settings::GPIO::Ember+::Input";
    case kGpioEmberPlusOutput:
        return "Operation Settings::GPIO::Ember+::Output";
    default:
        return "Operation Settings::GPIO::Ember+::invalid!!";
    }
}

bool IsEmberKind(GpioPortType kind)
{
    return kind == kGpioEmberPlusInput || kind == kGpioEmberPlusOutput;
}

} // namespace

CppEmberPGpCompact::CppEmberPGpCompact(GpioPortType kind) : CGpioPortListPage(TitleOf(kind)), m_kind(kind) {}

// The "##" column is filled by RowNames and the others by RowCells, so the three must change
// together: 3 columns go with 2 cells for outputs, 4 columns with 3 cells for inputs. The widths
// add up to 98 either way, as in 4 + 20 + 37 + 37.
std::vector<CGpioPortListPage::Column> CppEmberPGpCompact::Columns() const
{
    if (!IsEmberKind(m_kind))
        return {};
    if (IsOutputPage())
        return {{"##", 4}, {"Identifier", 20}, {"Function", 74}};
    return {{"##", 4}, {"Identifier", 20}, {"Function 1 (Positive Edge)", 37}, {"Function 2 (Negative Edge)", 37}};
}

std::vector<std::string> CppEmberPGpCompact::RowNames() const
{
    std::vector<std::string> names;
    if (!IsEmberKind(m_kind))
        return names;
    names.reserve(gpio_ports::kEmberPorts);
    for (int port = 0; port < gpio_ports::kEmberPorts; ++port)
        names.push_back(std::to_string(port + 1));
    return names;
}

std::vector<std::string> CppEmberPGpCompact::RowCells(int row)
{
    const std::string name = gpio_ports::GetEmberName(Copy(), IsOutputPage(), row);
    const std::string identifier = name.empty() ? " " : name;
    if (IsOutputPage()) {
        CQx4RelayConfiguration* entry = Copy().GetEmberPGpoEntry(row);
        if (entry == nullptr)
            return {};
        std::string text;
        entry->DescribePort(Context(row, m_kind), text);
        return {identifier, text};
    }
    CQx4TtlConfiguration* entry = Copy().GetEmberPGpiEntry(row);
    if (entry == nullptr)
        return {};
    // The copy's entry is made an input as it is shown, so the unit gets what the row says.
    gpio_ports::ShowAsInput(*entry);
    std::string direction;
    std::string text1;
    std::string text2;
    entry->DescribePort(Context(row, m_kind), direction, text1, text2);
    return {identifier, text1, text2};
}

// Apply runs only after the dialog was accepted; a cancelled dialog returns false without reaching
// it.
bool CppEmberPGpCompact::RunDialog(int row)
{
    if (IsOutputPage()) {
        CEmberPGpoCfgDlg dialog(this);
        dialog.Init(row, &Copy(), Unit(), Hardware());
        return dialog.exec() == QDialog::Accepted && dialog.Apply(Copy());
    }
    CEmberPGpiCfgDlg dialog(this);
    dialog.Init(row, &Copy(), Unit(), Hardware());
    return dialog.exec() == QDialog::Accepted && dialog.Apply(Copy());
}
