/*
 * Reuses the relay dialog for an Ember+ output: the same function controls, another kind, and load
 * and apply calls that address the Ember+ outputs. The identifier stays in its edit from Init
 * until Apply.
 */
#include "gpio/ui/ember_p_gpo_cfg_dlg.h"

#include "gpio/gpio_port_edits.h"
#include "gpio/ui/ember_p_gpi_cfg_dlg.h"

#include <QLabel>
#include <QLineEdit>

CEmberPGpoCfgDlg::CEmberPGpoCfgDlg(QWidget* parent) : CRelayCfgDlg(parent)
{
    // Replaces the kGpioRelay that the base constructor passed on.
    m_kind = kGpioEmberPlusOutput;
    m_identifier = AddEmberIdentifierRow(this, ExtraRows(), kIdentifierId, QStringLiteral("Identifier:  "));
    Note()->hide();
    ContactText()->hide();
}

void CEmberPGpoCfgDlg::Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware)
{
    // The base Init sets a relay title, so the Ember+ title has to follow it.
    CRelayCfgDlg::Init(port, copy, unit, hardware);
    if (copy != nullptr) {
        setWindowTitle(QString::fromStdString(gpio_ports::EmberTitle(*copy, true, port)));
        m_identifier->setText(QString::fromStdString(gpio_ports::GetEmberName(*copy, true, port)));
    }
}

void CEmberPGpoCfgDlg::LoadPort()
{
    m_working.Reset();
    if (m_copy != nullptr)
        gpio_ports::LoadEmberOutput(*m_copy, m_port, m_working);
}

bool CEmberPGpoCfgDlg::Apply(CQx4ConfigBase& copy)
{
    return gpio_ports::ApplyEmberOutput(copy, m_port, m_working, m_identifier->text().toStdString());
}
