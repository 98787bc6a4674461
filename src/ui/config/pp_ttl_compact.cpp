/*
 * Fills a port list in which one row number covers two kinds of port: rows below kTtlPorts are TTL
 * ports, and later rows, less kTtlPorts, are relays. Names, cells and dialogs each make this
 * split, so a new row order has to be made in all of them. Cells are read from the sheet's copy,
 * and an accepted dialog writes back to that copy.
 */
#include "ui/config/pp_ttl_compact.h"

#include "gpio/gpio_port_edits.h"
#include "gpio/ui/relay_cfg_dlg.h"
#include "gpio/ui/ttl_cfg_dlg.h"
#include "registers/qx4_config_base.h"

#include <QDialog>

CppTtlCompact::CppTtlCompact() : CGpioPortListPage("Operation Settings::GPIO::TTL / Relay") {}

std::string CppTtlCompact::GetPortName(int row) const
{
    if (row < gpio_ports::kTtlPorts)
        return gpio_ports::TtlTitle(row, Hardware());
    // With six TTL ports, row 7 is relay 1, the second one, as relays count from 0.
    return gpio_ports::RelayTitle(row - gpio_ports::kTtlPorts, Hardware());
}

std::vector<CGpioPortListPage::Column> CppTtlCompact::Columns() const
{
    return {{"Pin", 20}, {"Dir.", 5}, {"Function 1 (Positive Edge)", 39}, {"Function 2 (Negative Edge)", 39}};
}

std::vector<std::string> CppTtlCompact::RowNames() const
{
    std::vector<std::string> names;
    names.reserve(gpio_ports::kTtlPorts + gpio_ports::kRelays);
    for (int row = 0; row < gpio_ports::kTtlPorts + gpio_ports::kRelays; ++row)
        names.push_back(GetPortName(row));
    return names;
}

std::vector<std::string> CppTtlCompact::RowCells(int row)
{
    if (row < gpio_ports::kTtlPorts) {
        CQx4TtlConfiguration* entry = Copy().GetTtlEntry(row);
        if (entry == nullptr)
            return {};
        std::string direction;
        std::string text1;
        std::string text2;
        entry->DescribePort(Context(row, kGpioTtlPort), direction, text1, text2);
        return {direction, text1, text2};
    }
    const int relay = row - gpio_ports::kTtlPorts;
    CQx4RelayConfiguration* entry = Copy().GetRelayEntry(relay);
    if (entry == nullptr)
        return {};
    std::string text;
    entry->DescribePort(Context(relay, kGpioRelay), text);
    // A relay has one function and a fixed direction, but still gives three cells to match the
    // columns after the pin name.
    return {"Out", text, "-"};
}

bool CppTtlCompact::RunDialog(int row)
{
    if (row < gpio_ports::kTtlPorts) {
        CTtlCfgDlg dialog(this);
        dialog.Init(row, &Copy(), Unit(), Hardware());
        // Apply runs only after the dialog was accepted; a cancelled dialog leaves the copy
        // untouched and returns false.
        return dialog.exec() == QDialog::Accepted && dialog.Apply(Copy());
    }
    CRelayCfgDlg dialog(this);
    dialog.Init(row - gpio_ports::kTtlPorts, &Copy(), Unit(), Hardware());
    return dialog.exec() == QDialog::Accepted && dialog.Apply(Copy());
}
