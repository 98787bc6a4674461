#pragma once
// The common part of the GPIO port list pages: one list row per port that names the
// port and describes its direction and functions; a double-click on a row opens the
// port's dialog on a working copy of the port, and OK writes it into the sheet's
// copy. The pages themselves change nothing: leaving a page writes no register.
#include "gpio/gpio_parameter_editors.h"
#include "registers/gpio_controls.h"
#include "ui/config/config_property_page.h"
#include "unit/hardware_information.h"

#include <cstddef>
#include <string>
#include <vector>

class CEasyListCtrl;
class CQx4;

class CGpioPortListPage : public CConfigPropertyPage {
public:
    static constexpr int kListId = 1974;

    CEasyListCtrl* List() const { return m_list; }
    // Opens the dialog of row `row` as a double-click on it does; false when the row
    // names no port.
    bool OpenRow(int row);
    // Redraws row `row` from the sheet's copy; rows past the list are left alone.
    void RefreshRow(int row);

protected:
    struct Column {
        std::string heading;
        int percent = 0;
    };

    explicit CGpioPortListPage(std::string caption);

    virtual std::vector<Column> Columns() const = 0;
    // The widest text a column's cells show, where it is wider than two digits.
    virtual std::string WidestCell(std::size_t /*column*/) const { return {}; }
    // The rows: the first cell of each, item data = the row's port.
    virtual std::vector<std::string> RowNames() const = 0;
    // The cells after the first of row `row`.
    virtual std::vector<std::string> RowCells(int row) = 0;
    // Runs the port's dialog; true when the engineer confirmed and it was applied.
    virtual bool RunDialog(int row) = 0;

    void LoadFromCopy() override;
    void StoreToCopy() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool ReloadsOnActivation() const override { return true; }

    GpioEditContext Context(int port, GpioPortType kind) const;
    CQx4* Unit() const;
    const CHardwareInformation* Hardware() const { return &m_hardware; }

private:
    void InitList();
    void RefreshRows();
    // The columns' widths are percentages of the list's width.
    int ListWidth() const;
    int ColumnWidth(const Column& column, std::size_t index) const;
    void FitColumns();

    CEasyListCtrl* m_list = nullptr;
    CHardwareInformation m_hardware;
    CQx4GpioParameterEditors m_editors;
};
