#pragma once
// A page of the configuration sheet: a property page that follows the sheet's
// page protocol on the sheet's copy of the configuration.
#include "app/ui/property_sheet.h"
#include "platform/gui/dialog_controls.h"
#include "ui/config/config_page_protocol.h"

// The size of the sheet's pages, so that the sheet keeps its size as pages come.
inline constexpr int kConfigPageWidth = 420;
inline constexpr int kConfigPageHeight = 340;

// Gives a page's control its id, as object name and as the control id the
// controls report in their notifications and group checks look up.
template <class Control>
Control* WithControlId(Control* control, int id)
{
    control->setObjectName(QString::number(id));
    platform::gui::SetControlId(*control, id);
    return control;
}

class CpsConfiguration;
class CQx4ConfigBase;

class CConfigPropertyPage : public CPropertyPage, public ConfigPageProtocol {
public:
    explicit CConfigPropertyPage(std::string caption);

    // Set by the sheet when it adds the page.
    void AttachSheet(CpsConfiguration* sheet) { m_sheet = sheet; }
    CpsConfiguration* GetSheet() const { return m_sheet; }

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnApply() override;

protected:
    // The sheet's edited copy.
    CQx4ConfigBase& Copy() const;

private:
    CpsConfiguration* m_sheet = nullptr;
};
