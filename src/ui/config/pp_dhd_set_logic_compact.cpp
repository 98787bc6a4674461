/*
 * Supplies the common port list page with its columns, row names and cell texts for the DHD
 * set-logic ports, and with the dialog that edits one of them. Rows and ports share an index from
 * 0, while the number shown is one higher.
 */
#include "ui/config/pp_dhd_set_logic_compact.h"

#include "gpio/gpio_port_edits.h"
#include "gpio/ui/dhd_set_logic_cfg_dlg.h"
#include "registers/qx4_config_base.h"

#include <QDialog>

CppDhdSetLogicCompact::CppDhdSetLogicCompact() : CGpioPortListPage("Operation Settings::GPIO::DHD::Set Logic") {}

std::vector<CGpioPortListPage::Column> CppDhdSetLogicCompact::Columns() const
{
    return {{"##", 4},
            {"Alias", 12},
            {"ID", 6},
            {"Dir.", 5},
            {"Function 1 (Positive Edge)", 36},
            {"Function 2 (Negative Edge)", 36}};
}

std::string CppDhdSetLogicCompact::WidestCell(std::size_t column) const
{
    return column == 2 ? "-888888" : ""; // the id: signed, six characters
}

std::vector<std::string> CppDhdSetLogicCompact::RowNames() const
{
    std::vector<std::string> names;
    names.reserve(gpio_ports::kDhdPorts);
    for (int port = 0; port < gpio_ports::kDhdPorts; ++port)
        names.push_back(std::to_string(port + 1));
    return names;
}

std::vector<std::string> CppDhdSetLogicCompact::RowCells(int row)
{
    CDhdSetLogicConfiguration* entry = Copy().GetDhdSetLogicEntry(row);
    // A port without an entry gives no cells at all.
    if (entry == nullptr)
        return {};
    std::string direction;
    std::string text1;
    std::string text2;
    entry->DescribePort(Context(row, kGpioDhdSetLogic), direction, text1, text2);
    const std::string alias = gpio_ports::GetDhdAlias(Copy(), row);
    // These five texts fill the columns after "##". The id is shown signed, so a stored 0xFFFFFFFF
    // reads -1.
    return {alias.empty() ? " " : alias, std::to_string(static_cast<std::int32_t>(entry->GetDhdId())), direction, text1,
            text2};
}

bool CppDhdSetLogicCompact::RunDialog(int row)
{
    CDhdSetLogicCfgDlg dialog(this);
    dialog.Init(row, &Copy(), Unit(), Hardware());
    // Apply runs only after the dialog is accepted; a cancelled dialog returns false and leaves
    // Apply uncalled.
    return dialog.exec() == QDialog::Accepted && dialog.Apply(Copy());
}
