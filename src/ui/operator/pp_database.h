#pragma once
// CppDatabase: the "Database" page of the Local Settings sheet: the caller
// database file, the workgroup file of the old file database, the names of
// number types 1..3 and whether the caller database is used (section
// "Database"). The page only stores them; the main window opens or closes the
// database after the sheet.
//
// CSubdlgDatabaseMdb: the same settings in a child window of its own (no
// switch: "Active" stays as it was read), placed where its owner puts it.
#include "app/ui/template_property_page.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <string>

class CProfileStorage;
class SettingsSaver;

// What the page and the child window share: the values, the browse buttons
// and the storing of what changed.
class CDatabaseFilesPage : public CTemplatePropertyPage {
public:
    static constexpr int kActiveId = 1000;
    static constexpr int kCallerDbId = 1528;
    static constexpr int kSystemDbId = 1529;
    static constexpr int kBrowseCallerDbId = 1003;
    static constexpr int kBrowseSystemDbId = 1004;
    static constexpr int kNumberType1Id = 1538;
    static constexpr int kNumberType2Id = 1539;
    static constexpr int kNumberType3Id = 1540;
    static constexpr int kHdNameId = 1541;
    static constexpr int kNoteId = 1743; // the note the "*" of "System Database*:" points to

    // A file chosen for a browse button (1003 caller database, 1004 workgroup
    // file), from the folder of the present path; empty: cancelled.
    using FileChooser = std::function<std::string(int buttonId, const std::string& folder)>;

    void SetFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    // What the stored values are saved through (shared by a sheet's pages);
    // by default the page's own, asking over the page.
    void SetSaver(std::shared_ptr<SettingsSaver> saver) { m_saver = std::move(saver); }

    // The values held.
    const std::string& CallerDb() const { return m_callerDb; }
    const std::string& SystemDb() const { return m_systemDb; }
    bool IsActive() const { return m_active; }

protected:
    // withSwitch: the template has the check box 1000 for "Active".
    CDatabaseFilesPage(unsigned templateId, bool withSwitch, CProfileStorage* settings, int instance, QWidget* parent);

    void OnInitDialog() override;
    void OnCommand(int id, int notification) override;
    // Stores what differs from the stored values; saves the store when
    // something was stored.
    void StoreValues();

private:
    void ShowValues();
    void TakeValues();
    void Browse(int buttonId);
    std::string DefaultCallerDb() const;
    std::string DefaultSystemDb() const;
    std::string Stored(const char* key) const;

    bool m_withSwitch;
    CProfileStorage* m_settings;
    int m_instance;
    FileChooser m_choose;
    std::shared_ptr<SettingsSaver> m_saver;
    std::string m_callerDb;
    std::string m_systemDb;
    std::string m_types[3];
    bool m_active = true;
};

class CppDatabase : public CDatabaseFilesPage {
public:
    static constexpr unsigned kTemplateId = 914;
    static constexpr int kGroupId = 1527;
    static constexpr int kTypeComboId = 1630;

    CppDatabase(CProfileStorage* settings, int instance, QWidget* parent = nullptr);

    bool OnApply() override;

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int notification) override;
};

class CSubdlgDatabaseMdb : public CDatabaseFilesPage {
public:
    static constexpr unsigned kTemplateId = 978;

    CSubdlgDatabaseMdb(CProfileStorage* settings, int instance);

    // Made a child of the parent at the position, shown and filled.
    void Create(QWidget* parent, QPoint position);
    // Stores what changed, as the page's Apply does.
    void Save();
};
