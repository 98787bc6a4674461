#pragma once
// The sheet's DHD set-logic page ("Operation Settings::GPIO::DHD::Set Logic"): the
// 64 DHD set-logic ports with alias, DHD logic id, direction and functions.
#include "ui/config/gpio_port_list_page.h"

class CppDhdSetLogicCompact : public CGpioPortListPage {
public:
    CppDhdSetLogicCompact();

protected:
    std::vector<Column> Columns() const override;
    std::string WidestCell(std::size_t column) const override;
    std::vector<std::string> RowNames() const override;
    std::vector<std::string> RowCells(int row) override;
    bool RunDialog(int row) override;
};
