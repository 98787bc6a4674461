/*
 * Builds what a port dialog needs around its own controls: the buttons, the parameter editors, the
 * edit context and a fitting height. The functions keep no state; the dialog holds the editors and
 * the context only points to them.
 */
#include "gpio/ui/port_dlg_parts.h"

#include "gpio/gpio_port_edits.h"
#include "unit/hardware_information.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace gpio_ui {

void AddOkCancel(QDialog* dialog, QVBoxLayout* page)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // accept() is virtual: the dialog's own one stores its controls first.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    page->addWidget(buttons);
}

std::unique_ptr<CQx4GpioParameterEditors> MakeEditors(const CHardwareInformation* hardware)
{
    const int ttlPorts = hardware != nullptr ? hardware->GetCapability(kCapabilityTtlPorts) : 0;
    // Missing hardware information and a count of 0 or less both end in the standard count; a
    // count of 12 is used as it is.
    return std::make_unique<CQx4GpioParameterEditors>(ttlPorts > 0 ? ttlPorts : gpio_ports::kTtlPorts);
}

GpioEditContext EditContext(int port, CQx4* unit, CQx4ConfigBase* copy, GpioPortType kind,
                            const IGpioParameterEditors* editors)
{
    return {.portIndex = port, .unitType = 0, .unit = unit, .configuration = copy, .kind = kind, .editors = editors};
}

void FitHeight(QDialog* dialog, int width)
{
    // Qt refreshes size hints through posted events after a control is shown or hidden.
    // Invalidating the nested layouts at once keeps sizeHint from answering with the former
    // height.
    for (QLayout* layout : dialog->findChildren<QLayout*>())
        layout->invalidate();
    dialog->layout()->activate();
    dialog->resize(width, dialog->sizeHint().height());
}

} // namespace gpio_ui
