#pragma once
// The sheet's Ember+ input and output pages ("Operation Settings::GPIO::Ember+::Input"
// and "::Output"): the 64 Ember+ inputs or outputs with their identifiers and
// functions. An input stored as an output is shown as an input; it becomes one in
// the copy only when the engineer confirms its dialog.
#include "ui/config/gpio_port_list_page.h"

class CppEmberPGpCompact : public CGpioPortListPage {
public:
    // kind: 3 the inputs, 4 the outputs.
    explicit CppEmberPGpCompact(GpioPortType kind);

protected:
    std::vector<Column> Columns() const override;
    std::vector<std::string> RowNames() const override;
    std::vector<std::string> RowCells(int row) override;
    bool RunDialog(int row) override;

private:
    bool IsOutputPage() const { return m_kind == kGpioEmberPlusOutput; }

    GpioPortType m_kind;
};
