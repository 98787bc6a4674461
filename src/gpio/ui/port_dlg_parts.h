#pragma once
// The parts every per-port GPIO dialog shares: the OK/Cancel row, the parameter
// editors sized to the unit, the edit context of a port and the height fitting.
#include "gpio/gpio_parameter_editors.h"

#include <memory>

class CHardwareInformation;
class QDialog;
class QVBoxLayout;

namespace gpio_ui {

// OK ("1") and Cancel ("2") at the foot of `page`, wired to the dialog's accept/reject.
void AddOkCancel(QDialog* dialog, QVBoxLayout* page);

// The editors for a unit with as many TTL ports as `hardware` tells (the standard count
// when it tells none).
std::unique_ptr<CQx4GpioParameterEditors> MakeEditors(const CHardwareInformation* hardware);

GpioEditContext EditContext(int port, CQx4* unit, CQx4ConfigBase* copy, GpioPortType kind,
                            const IGpioParameterEditors* editors);

// As high as the shown controls need at `width`; the panels changed what they show.
void FitHeight(QDialog* dialog, int width);

} // namespace gpio_ui
