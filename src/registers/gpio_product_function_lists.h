#pragma once
// The unit's GPIO function lists: what a port's function boxes offer, in their
// order. The list texts differ in places from the description names of the unit
// definitions.
#include "registers/gpio_controls.h"
#include "registers/gpio_function.h"

#include <vector>

namespace gpio_function {

// Extended codes of the PC functions: sub-code * 256 + stored code.
inline constexpr int kQx4ToggleRecordingCode = 8 * 256 + 14; // 2062
inline constexpr int kQx4ClientIsRecordingSubCode = 6;

// The input functions of a GPIO kind: the rows from "-" to "Disable Auto Answer
// (Level Trig.)", then the DHD or Ember+ CALL rows; for a kind other than the TTL
// port without the level-triggered rows (the PC's "Toggle Recording (PC)" stays).
std::vector<ListItem> Qx4InputFunctionList(GpioPortType kind);
// The output functions of a GPIO kind; "Client is Recording (PC)" carries the
// extended code of the kind (1567 Ember+ output, 1565 DHD, 1559 otherwise).
std::vector<ListItem> Qx4OutputFunctionList(GpioPortType kind);
int Qx4ClientIsRecordingCode(GpioPortType kind);

} // namespace gpio_function
