#pragma once
// CFileSystemExplorerDlg: "File System", the drives and files of one unit as
// its last file-system listing shows them. The engineer deletes a unit file,
// copies a unit file to the PC or a PC file to the unit, by button or by
// dropping files from the desktop onto the file list; each copy runs in the
// file copy window. While open it follows the unit: a file it asked for is
// written to the PC when the unit's read completes, and a new listing is shown
// at once. The drives H and K (board identification) are never copied.
#include "app/ui/b_dialog.h"
#include "service/ui/file_copy_progress_dlg.h"
#include "service/ui/file_paths_dlg.h"
#include "unit/unit_observer.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKplBase;
class QLabel;
class QPushButton;
class QTreeWidget;

class CFileSystemExplorerDlg : public CBDialog, public UnitObserver {
public:
    static constexpr unsigned kTemplateId = 610;
    static constexpr int kDeleteId = 755;
    static constexpr int kDrivesId = 756;
    static constexpr int kFilesId = 757;
    static constexpr int kStatisticsId = 758;
    static constexpr int kPcToUnitId = 761;
    static constexpr int kUnitToPcId = 762;
    // Posted to itself after a file was dropped on the list.
    static constexpr std::uint32_t kDropCommand = 40068;

    // The boxes the explorer and its copy windows show: (text, type) -> the answer.
    using MessageBoxRunner = std::function<int(const std::string& text, unsigned type)>;

    explicit CFileSystemExplorerDlg(CKplBase& unit, QWidget* parent = nullptr);
    ~CFileSystemExplorerDlg() override;

    // One copy of a unit file to the PC without showing the lists.
    void SetPendingCopy(const std::string& unitFile, const std::string& pcPath);
    // Builds the window and runs it modally (or only the pending copy): IDOK or IDCANCEL.
    int Run();

    // Writes a read unit file to the PC when it is the one asked for (through a
    // temporary file renamed once complete, so the old file stays until then).
    void SaveReceivedFile(const std::string& unitFile, std::span<const std::uint8_t> data);
    // Shows the unit's listing again, keeping the chosen drive and file.
    void ReselectItems();

    // The PC file choices of the paths window (tests answer them).
    void SetFileChooser(CFilePathsDlg::FileChooser chooser) { m_chooser = std::move(chooser); }
    // Where boxes go (tests answer them); the program's message box otherwise.
    void SetMessageBoxRunner(MessageBoxRunner runner) { m_messages = std::move(runner); }
    // What the copy windows are given before they run (tests step their clock).
    void SetCopyWindowSetup(std::function<void(CFileCopyProgressDlg&)> setup) { m_copySetup = std::move(setup); }
    // Drops a PC file on the list as the desktop does.
    void DropFile(const std::string& pcPath);

    QTreeWidget& Drives() const { return *m_drives; }
    QTreeWidget& Files() const { return *m_files; }
    QLabel& Statistics() const { return *m_statistics; }
    QPushButton& Button(int id) const;
    char CurrentDrive() const { return m_currentDrive; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnUnitFileRead(const std::string& name, std::span<const std::uint8_t> data) override;
    void OnFileSystemListingRead() override { ReselectItems(); }

private:
    CKplBase* Unit() const;
    void FillDrives();
    void FillFiles(char drive);
    void SelectDrive(char drive);
    std::string SelectedFile() const;
    void UpdateButtons();
    void DeleteFile();
    // Makes the paths window refuse, while it stays open, a copy that cannot run.
    void CheckCopyPaths(CFilePathsDlg& paths, bool pcToUnit);
    void CopyPcToUnit();
    void CopyUnitToPc();
    void CopyDroppedFile();
    int RunCopy(const CFileCopyProgressDlg::Options& options, const std::string& source, const std::string& target);
    // A box over this window, or over `over` (a window it opened).
    int Message(const std::string& text, unsigned type, QWidget* over = nullptr);

    CKplBase& m_unit;
    std::weak_ptr<const bool> m_unitAlive;
    QPushButton* m_unitToPc;
    QPushButton* m_pcToUnit;
    QPushButton* m_delete;
    QLabel* m_statistics;
    QTreeWidget* m_files;
    QTreeWidget* m_drives;
    bool m_pendingCopy = false;
    std::deque<std::string> m_droppedPaths; // dropped PC files waiting for their copy
    bool m_copyingDrops = false;
    std::string m_requestedUnitFile;
    std::string m_pcTargetPath;
    std::optional<int> m_saved; // the requested file's write once the unit's read completed: 0 or its errno
    std::string m_savedNote;    // what that write could not keep of the file it replaced
    char m_currentDrive = 0;
    bool m_filling = false;
    CFilePathsDlg::FileChooser m_chooser;
    MessageBoxRunner m_messages;
    std::function<void(CFileCopyProgressDlg&)> m_copySetup;
};
