#pragma once
// CppProfileStorage: the "Settings Location" page of the local settings sheet
// (template 642): where the settings data file lives (per user, all users, or
// a file of the operator's choice) and whether it is written enciphered.
#include "app/ui/template_property_page.h"

#include <functional>
#include <optional>
#include <string>

class CppProfileStorage : public CTemplatePropertyPage {
public:
    static constexpr unsigned kTemplateId = 642;
    enum ControlId {
        kCrypted = 1000,
        kCurrentUser = 1001,
        kEveryUser = 1002,
        kCustomPath = 1493,
        kIniFile = 1494,
        kBrowse = 708,
    };

    explicit CppProfileStorage(const bool* locked = nullptr);

    int mode = -1; // -1 none chosen, 0 current user, 1 every user, 2 custom path
    bool crypted = false;
    std::string iniFile;

    // The file "Browse" lets the operator choose (start: the present path);
    // nothing when cancelled. By default an open-file dialog.
    using FileChooser = std::function<std::optional<std::string>(QWidget& parent, const std::string& start)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    bool OnKillActive() override;
    void OnOK() override;

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int notification) override;

private:
    void SaveValues();
    void LoadValues();
    void EnablePathControls();
    void Browse();

    const bool* m_locked;
    FileChooser m_chooseFile;
};

// The open-file dialog of "Browse": extension "data", name "ROVAN QX4 Riredovo",
// filter "Local Settings Files (*.data)".
std::optional<std::string> ChooseSettingsDataFile(QWidget& parent, const std::string& start);
