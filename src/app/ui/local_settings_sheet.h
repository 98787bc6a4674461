#pragma once
// CpsLocalSettings: the "Local Settings" sheet, the settings of this PC rather
// than of a unit. Its pages, in order: "Window Parameters", the caller
// database's page, the quick dials' page, the streaming page and "Settings
// Location". The database, quick-dial and streaming pages belong to other subsystems: the caller hands in what
// makes them, the sheet builds them with itself and owns them (a page without
// a maker is left out). The sheet's own two pages are members. While locked,
// the sheet's own pages are disabled; okEnabled decides whether OK can end the
// sheet. Help and Apply are not shown.
#include "app/settings_saver.h"
#include "app/ui/profile_storage_page.h"
#include "app/ui/property_sheet.h"
#include "app/ui/window_size_page.h"

#include <functional>
#include <memory>
#include <string>

// Makes one page of another subsystem for a sheet that is being built; each
// page stores its own values when the sheet ends with OK.
using LocalSettingsPageFactory = std::function<std::unique_ptr<CPropertyPage>()>;

// The makers of the pages of other subsystems; an empty one (or a null page
// from it) leaves that page out.
struct LocalSettingsForeignPages {
    LocalSettingsPageFactory database;
    LocalSettingsPageFactory quickDials;
    LocalSettingsPageFactory streaming; // the streaming and recording settings
    // What the pages and the sheet's OK save through, so that the operator is
    // asked once per sheet about a data file kept unread; null: the sheet's own.
    std::shared_ptr<SettingsSaver> saver;
};

class CpsLocalSettings : public CPropertySheet {
public:
    explicit CpsLocalSettings(std::string caption = "Local Settings", QWidget* parent = nullptr, int selectPage = 0,
                              const LocalSettingsForeignPages& foreign = {});

    CppWindowSize windowSize;
    CppProfileStorage profileStorage;
    bool okEnabled = true;
    bool locked = false;

    // The pages made from the caller's makers; null when left out.
    CPropertyPage* DatabasePage() const { return m_database.get(); }
    CPropertyPage* QuickDialsPage() const { return m_quickDials.get(); }
    CPropertyPage* StreamingPage() const { return m_streaming.get(); }

protected:
    bool OnInitDialog() override;
    // OK (also Enter) ends the sheet only while okEnabled.
    void OnCommand(int id) override;

private:
    // Members: destroyed before the sheet's window, so a page leaves the sheet as
    // it goes and the sheet never lets go of a page that is gone.
    std::unique_ptr<CPropertyPage> m_database;
    std::unique_ptr<CPropertyPage> m_quickDials;
    std::unique_ptr<CPropertyPage> m_streaming;
};
