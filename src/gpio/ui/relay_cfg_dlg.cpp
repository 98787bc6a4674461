/*
 * Edits a relay's output function through a working entry. LoadPort copies the relay into the
 * entry, LoadControls and StoreControls move it to and from the controls through the Qt adapters,
 * and Apply writes it over the relay in a configuration copy. A chosen function or a changed
 * parameter runs OnChanged, which stores the entry and refills the controls, so the parameter
 * panel follows the function code.
 */
#include "gpio/ui/relay_cfg_dlg.h"

#include "controls/lists/easy_combo_box.h"
#include "gpio/gpio_port_edits.h"
#include "gpio/ui/port_dlg_parts.h"
#include "gpio/ui/ttl_param_dlg.h"
#include "registers/gpio_function.h"
#include "registers/qx4_config_base.h"
#include "unit/hardware_information.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CRelayCfgDlg::CRelayCfgDlg(QWidget* parent) : CGpioPortDlg(parent, kGpioRelay)
{
    QVBoxLayout* page = Page();
    auto* group = new QGroupBox(QStringLiteral("Function"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Function Code:"), group), 0, 0);
    m_function = new CEasyComboBox(group);
    m_function->setObjectName(QString::number(kFunctionId));
    m_function->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(m_function, 0, 1);
    m_inverted = new QCheckBox(QStringLiteral("Inverted"), group);
    m_inverted->setObjectName(QString::number(kInvertedId));
    grid->addWidget(m_inverted, 1, 1);
    m_panel = new CTtlParamDlg(group);
    grid->addWidget(m_panel, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    page->addWidget(group);
    m_contact = new QLabel(this);
    m_contact->setObjectName(QString::number(kContactId));
    m_note = new QLabel(QStringLiteral("max 200 mA / 48 V"), this);
    m_note->setObjectName(QString::number(kNoteId));
    page->addWidget(m_contact);
    page->addWidget(m_note);
    page->addStretch(1);
    gpio_ui::AddOkCancel(this, page);

    // m_controls holds raw pointers to these adapters, so they have to live as long as the dialog
    // uses it.
    m_functionControl = std::make_unique<gpio_ui::ComboControl>(m_function);
    m_invertedControl = std::make_unique<gpio_ui::CheckControl>(m_inverted);
    m_controls.function = m_functionControl.get();
    m_controls.inverted = m_invertedControl.get();
    m_controls.panel1 = m_panel->Panel();
    // activated fires for a user's choice only, not when LoadControls selects an entry. The check
    // box has no connection here: its state is read at the next StoreControls, at the latest on
    // OK.
    connect(m_function, &QComboBox::activated, this, [this] { OnChanged(); });
    m_panel->OnParameterChanged([this] { OnChanged(); });
    resize(kWidth, sizeHint().height());
}

CRelayCfgDlg::~CRelayCfgDlg() = default;

void CRelayCfgDlg::Init(int relay, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware)
{
    // Calls the virtual LoadPort, so a derived dialog loads its own port type here.
    CGpioPortDlg::Init(relay, copy, unit, hardware);
    setWindowTitle(QString::fromStdString(gpio_ports::RelayTitle(relay, hardware)));
    m_contact->setText(QString::fromStdString(gpio_ports::RelayContactText(hardware)));
}

void CRelayCfgDlg::LoadPort()
{
    m_working.Reset();
    if (m_copy != nullptr)
        gpio_ports::LoadRelay(*m_copy, m_port, m_working);
}

bool CRelayCfgDlg::Apply(CQx4ConfigBase& copy)
{
    return gpio_ports::ApplyRelay(copy, m_port, m_working);
}

void CRelayCfgDlg::LoadControls()
{
    if (m_copy == nullptr)
        return;
    // Makes OnChanged ignore reports the panel sends while it is being filled.
    m_loading = true;
    m_working.LoadControls(Context(), m_controls);
    // Follows the entry's present function code and has to precede FitHeight, which leaves no room
    // for hidden controls.
    m_inverted->setVisible(gpio_function::OutputCanInvert(m_working.GetOutputFunction().GetFunctionCode()));
    m_loading = false;
    FitHeight();
}

void CRelayCfgDlg::StoreControls()
{
    if (m_copy == nullptr)
        return;
    m_loading = true;
    m_working.StoreControls(m_controls);
    m_loading = false;
}
