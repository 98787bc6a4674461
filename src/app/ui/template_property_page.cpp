/*
 * Builds a property page from a dialog template and gives derived pages access to its controls by
 * id. The constructor makes the controls, but m_initialised keeps their commands away from
 * OnCommand until the first OnSetActive. The value helpers look the control up on each call and
 * cope with a missing one: the readers return false or an empty string, and the writers do
 * nothing.
 */
#include "app/ui/template_property_page.h"

#include "app/ui/current_resources.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dpi_scaler.h"

#include <QAbstractButton>
#include <QLineEdit>

CTemplatePropertyPage::CTemplatePropertyPage(unsigned templateId, QWidget* parent) : CPropertyPage({}, parent)
{
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    std::string error;
    const auto dialogTemplate = resources.Dialog(static_cast<int>(templateId), &error);
    if (!dialogTemplate) {
        qWarning("property page %u: %s", templateId, error.c_str());
        return;
    }
    platform::gui::DialogBuildOptions options;
    options.dpi = ScreenDpiScaler().DpiY();
    options.resources = &resources;
    options.onCommand = [this](int id, int notification) {
        if (m_initialised)
            OnCommand(id, notification);
    };
    m_builder.Build(*this, *dialogTemplate, options);
    SetTitle(dialogTemplate->caption);
    m_built = true;
}

QWidget* CTemplatePropertyPage::GetDlgItem(int id) const
{
    return platform::gui::FindControl(*this, id);
}

bool CTemplatePropertyPage::OnSetActive()
{
    if (!m_initialised) {
        // Set before OnInitDialog, so commands raised while it fills the controls already reach
        // OnCommand.
        m_initialised = true;
        OnInitDialog();
    }
    return true;
}

bool CTemplatePropertyPage::IsChecked(int id) const
{
    // The cast gives null both for an unknown id and for a control that is not a button, so either
    // reads as unchecked.
    const auto* button = dynamic_cast<const QAbstractButton*>(GetDlgItem(id));
    return button != nullptr && button->isChecked();
}

void CTemplatePropertyPage::SetChecked(int id, bool checked)
{
    if (auto* button = dynamic_cast<QAbstractButton*>(GetDlgItem(id)))
        button->setChecked(checked);
}

std::string CTemplatePropertyPage::Text(int id) const
{
    const QWidget* control = GetDlgItem(id);
    return control ? platform::gui::ControlText(*control) : std::string();
}

void CTemplatePropertyPage::SetText(int id, const std::string& text)
{
    if (QWidget* control = GetDlgItem(id))
        platform::gui::SetControlText(*control, text);
}

void CTemplatePropertyPage::EnableItem(int id, bool enabled)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enabled);
}

void CTemplatePropertyPage::ShowItem(int id, bool visible)
{
    if (QWidget* control = GetDlgItem(id))
        control->setVisible(visible);
}

void CTemplatePropertyPage::FocusItem(int id)
{
    QWidget* control = GetDlgItem(id);
    if (control == nullptr)
        return;
    control->setFocus(Qt::OtherFocusReason);
    // Selecting the text applies to line edits; other controls just get the focus.
    if (auto* edit = dynamic_cast<QLineEdit*>(control))
        edit->selectAll();
}
