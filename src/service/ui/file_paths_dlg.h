#pragma once
// CFilePathsDlg: "File Paths", the pair of paths of one copy between the PC and
// a unit. The opener fills the paths before and reads them after OK; Browse
// chooses the PC file (to open for PC to unit, to save for unit to PC). The
// PC path always names its folder: a bare name, offered or typed, lies in the
// folder last used for a copy's PC file, else in the user's documents or home
// folder (pc_file_folder.h); OK keeps the folder of the path as the last used.
// The default PC name is a unit's name made one plain file name
// (pc_file_name.h), so the offer never lies outside that folder; what the
// operator types is taken as typed. For a copy to the PC, OK asks before an
// existing file is replaced, No (the default) staying in the window. A copy
// the opener's check refuses is said over the window, which stays open with
// both paths and the field to mend in focus; only a copy that passed its
// checks changes the folder last used.
#include "app/ui/b_dialog.h"
#include "platform/registry.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QWidget;

// Before a file the operator chose is written: true when nothing is at the
// path, else the styled question whether it is replaced (No the default),
// true for Yes. A link there is replaced by the file, never followed
// (platform::WriteChosenFile).
bool MayReplacePcFile(const std::string& path, QWidget* parent);

class CFilePathsDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 612;
    static constexpr int kPcPathId = 763;
    static constexpr int kUnitPathId = 764;
    static constexpr int kBrowseId = 708;
    static constexpr int kUnitLabelId = 790;

    // (save, initial path, filter "Description|pattern|...||", default extension):
    // the chosen path, nothing when cancelled.
    using FileChooser =
        std::function<std::optional<std::string>(bool save, const std::string& initial, const std::string& filter,
                                                 const std::string& defaultExtension)>;

    explicit CFilePathsDlg(QWidget* parent = nullptr);

    // An empty prefix keeps the current one.
    void SetTransfer(const std::string& prefix, bool pcToUnit, const std::string& filter,
                     const std::string& defaultPcName, const std::string& defaultExtension);
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // Why the copy of the paths (the PC path in its folder, the unit path as
    // typed) cannot run, and which of the two is to mend.
    struct Refusal {
        std::string text;
        bool unitPath = false;
    };
    using PathsCheck = std::function<std::optional<Refusal>(const std::string& pcPath, const std::string& unitPath)>;
    void SetPathsCheck(PathsCheck check) { m_check = std::move(check); }
    // Shows a refusal (text, message box type); by default a styled box over the window.
    using MessageBoxRunner = std::function<int(const std::string& text, unsigned type)>;
    void SetMessageBoxRunner(MessageBoxRunner runner) { m_messages = std::move(runner); }

    std::string unitPath;
    std::string pcPath;

    QLineEdit& PcPathEdit() const { return *m_pcEdit; }
    QLineEdit& UnitPathEdit() const { return *m_unitEdit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    // The folder offered when the window opened (read once, so that a later
    // refused read of the registry file changes nothing the window shows).
    std::filesystem::path Folder() const;
    void Browse();
    std::optional<std::string> ChooseFile(bool save) const;

    QLineEdit* m_pcEdit;
    QLineEdit* m_unitEdit;
    bool m_pcToUnit = true;
    std::string m_prefix;
    std::string m_filter = "All Files (*.*)|*.*||";
    std::string m_defaultPcName;
    std::string m_defaultExtension;
    FileChooser m_chooser;
    PathsCheck m_check;
    MessageBoxRunner m_messages;
    platform::Registry m_registry;  // where the folder last used is kept
    std::filesystem::path m_folder; // the folder the window offered when it opened
};
