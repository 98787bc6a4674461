#include "gpio/ui/ember_p_gpi_cfg_dlg.h"

#include "gpio/gpio_port_edits.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QLineEdit* MakeEmberIdentifierEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(gpio_ports::kIdentifierCharacters);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), edit));
    return edit;
}

CEmberPGpiCfgDlg::CEmberPGpiCfgDlg(QWidget* parent) : CTtlCfgDlg(parent)
{
    m_kind = kGpioEmberPlusInput;
    auto* form = new QFormLayout;
    m_identifier = MakeEmberIdentifierEdit(this, kIdentifierId);
    form->addRow(QStringLiteral("Identifier:"), m_identifier);
    ExtraRows()->addLayout(form);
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
    m_working.Reset();
    if (m_copy != nullptr)
        gpio_ports::LoadEmberInput(*m_copy, m_port, m_working);
}

bool CEmberPGpiCfgDlg::Apply(CQx4ConfigBase& copy)
{
    return gpio_ports::ApplyEmberInput(copy, m_port, m_working, m_identifier->text().toStdString());
}
