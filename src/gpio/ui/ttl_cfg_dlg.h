#pragma once
// The dialog of one TTL-type GPIO port (a TTL port of the unit; the DHD set-logic
// and Ember+ input dialogs derive from it): the direction, function 1 (positive
// edge) and function 2 (negative edge) with their parameter panels. It edits a
// private working entry; OK stores the controls into it and the owner applies it to
// the configuration copy (Apply). Cancel leaves the copy as it was.
#include "gpio/ui/gpio_port_dlg.h"
#include "gpio/ui/gpio_qt_controls.h"
#include "registers/gpio_port_entries.h"

#include <memory>

class CEasyComboBox;
class CTtlParamDlg;
class QCheckBox;
class QGroupBox;
class QLabel;

class CTtlCfgDlg : public CGpioPortDlg {
public:
    static constexpr int kPowerUpId = 857;
    static constexpr int kDirectionId = 1094;
    static constexpr int kFunction1Id = 1096;
    static constexpr int kFunction2Id = 1098;

    explicit CTtlCfgDlg(QWidget* parent = nullptr);
    ~CTtlCfgDlg() override;

    void Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware) override;
    bool Apply(CQx4ConfigBase& copy) override;

    const CQx4TtlConfiguration& Working() const { return m_working; }
    CEasyComboBox* DirectionCombo() const { return m_direction; }
    CEasyComboBox* Function1Combo() const { return m_function1; }
    CEasyComboBox* Function2Combo() const { return m_function2; }
    CTtlParamDlg* Panel1() const { return m_panel1; }
    CTtlParamDlg* Panel2() const { return m_panel2; }
    QCheckBox* InvertedBox() const { return m_inverted; }
    QCheckBox* PowerUpBox() const { return m_powerUp; }

protected:
    void LoadPort() override;
    void StoreControls() override;
    void LoadControls() override;
    void ShowParameters();

    QWidget* DirectionRow() const { return m_directionRow; }
    QLabel* Note() const { return m_note; }
    void SetNoteShown(bool shown) { m_noteShown = shown; }

    CQx4TtlConfiguration m_working;

private:
    void OnDirectionChanged();

    CEasyComboBox* m_direction = nullptr;
    CEasyComboBox* m_function1 = nullptr;
    CEasyComboBox* m_function2 = nullptr;
    QCheckBox* m_inverted = nullptr;
    QCheckBox* m_powerUp = nullptr;
    QLabel* m_note = nullptr;
    QGroupBox* m_group1 = nullptr;
    QGroupBox* m_group2 = nullptr;
    CTtlParamDlg* m_panel1 = nullptr;
    CTtlParamDlg* m_panel2 = nullptr;
    QWidget* m_directionRow = nullptr;
    bool m_noteShown = true;
    std::unique_ptr<gpio_ui::ComboControl> m_directionControl;
    std::unique_ptr<gpio_ui::ComboControl> m_function1Control;
    std::unique_ptr<gpio_ui::ComboControl> m_function2Control;
    std::unique_ptr<gpio_ui::CheckControl> m_invertedControl;
    std::unique_ptr<gpio_ui::CheckControl> m_powerUpControl;
    GpioPortControls m_controls;
};
