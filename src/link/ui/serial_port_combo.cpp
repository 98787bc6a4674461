/*
 * Fills a combo box with the PC's serial ports, selects the one a stored text names, and reads the
 * field back as plain text.
 */
#include "link/ui/serial_port_combo.h"

#include "link/serial_ports.h"

#include <QComboBox>

#include <vector>

void FillSerialPortCombo(QComboBox& combo, std::string_view portText)
{
    combo.clear();
    std::vector<unsigned> numbers;
    std::vector<std::string> descriptions;
    EnumerateSerialPorts(numbers, descriptions);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        combo.addItem(QString::fromStdString(FormatPortEntry(numbers[i], descriptions[i])));
    const QString text = QString::fromUtf8(portText.data(), static_cast<qsizetype>(portText.size()));
    // Every entry starts with an empty text, so without this test the first port would be
    // selected.
    const int found = text.isEmpty() ? -1 : combo.findText(text, Qt::MatchStartsWith);
    combo.setCurrentIndex(found);
    if (found < 0 && combo.isEditable())
        combo.setEditText(text);
}

std::string PortComboText(const QComboBox& combo)
{
    return combo.currentText().toStdString();
}
