#pragma once
// The sheet's TTL / relay page ("Operation Settings::GPIO::TTL / Relay"): the
// unit's six TTL ports, then its four relays.
#include "ui/config/gpio_port_list_page.h"

class CppTtlCompact : public CGpioPortListPage {
public:
    CppTtlCompact();

    // "TTL %d (Pin %d)" for rows below the TTL count, then the relays' names.
    std::string GetPortName(int row) const;

protected:
    std::vector<Column> Columns() const override;
    std::vector<std::string> RowNames() const override;
    std::vector<std::string> RowCells(int row) override;
    bool RunDialog(int row) override;
};
