#pragma once
// The port field of the RS-232 dialogs: the PC's serial ports as "COM%d (%s)"
// and the port text of the stored port.
#include <string>
#include <string_view>

class QComboBox;

// Lists the ports and selects the first entry that begins with portText (a
// stored "COM1 " finds COM1 and not COM10); when none does, portText stands
// in the edit field.
void FillSerialPortCombo(QComboBox& combo, std::string_view portText);
// The text the port field shows or the user typed.
std::string PortComboText(const QComboBox& combo);
