/*
 * Edits one GPIO port through a private entry, m_working, that stands between the configuration
 * copy and the widgets. LoadPort fills the entry from the copy, LoadControls shows it,
 * StoreControls reads the widgets back into it, and Apply writes it to a copy. A choice of
 * direction stores, clears the functions if the direction changed, and reloads, so the visible
 * groups and parameters follow the entry. The entry reaches the widgets through the adapters
 * gathered in m_controls, which the constructor sets up once.
 */
#include "gpio/ui/ttl_cfg_dlg.h"

#include "controls/lists/easy_combo_box.h"
#include "gpio/gpio_port_edits.h"
#include "gpio/ui/port_dlg_parts.h"
#include "gpio/ui/ttl_param_dlg.h"
#include "registers/gpio_function.h"
#include "registers/qx4_config_base.h"
#include "unit/hardware_information.h"
#include "unit/qx4.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

template <class Widget>
Widget* Named(Widget* widget, int id)
{
    // The decimal id becomes the object name, for example "1094" for the direction combo. Names
    // are not unique within the dialog: the second group and the first combo of both panels are
    // all "1097".
    widget->setObjectName(QString::number(id));
    return widget;
}

void SetShown(QWidget* widget, bool shown)
{
    if (widget != nullptr)
        widget->setVisible(shown);
}

} // namespace

CTtlCfgDlg::CTtlCfgDlg(QWidget* parent) : CGpioPortDlg(parent, kGpioTtlPort)
{
    QVBoxLayout* page = Page();

    // The row is a widget of its own, so that the direction and the note can be hidden in one
    // step.
    m_directionRow = new QWidget(this);
    auto* directionRow = new QHBoxLayout(m_directionRow);
    directionRow->setContentsMargins(0, 0, 0, 0);
    directionRow->addWidget(new QLabel(QStringLiteral("Direction:"), m_directionRow));
    m_direction = Named(new CEasyComboBox(m_directionRow), kDirectionId);
    directionRow->addWidget(m_direction);
    directionRow->addStretch(1);
    m_note = Named(new QLabel(QStringLiteral("max 10 mA / 3.3 V"), m_directionRow), kNoteId);
    directionRow->addWidget(m_note);
    page->addWidget(m_directionRow);

    m_group1 = Named(new QGroupBox(QStringLiteral("Positive edge"), this), 1095);
    auto* grid1 = new QGridLayout(m_group1);
    grid1->addWidget(Named(new QLabel(QStringLiteral("Function Code:"), m_group1), 1157), 0, 0);
    m_function1 = Named(new CEasyComboBox(m_group1), kFunction1Id);
    grid1->addWidget(m_function1, 0, 1);
    m_inverted = Named(new QCheckBox(QStringLiteral("Inverted"), m_group1), kInvertedId);
    m_powerUp = Named(new QCheckBox(QStringLiteral("Process function(s) after power up"), m_group1), kPowerUpId);
    grid1->addWidget(m_inverted, 1, 1);
    // Both boxes sit in the same cell, so they are readable only while at most one of them is
    // visible.
    grid1->addWidget(m_powerUp, 1, 1);
    m_panel1 = new CTtlParamDlg(m_group1);
    grid1->addWidget(m_panel1, 2, 0, 1, 2);
    grid1->setColumnStretch(1, 1);
    page->addWidget(m_group1);

    m_group2 = Named(new QGroupBox(QStringLiteral("Negative edge"), this), 1097);
    auto* grid2 = new QGridLayout(m_group2);
    grid2->addWidget(Named(new QLabel(QStringLiteral("Function Code:"), m_group2), 1103), 0, 0);
    m_function2 = Named(new CEasyComboBox(m_group2), kFunction2Id);
    grid2->addWidget(m_function2, 0, 1);
    m_panel2 = new CTtlParamDlg(m_group2);
    grid2->addWidget(m_panel2, 1, 0, 1, 2);
    grid2->setColumnStretch(1, 1);
    page->addWidget(m_group2);
    page->addStretch(1);

    gpio_ui::AddOkCancel(this, page);

    for (CEasyComboBox* combo : {m_function1, m_function2})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The dialog owns the adapters while m_controls keeps plain pointers to them, so they have to
    // live as long as m_controls is used.
    m_directionControl = std::make_unique<gpio_ui::ComboControl>(m_direction);
    m_function1Control = std::make_unique<gpio_ui::ComboControl>(m_function1);
    m_function2Control = std::make_unique<gpio_ui::ComboControl>(m_function2);
    m_invertedControl = std::make_unique<gpio_ui::CheckControl>(m_inverted);
    m_powerUpControl = std::make_unique<gpio_ui::CheckControl>(m_powerUp);
    m_controls.direction = m_directionControl.get();
    m_controls.function = m_function1Control.get();
    m_controls.function2 = m_function2Control.get();
    m_controls.inverted = m_invertedControl.get();
    m_controls.powerUp = m_powerUpControl.get();
    m_controls.panel1 = m_panel1->Panel();
    m_controls.panel2 = m_panel2->Panel();

    // The activated signal comes from a user's choice, not from filling or setting a combo in
    // code, so a reload does not start another one.
    connect(m_direction, &QComboBox::activated, this, [this] { OnDirectionChanged(); });
    connect(m_function1, &QComboBox::activated, this, [this] { OnChanged(); });
    connect(m_function2, &QComboBox::activated, this, [this] { OnChanged(); });
    m_panel1->OnParameterChanged([this] { OnChanged(); });
    m_panel2->OnParameterChanged([this] { OnChanged(); });
    resize(kWidth, sizeHint().height());
}

CTtlCfgDlg::~CTtlCfgDlg() = default;

void CTtlCfgDlg::Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware)
{
    CGpioPortDlg::Init(port, copy, unit, hardware);
    setWindowTitle(QString::fromStdString(gpio_ports::TtlTitle(port, hardware)));
}

void CTtlCfgDlg::LoadPort()
{
    // With no copy the entry stays as Reset leaves it instead of keeping the values of an earlier
    // port.
    m_working.Reset();
    if (m_copy != nullptr)
        gpio_ports::LoadTtlPort(*m_copy, m_port, m_working);
}

bool CTtlCfgDlg::Apply(CQx4ConfigBase& copy)
{
    // Works from m_working alone, so edits made since the last StoreControls are not included.
    return gpio_ports::ApplyTtlPort(copy, m_port, m_working);
}

void CTtlCfgDlg::LoadControls()
{
    if (m_copy == nullptr)
        return;
    m_loading = true;
    m_working.LoadControls(Context(), m_controls);
    const bool output = m_working.IsOutputPort();
    const int code1 = output ? 0 : m_working.GetInputFunction1().GetFunctionCode();
    const int code2 = output ? 0 : m_working.GetInputFunction2().GetFunctionCode();
    // A level-triggered function covers both edges: its partner's controls go.
    const bool show1 = output || !m_working.IsStateInputFunction(code2);
    // The test is crosswise, each group asking for the partner's code: for an input whose function
    // 1 is level-triggered, group 2 goes. An output has one function and uses group 1 alone.
    const bool show2 = !output && !m_working.IsStateInputFunction(code1);
    SetShown(m_group1, show1);
    SetShown(m_group2, show2);
    if (output) {
        SetShown(m_inverted, gpio_function::OutputCanInvert(m_working.GetOutputFunction().GetFunctionCode()));
        m_group1->setTitle(QStringLiteral("Function"));
    } else {
        m_group1->setTitle(QStringLiteral("Positive edge"));
    }
    ShowParameters();
    m_loading = false;
    // Comes last, once the visibility of groups and parameters is settled.
    FitHeight();
}

void CTtlCfgDlg::StoreControls()
{
    if (m_copy == nullptr)
        return;
    m_loading = true;
    m_working.StoreControls(m_controls);
    m_loading = false;
}

void CTtlCfgDlg::ShowParameters()
{
    m_working.ShowParameterControls(m_controls);
    SetShown(m_note, m_noteShown && m_working.IsOutputPort());
}

void CTtlCfgDlg::OnDirectionChanged()
{
    if (m_loading)
        return;
    // The old direction has to be read first, because StoreControls overwrites it in m_working.
    // The combo also reports a choice that changes nothing, and then the functions are kept.
    const bool wasOutput = m_working.IsOutputPort();
    StoreControls();
    // A new direction starts without functions.
    if (m_working.IsOutputPort() != wasOutput) {
        if (m_working.IsOutputPort())
            m_working.SetOutputFunction(0, false);
        else
            m_working.SetInputFunctions(0, {}, 0, {}, false);
    }
    LoadControls();
}
