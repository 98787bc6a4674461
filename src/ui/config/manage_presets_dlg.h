#pragma once
// CManagePresetsDlg ("Presets"): lists the presets of the unit's configuration
// store and lets the engineer choose what to do with one: create, edit, delete,
// select (the unit loads it), import from a PC file, export. The window only
// chooses; its opener carries the choice out (main_window_configuration.h).
// Exports are done here, from the store.
#include "registers/qx4_config_base.h"
#include "unit/config_storage.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class CManagePresetsDlg : public QDialog {
public:
    // Modal results.
    static constexpr int kResultEdit = 1;
    static constexpr int kResultClose = 2;
    static constexpr int kResultDelete = 3;
    static constexpr int kResultSelect = 4;
    static constexpr int kResultImport = 5;
    static constexpr int kResultNew = 6;
    // Control ids.
    static constexpr int kNewId = 1203;
    static constexpr int kEditId = 1204;
    static constexpr int kDeleteId = 1205;
    static constexpr int kImportId = 1206;
    static constexpr int kExportId = 1207;
    static constexpr int kListId = 1208;
    static constexpr int kExportAllId = 1209;
    static constexpr int kSelectId = 1210;

    explicit CManagePresetsDlg(QWidget* parent = nullptr);

    void SetStore(CConfigStorage<CQx4ConfigBase>* store) { m_store = store; }
    // The ISDN unit's preset files are *.Q4I, the others' *.Q4P.
    void SetIsdnHardware(bool isdn) { m_isdn = isdn; }
    void SetShowSelect(bool show) { m_showSelect = show; }
    void SetMaximum(int maximum) { m_maximum = maximum; }

    // The chosen preset's name (upper-cased), or its unit file name "A:NAME.CFG".
    std::string GetPresetName(bool unitFileName = false) const;
    // For Import: the PC file chosen.
    const std::string& GetChosenPath() const { return m_chosen; }

    // What the window asks the engineer, replaceable by tests: a name for New
    // (nothing: cancelled), a yes/no question, a PC file to import, a PC file to
    // export one preset to (the file paths window, showing the preset's unit
    // file), a folder to export several to.
    std::function<std::optional<std::string>()> askName;
    std::function<bool(const std::string& question)> askYesNo;
    std::function<std::optional<std::string>(const std::string& filter)> chooseImportFile;
    std::function<std::optional<std::string>(const std::string& presetName)> chooseExportFile;
    std::function<std::optional<std::string>()> chooseFolder;
    // Reports of the window: text and whether it is an error.
    std::function<void(const std::string& text, bool error)> report;

    int exec() override;

    QListWidget* List() const { return m_list; }
    QPushButton* Button(int id) const;

private:
    void FillList();
    void UpdateButtons();
    std::vector<std::string> SelectedNames() const;
    std::string Extension() const { return m_isdn ? "Q4I" : "Q4P"; }
    std::string Filter() const;
    bool ExportOne(const std::string& name, const std::string& path);
    // The presets named into the folder, each under its PC file name, asked
    // first when a file is there; one export.
    void ExportAllToFolder(const std::vector<std::string>& names, const std::string& folder);
    void OnNew();
    void OnEditDeleteSelect(int result);
    void OnImport();
    void OnExport();
    void OnExportAll();
    void InstallDefaultQuestions();

    QListWidget* m_list = nullptr;
    std::vector<QPushButton*> m_buttons;
    CConfigStorage<CQx4ConfigBase>* m_store = nullptr;
    bool m_isdn = false;
    bool m_showSelect = true;
    int m_maximum = 0xFFFF;
    std::string m_chosen;
};
