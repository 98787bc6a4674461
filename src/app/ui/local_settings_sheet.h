#pragma once
// CpsLocalSettings: the "Local Settings" sheet, the settings of this PC rather
// than of a unit. Its pages, in order: "Window Parameters", the caller
// database's page, the quick dials' page and "Settings Location". The database
// and quick-dial pages belong to their own subsystems and are handed in by the
// caller (a page not handed in is left out); the sheet's own two pages are
// members. While locked, the sheet's own pages are disabled; okEnabled decides
// whether OK can end the sheet. Help and Apply are not shown.
#include "app/ui/profile_storage_page.h"
#include "app/ui/property_sheet.h"
#include "app/ui/window_size_page.h"

#include <string>

// The pages of other subsystems, owned by the caller; null leaves one out.
struct LocalSettingsForeignPages {
    CPropertyPage* database = nullptr;
    CPropertyPage* quickDials = nullptr;
};

class CpsLocalSettings : public CPropertySheet {
public:
    explicit CpsLocalSettings(std::string caption = "Local Settings", QWidget* parent = nullptr, int selectPage = 0,
                              LocalSettingsForeignPages foreign = {});

    CppWindowSize windowSize;
    CppProfileStorage profileStorage;
    bool okEnabled = true;
    bool locked = false;

protected:
    bool OnInitDialog() override;
    // OK (also Enter) ends the sheet only while okEnabled.
    void OnCommand(int id) override;
};
