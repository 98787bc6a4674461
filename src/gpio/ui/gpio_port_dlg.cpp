/*
 * Runs the editing cycle of a port dialog: Init binds and loads the port, exec reloads it and
 * fills the controls, and accept stores them before closing.
 */
#include "gpio/ui/gpio_port_dlg.h"

#include "gpio/ui/port_dlg_parts.h"

#include <QVBoxLayout>

CGpioPortDlg::CGpioPortDlg(QWidget* parent, GpioPortType kind) : QDialog(parent), m_kind(kind)
{
    m_page = new QVBoxLayout(this);
    m_extraRows = new QVBoxLayout;
    m_page->addLayout(m_extraRows);
}

CGpioPortDlg::~CGpioPortDlg() = default;

void CGpioPortDlg::Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware)
{
    m_port = port;
    m_copy = copy;
    m_unit = unit;
    m_editors = gpio_ui::MakeEditors(hardware);
    LoadPort();
}

int CGpioPortDlg::exec()
{
    LoadPort();
    LoadControls();
    return QDialog::exec();
}

void CGpioPortDlg::OnChanged()
{
    // Filling the controls can report changes itself; without this check half-filled controls
    // would be stored back.
    if (m_loading)
        return;
    // Storing must come first, since LoadControls fills the controls from the entry and would undo
    // the user's change.
    StoreControls();
    LoadControls();
}

GpioEditContext CGpioPortDlg::Context() const
{
    return gpio_ui::EditContext(m_port, m_unit, m_copy, m_kind, m_editors.get());
}

void CGpioPortDlg::accept()
{
    StoreControls();
    QDialog::accept();
}

void CGpioPortDlg::FitHeight()
{
    gpio_ui::FitHeight(this, kWidth);
}
