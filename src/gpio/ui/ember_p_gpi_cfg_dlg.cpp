/*
 * Turns the TTL-type port dialog into one for an Ember+ input by switching the kind, hiding the
 * direction row and adding an identifier edit. The port record goes through the working entry,
 * while the identifier passes from the copy to the edit in Init and back in Apply.
 */
#include "gpio/ui/ember_p_gpi_cfg_dlg.h"

#include "gpio/gpio_port_edits.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QLineEdit* AddEmberIdentifierRow(QWidget* parent, QVBoxLayout* rows, int id, const QString& label)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(gpio_ports::kIdentifierCharacters);
    // The pattern also accepts an empty identifier. The validator limits typing only; text set
    // with setText is not checked against it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), edit));
    auto* form = new QFormLayout;
    form->addRow(label, edit);
    rows->addLayout(form);
    return edit;
}

CEmberPGpiCfgDlg::CEmberPGpiCfgDlg(QWidget* parent) : CTtlCfgDlg(parent)
{
    m_kind = kGpioEmberPlusInput;
    m_identifier = AddEmberIdentifierRow(this, ExtraRows(), kIdentifierId, QStringLiteral("Identifier:"));
    // Always an input: no direction, no output note.
    DirectionRow()->hide();
    SetNoteShown(false);
}

void CEmberPGpiCfgDlg::Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware)
{
    CTtlCfgDlg::Init(port, copy, unit, hardware);
    if (copy != nullptr) {
        setWindowTitle(QString::fromStdString(gpio_ports::EmberTitle(*copy, false, port)));
        m_identifier->setText(QString::fromStdString(gpio_ports::GetEmberName(*copy, false, port)));
    }
}

void CEmberPGpiCfgDlg::LoadPort()
{
    // Without a copy the entry stays reset instead of holding the previous port.
    m_working.Reset();
    if (m_copy != nullptr)
        gpio_ports::LoadEmberInput(*m_copy, m_port, m_working);
}

bool CEmberPGpiCfgDlg::Apply(CQx4ConfigBase& copy)
{
    return gpio_ports::ApplyEmberInput(copy, m_port, m_working, m_identifier->text().toStdString());
}
