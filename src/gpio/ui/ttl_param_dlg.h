#pragma once
// The parameter panel of a GPIO function: four labels, four combo boxes, four edits
// and a list with check boxes, which a function's parameter editor labels, fills,
// shows and hides. A choice in one of its combo boxes is reported to the owner
// (the port dialog stores and reloads the port on it).
#include "gpio/ui/gpio_qt_controls.h"
#include "registers/gpio_controls.h"

#include <QWidget>

#include <functional>
#include <memory>

class CEasyComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

class CTtlParamDlg : public QWidget {
public:
    static constexpr int kLabelIds[4] = {1102, 1103, 1104, 1107};
    static constexpr int kComboIds[4] = {1097, 1098, 1099, 1108};
    static constexpr int kEditIds[4] = {1100, 1101, 1105, 1106};
    static constexpr int kCheckListId = 1666;

    explicit CTtlParamDlg(QWidget* parent = nullptr);

    const GpioParameterPanel& Panel() const { return m_panel; }
    // Called when the user chooses in combo 1..4.
    void OnParameterChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    CEasyComboBox* Combo(int n) const { return m_combos[n]; }
    QLineEdit* Edit(int n) const { return m_edits[n]; }
    QLabel* Label(int n) const { return m_labels[n]; }
    QTreeWidget* CheckList() const { return m_checkList; }

private:
    QLabel* m_labels[4] = {};
    CEasyComboBox* m_combos[4] = {};
    QLineEdit* m_edits[4] = {};
    QTreeWidget* m_checkList = nullptr;
    std::unique_ptr<gpio_ui::LabelControl> m_labelControls[4];
    std::unique_ptr<gpio_ui::ComboControl> m_comboControls[4];
    std::unique_ptr<gpio_ui::EditControl> m_editControls[4];
    std::unique_ptr<gpio_ui::CheckListControl> m_checkListControl;
    GpioParameterPanel m_panel;
    std::function<void()> m_changed;
};
