#pragma once
// CCtrlIfaceListParameterDlg: the page of the named links (the control-interface
// list): pick a link by its name, or add, edit and delete named links. The
// list is read from the settings when the page is built and written back by
// the dialog around it on OK.
#include "app/settings_saver.h"
#include "link/ui/link_page.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CEasyComboBox;
class CProfileStorage;
class QLabel;

class CCtrlIfaceListParameterDlg : public CLinkPage {
public:
    static constexpr unsigned kTemplateId = 627;
    static constexpr int kDeleteId = 755;
    static constexpr int kNewId = 1003;
    static constexpr int kEditId = 1105;
    static constexpr int kParameterId = 1358;
    static constexpr int kSystemId = 1359;

    CCtrlIfaceListParameterDlg(QWidget* parent, CProfileStorage* settings);
    ~CCtrlIfaceListParameterDlg() override;

    void LoadEntries();
    // Writes the list when it differs from the stored one and saves it through
    // the page's saver (which asks about a data file kept unread). False when
    // the save failed.
    bool SaveEntries();
    // Lists the names; the entry named `name` (or, without one, the name the
    // combo box shows) is selected (names compared without case).
    void FillSystems(std::optional<std::string> name);
    // The first entry that contains text; its name goes to name.
    bool FindEntry(std::string_view text, std::string& name) const;
    // Runs the settings dialog of one named link on the entry; true with the
    // edited entry after OK with a link type.
    bool EditEntry(const std::string& entry, std::string& newEntry);
    bool UpdateData(bool) override { return true; }

    int selectedType = -1;
    std::string selectedEntry;
    std::string selectedName;
    const std::vector<std::string>& Entries() const { return m_entries; }
    CEasyComboBox* SystemCombo() const { return m_systems; }

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void OnSystemChanged();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void SelectEntry(const std::string& entry);
    void UpdateButtons();
    QLabel* ParameterLabel() const;

    CProfileStorage* m_settings;
    SettingsSaver m_saver;
    CEasyComboBox* m_systems;
    std::string m_section;
    std::vector<std::string> m_entries;
};
