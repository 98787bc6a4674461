#pragma once
// CRecordLogfileDlg: "Record SIP Logfile", the modeless window in which a
// service engineer switches a unit's SIP debug log on and off, restricts it to
// one SIP user, makes the unit register with its SIP server again and fetches
// the log file to the PC (to a chosen file, or to a temporary file that opens in
// the desktop's viewer). The unit object owns it while it is open
// (CKplBase::ShowRecordLogfileDlg); CreateRecordLogfileWindow makes it for the unit.
#include "app/ui/b_dialog.h"
#include "service/console_answers.h"
#include "unit/unit_window_interfaces.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CKplBase;
class QLabel;
class QLineEdit;
class QPushButton;

class CRecordLogfileDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 369;
    static constexpr int kStateId = 1785;
    static constexpr int kFilterLabelId = 1786;
    static constexpr int kFilterId = 1787;
    static constexpr int kStartLoggingId = 1774;
    static constexpr int kStopLoggingId = 1775;
    static constexpr int kStartRegisteringId = 1776;
    static constexpr int kSaveLogfileId = 1777;
    static constexpr int kViewLogfileId = 1778;

    // (default file name, filter, default extension): the chosen path, nothing when cancelled.
    using SaveFileChooser =
        std::function<std::optional<std::string>(const std::string& defaultName, const std::string& filter,
                                                 const std::string& defaultExtension)>;
    // Opens a PC file in the desktop's viewer.
    // True when a program took the file.
    using FileOpener = std::function<bool(const std::string& path)>;

    explicit CRecordLogfileDlg(QWidget* parent = nullptr);

    // Sets the unit; creates the window when it does not exist, shows and
    // raises it. False (and no window) without a unit.
    bool Show(CKplBase* unit);
    // Caption, log state, filter and which buttons are enabled, from the unit.
    void UpdateControls();
    // A text from the unit's console: a refusal of a command this window sent
    // is shown beside the log state until the next command.
    void OnConsoleText(const std::string& text);

    void SetSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    void SetFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    // The folder of the file View fetches (with a trailing separator).
    void SetTemporaryFolder(std::string folder) { m_temporaryFolder = std::move(folder); }

    // A button of the window by its id (OK and Close included); null for another id.
    QPushButton* Button(int id) const;
    QLineEdit& FilterEdit() const { return *m_filter; }
    QLabel& StateText() const { return *m_state; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    CKplBase* Unit() const;
    void StartLogging();
    void StopLogging();
    void StartRegistering();
    void OnFilterEdited();
    void SaveLogfile();
    void ViewLogfile();
    void StopLoggingIfRunning();
    void CloseWindow();
    // The window sent these text commands: their answers are awaited, and the
    // last command's refusal is forgotten.
    void AwaitAnswers(const std::vector<std::string>& commands);
    std::optional<std::string> ChooseSaveFile(const std::string& defaultName) const;

    QLabel* m_state;
    QLineEdit* m_filter;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_register;
    QPushButton* m_save;
    QPushButton* m_view;
    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    SaveFileChooser m_chooseSaveFile;
    FileOpener m_openFile;
    std::string m_temporaryFolder;
    ConsoleAnswers m_answers;
    // The console's line that refused the last command, as the unit sent it.
    std::string m_refusal;
};

// The window as the unit adopts it: the dialog lives until the unit lets it go.
class RecordLogfileWindowHolder : public RecordLogfileWindow {
public:
    RecordLogfileWindowHolder();
    ~RecordLogfileWindowHolder() override;

    bool Show(CKplBase* unit) override;
    bool HasWindow() const override;
    void UpdateControls() override;
    CRecordLogfileDlg& Dialog() const { return *m_dialog; }

private:
    void OnConsoleText(const std::string& text) override;

    // Owned; deleted later, since the unit may let it go from inside its own command.
    CRecordLogfileDlg* m_dialog;
};

std::unique_ptr<RecordLogfileWindow> CreateRecordLogfileWindow(CKplBase& unit);
