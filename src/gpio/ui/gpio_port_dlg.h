#pragma once
// What the per-port GPIO dialogs share: the port they edit in the configuration
// copy, the parameter editors, the store-then-reload round on every change, OK
// storing the controls and the height that follows the shown controls. The derived
// dialog holds the working entry and its controls; the owner applies the entry to
// the copy on OK (Apply), Cancel leaves the copy as it was.
#include "gpio/gpio_parameter_editors.h"

#include <QDialog>

#include <memory>

class CHardwareInformation;
class CQx4;
class CQx4ConfigBase;
class QVBoxLayout;

class CGpioPortDlg : public QDialog {
public:
    static constexpr int kInvertedId = 856;
    static constexpr int kNoteId = 1196;
    static constexpr int kWidth = 560;

    ~CGpioPortDlg() override;

    // Takes port `port` of the configuration copy into the working entry.
    virtual void Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware);
    // Writes the working entry over the port of the copy; false when there is no such port.
    virtual bool Apply(CQx4ConfigBase& copy) = 0;
    // Takes the port again from the copy (it may have changed since Init) and runs modally.
    int exec() override;

protected:
    CGpioPortDlg(QWidget* parent, GpioPortType kind);

    // The port from the copy into the working entry.
    virtual void LoadPort() = 0;
    // The working entry into the controls and back.
    virtual void LoadControls() = 0;
    virtual void StoreControls() = 0;
    // A control changed: the entry takes it and the controls show what follows.
    void OnChanged();
    GpioEditContext Context() const;
    void accept() override;
    void FitHeight();

    // The dialog's column; rows the derived dialogs add above the functions.
    QVBoxLayout* Page() const { return m_page; }
    QVBoxLayout* ExtraRows() const { return m_extraRows; }

    CQx4ConfigBase* m_copy = nullptr;
    CQx4* m_unit = nullptr;
    int m_port = -1;
    GpioPortType m_kind;
    bool m_loading = false;

private:
    std::unique_ptr<CQx4GpioParameterEditors> m_editors;
    QVBoxLayout* m_page = nullptr;
    QVBoxLayout* m_extraRows = nullptr;
};
