#pragma once
// The dialog of one relay (and, derived, of one Ember+ output): its output function
// with the "Inverted" box and one parameter panel, on a private working entry that
// the owner applies to the configuration copy on OK.
#include "gpio/gpio_parameter_editors.h"
#include "gpio/ui/gpio_qt_controls.h"
#include "registers/gpio_port_entries.h"

#include <QDialog>

#include <memory>

class CEasyComboBox;
class CHardwareInformation;
class CQx4;
class CQx4ConfigBase;
class CTtlParamDlg;
class QCheckBox;
class QLabel;
class QVBoxLayout;

class CRelayCfgDlg : public QDialog {
public:
    static constexpr int kFunctionId = 1096;
    static constexpr int kInvertedId = 856;
    static constexpr int kNoteId = 1196;
    static constexpr int kContactId = 1197;

    explicit CRelayCfgDlg(QWidget* parent = nullptr);
    ~CRelayCfgDlg() override;

    virtual void Init(int relay, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware);
    virtual bool Apply(CQx4ConfigBase& copy);
    // Takes the port again from the copy and runs modally.
    int exec() override;

    static constexpr int kWidth = 560;

    const CQx4RelayConfiguration& Working() const { return m_working; }
    CEasyComboBox* FunctionCombo() const { return m_function; }
    CTtlParamDlg* Panel() const { return m_panel; }
    QCheckBox* InvertedBox() const { return m_inverted; }
    QLabel* ContactText() const { return m_contact; }

protected:
    virtual void LoadPort();
    void LoadControls();
    void StoreControls();
    void accept() override;
    void FitHeight();

    QVBoxLayout* ExtraRows() const { return m_extraRows; }
    QLabel* Note() const { return m_note; }

    CQx4RelayConfiguration m_working;
    CQx4ConfigBase* m_copy = nullptr;
    CQx4* m_unit = nullptr;
    int m_port = -1;
    GpioPortType m_kind = kGpioRelay;

private:
    void OnChanged();

    std::unique_ptr<CQx4GpioParameterEditors> m_editors;
    CEasyComboBox* m_function = nullptr;
    QCheckBox* m_inverted = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_contact = nullptr;
    CTtlParamDlg* m_panel = nullptr;
    QVBoxLayout* m_extraRows = nullptr;
    bool m_loading = false;
    std::unique_ptr<gpio_ui::ComboControl> m_functionControl;
    std::unique_ptr<gpio_ui::CheckControl> m_invertedControl;
    GpioPortControls m_controls;
};
