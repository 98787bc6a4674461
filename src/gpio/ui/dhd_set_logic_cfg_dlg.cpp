/*
 * Extends the TTL-type port dialog with two edits, the DHD id and the alias. The id travels with
 * the working entry: LoadPort fetches it and StoreControls reads it back. The alias bypasses both:
 * Init fills its edit and Apply takes the text straight from it.
 */
#include "gpio/ui/dhd_set_logic_cfg_dlg.h"

#include "gpio/gpio_port_edits.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

CDhdSetLogicCfgDlg::CDhdSetLogicCfgDlg(QWidget* parent) : CTtlCfgDlg(parent)
{
    m_kind = kGpioDhdSetLogic;
    auto* form = new QFormLayout;
    m_id = new QLineEdit(this);
    m_id->setObjectName(QString::number(kIdId));
    m_id->setMaxLength(CDhdSetLogicConfiguration::kIdEditLimit);
    // The id is a signed number (at most 6 characters): nothing else can be typed.
    m_id->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}")), m_id));
    m_alias = new QLineEdit(this);
    m_alias->setObjectName(QString::number(kAliasId));
    m_alias->setMaxLength(gpio_ports::kDhdAliasCharacters);
    form->addRow(QStringLiteral("DHD ID: "), m_id);
    form->addRow(QStringLiteral("Alias:"), m_alias);
    ExtraRows()->addLayout(form);
    SetNoteShown(false);
}

void CDhdSetLogicCfgDlg::Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware)
{
    CTtlCfgDlg::Init(port, copy, unit, hardware);
    setWindowTitle(QString::fromStdString(gpio_ports::DhdTitle(port)));
    m_alias->setText(copy != nullptr ? QString::fromStdString(gpio_ports::GetDhdAlias(*copy, port)) : QString());
}

void CDhdSetLogicCfgDlg::LoadPort()
{
    m_working.Reset();
    if (m_copy != nullptr)
        gpio_ports::LoadDhdPort(*m_copy, m_port, m_working, m_dhdId);
    // The id is held unsigned but shown signed: 0xFFFFFFFB appears as -5, and StoreControls casts
    // -5 back to the same bits.
    m_id->setText(QString::number(static_cast<std::int32_t>(m_dhdId)));
}

void CDhdSetLogicCfgDlg::StoreControls()
{
    CTtlCfgDlg::StoreControls();
    m_dhdId = static_cast<std::uint32_t>(m_id->text().toInt()); // a lone "-" is 0
}

bool CDhdSetLogicCfgDlg::Apply(CQx4ConfigBase& copy)
{
    // Writes m_dhdId as StoreControls last left it, so the controls must be stored before this
    // runs, or a newly typed id is lost.
    return gpio_ports::ApplyDhdPort(copy, m_port, m_working, m_dhdId, m_alias->text().toStdString());
}
