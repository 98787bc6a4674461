#pragma once
// The configuration sheet: a modal tree property sheet on an edited copy of a
// unit's configuration. Its pages read and write the copy; Apply and OK hand
// the copy to the unit object, which writes it to the unit as one
// configuration image. Opened with a preset name it edits that preset instead.
#include "app/ui/vex_tree_prop_sheet.h"
#include "registers/qx4_config_base.h"
#include "ui/config/pp_date_time.h"
#include "ui/config/pp_general.h"
#include "ui/config/pp_login.h"

#include <string>

class CKplBase;
class CConfigPropertyPage;

class CpsConfiguration : public TreePropSheet::CVexTreePropSheet {
public:
    explicit CpsConfiguration(std::string caption = {}, QWidget* parent = nullptr);
    ~CpsConfiguration() override;

    void SetUnit(CKplBase* unit) { m_unit = unit; }
    CKplBase* GetUnit() const { return m_unit; }
    // The preset's name and file extension (an empty name: the unit's own
    // configuration) and the sheet mode (configuration_page_rules.h).
    void SetPreset(std::string name, std::string extension, int mode);
    const std::string& GetPresetName() const { return m_presetName; }
    int GetMode() const { return m_mode; }

    CQx4ConfigBase& GetCopy() { return m_copy; }

    // The system pages: general, date and time, login.
    virtual void AddPages();
    // Writes the copy to the unit; false when no image could be sent.
    virtual bool SendToUnit();
    // Removes the pages the mode leaves out.
    virtual void UpdatePageCaptions();
    // 1 RS-232, 2 ISDN, 3 TCP, 4 UDP; 0 without a unit.
    virtual int GetInterfaceType() const;
    virtual bool IsAnyLineBusy(bool ignoreState10) const;

    CppGeneral& GeneralPage() { return m_general; }
    CppDateTime& DateTimePage() { return m_dateTime; }
    CppLogin& LoginPage() { return m_login; }

    // Adds a page of the sheet and hands it the sheet.
    void AddConfigPage(CConfigPropertyPage* page, bool disabled = false);

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void OnApplyNow();

    std::string m_presetName;
    std::string m_presetExtension;
    int m_mode = -1;
    CKplBase* m_unit = nullptr;
    CQx4ConfigBase m_copy{50};
    CppGeneral m_general;
    CppLogin m_login;
    CppDateTime m_dateTime;
};
