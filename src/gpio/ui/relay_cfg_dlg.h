#pragma once
// The dialog of one relay (and, derived, of one Ember+ output): its output function
// with the "Inverted" box and one parameter panel, on a private working entry that
// the owner applies to the configuration copy on OK.
#include "gpio/ui/gpio_port_dlg.h"
#include "gpio/ui/gpio_qt_controls.h"
#include "registers/gpio_port_entries.h"

#include <memory>

class CEasyComboBox;
class CTtlParamDlg;
class QCheckBox;
class QLabel;

class CRelayCfgDlg : public CGpioPortDlg {
public:
    static constexpr int kFunctionId = 1096;
    static constexpr int kContactId = 1197;

    explicit CRelayCfgDlg(QWidget* parent = nullptr);
    ~CRelayCfgDlg() override;

    void Init(int relay, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware) override;
    bool Apply(CQx4ConfigBase& copy) override;

    const CQx4RelayConfiguration& Working() const { return m_working; }
    CEasyComboBox* FunctionCombo() const { return m_function; }
    CTtlParamDlg* Panel() const { return m_panel; }
    QCheckBox* InvertedBox() const { return m_inverted; }
    QLabel* ContactText() const { return m_contact; }

protected:
    void LoadPort() override;
    void LoadControls() override;
    void StoreControls() override;

    QLabel* Note() const { return m_note; }

    CQx4RelayConfiguration m_working;

private:
    CEasyComboBox* m_function = nullptr;
    QCheckBox* m_inverted = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_contact = nullptr;
    CTtlParamDlg* m_panel = nullptr;
    std::unique_ptr<gpio_ui::ComboControl> m_functionControl;
    std::unique_ptr<gpio_ui::CheckControl> m_invertedControl;
    GpioPortControls m_controls;
};
