#pragma once
// CFirmwareDownloadDlg: "Firmware Download", writes a firmware file (*.ssw)
// from the PC to drive C of a unit. It serves a running unit through the unit's
// file transfer; a unit that cannot start its application is switched on while
// the window waits on its RS-232 link for the boot loader (FirmwareBootWorker);
// and with the console's units it serves every ticked unit of its tree in turn.
//
// Everything that touches a unit runs on the UI thread: the worker only waits
// and posts, and the window joins it before it goes. Failures are lines of the
// message list; only the end of a single download shows a box.
#include "app/ui/b_dialog.h"
#include "link/v24_parameter.h"
#include "service/firmware_file.h"
#include "service/transfer_watchdog.h"
#include "unit/unit_dialogs.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKplBase;
class FirmwareBootWorker;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CFirmwareDownloadDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 963;
    static constexpr int kFileId = 710;
    static constexpr int kBrowseId = 721;
    static constexpr int kStartId = 705;
    static constexpr int kAbortId = 718;
    static constexpr int kCloseId = 1;
    static constexpr int kProgressId = 766;
    static constexpr int kMessagesId = 720;
    static constexpr int kUnitsId = 1409;
    // Commands the window posts to itself.
    static constexpr std::uint32_t kNextUnitCommand = 40131;
    static constexpr std::uint32_t kTreeChangedCommand = 40133;
    // The watchdog's timer.
    static constexpr std::uint32_t kWatchdogTimer = 5;

    enum class ControlState { Idle = 0, Downloading = 1, WaitingForSwitchOn = 2 };

    struct Context {
        CKplBase* unit = nullptr;
        // The console's units; null: the window serves its own unit only.
        FirmwareUnitDirectory* units = nullptr;
        // The slot of the unit's window, -1 when opened by the firmware prompt.
        int slot = -1;
        // A file given by the opener: the window starts with it at once.
        std::string fileName;
        std::filesystem::path programFolder;
        // Chooses the firmware file (folder, name as typed); nothing when cancelled.
        std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> chooseFile;
        // The watchdog's clock; empty: the steady clock.
        TransferWatchdog::Clock clock;
    };

    explicit CFirmwareDownloadDlg(Context context, QWidget* parent = nullptr);
    ~CFirmwareDownloadDlg() override;

    CKplBase* GetUnit() const;
    ControlState GetControlState() const { return m_state; }
    bool IsBusy() const { return m_busy; }
    bool IsWaitingForBootLoader() const { return m_worker != nullptr; }
    QTreeWidget& GetUnitTree() const { return *m_tree; }
    QLineEdit& GetFileEdit() const { return *m_file; }
    QListWidget& GetMessageList() const { return *m_messages; }
    QProgressBar& GetProgressBar() const { return *m_progress; }
    QPushButton* GetButton(int id) const;
    // The texts of the message list, oldest first.
    std::vector<std::string> Messages() const;

    // The path remembered for the process's life (the last one chosen).
    static std::string& RememberedPath();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnTimer(std::uint32_t id) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EnableControls(ControlState state);
    void Append(const std::string& text);
    void ShowBox(const std::string& text, bool success);
    bool IsConnected(const CKplBase& unit) const;
    std::uint32_t HardwareTypeOf(const CKplBase& unit) const;
    std::string Mapped(const std::string& name) const;
    void Register(CKplBase* unit);
    void Unregister();

    void FillUnitTree();
    void UpdateUnitIcons();
    bool HasCheckedUnit() const;
    QTreeWidgetItem* ItemOfSlot(int slot) const;
    CKplBase* UnitOfSlot(int slot) const;

    void OnBrowse();
    void OnStart();
    bool SetUpMultiUnit();
    void StartOnConnectedUnit(FirmwareImage image);
    void StartBootPath(FirmwareImage image);
    void OnAbort();
    void OnNextUnit();
    void OnDownloadMessage(std::uint32_t code, std::uint32_t value);
    void OnProgress(std::uint32_t kind, std::uint32_t percent);
    void OnUnitIdentified();
    void HardwareMismatch(std::uint32_t received, std::uint32_t expected);
    int WriteFirmware();
    void Continue();
    void EndWorker();
    void RestoreSerialParameters();
    bool WaitPumping(std::uint32_t milliseconds);

    Context m_context;
    QTreeWidget* m_tree;
    QLineEdit* m_file;
    QPushButton* m_start;
    QPushButton* m_browse;
    QPushButton* m_abort;
    QPushButton* m_close;
    QProgressBar* m_progress;
    QListWidget* m_messages;

    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    CKplBase* m_registeredUnit = nullptr;
    std::weak_ptr<const bool> m_registeredAlive;
    ControlState m_state = ControlState::Idle;
    int m_currentSlot = -1;
    bool m_busy = false;
    std::vector<int> m_slotsToServe;
    std::string m_unitFileName;
    std::optional<FirmwareImage> m_image; // kept only while the boot path waits
    bool m_serialChanged = false;
    CV24Parameter m_savedSerial;
    std::unique_ptr<FirmwareBootWorker> m_worker;
    TransferWatchdog m_watchdog;
    int m_lastPercent = -1;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
