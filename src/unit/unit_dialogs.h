#pragma once
// The dialogs of other subsystems that the unit object's window operations open
// (login, configuration sheet, file-system explorer, firmware download,
// remote-control connection, file choice), as functions the program hands the
// unit in its services. The unit object decides when each runs and what it is
// given; the window layers build them. An unset function stands for a dialog
// that cannot be had: it ends as cancelled.
#include "platform/window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKplBase;
class CConfigBaseType;
class RecordLogfileWindow;

// What the configuration sheet is opened with.
struct ConfigurationSheetRequest {
    std::string caption;
    bool writable = false;
    std::string presetName; // with its extension; empty for the unit's own configuration
    std::string extension;
    int mode = -1; // -1 the unit's own configuration, 2 a preset
    platform::WindowHandle parent;
};
// The sheet's modal result for OK and for its apply command.
inline constexpr int kConfigurationSheetOk = 1;
inline constexpr int kConfigurationSheetApply = 12325;

// The units of the console by slot (0..29), as the firmware download serves
// several of them one after another.
class FirmwareUnitDirectory {
public:
    virtual ~FirmwareUnitDirectory() = default;
    // The unit of a slot in use; null for a slot not in use.
    virtual CKplBase* GetUnitInSlot(int slot) const = 0;
    virtual std::string GetSlotCaption(int slot) const = 0;
    // Selects the slot's tile in the overview.
    virtual void SelectSlot(int slot) = 0;
};

// What the firmware download dialog is opened with.
struct FirmwareDownloadRequest {
    platform::WindowHandle parent;
    int slot = -1;
    std::string fileName; // empty: none chosen yet
    std::string hardwareTypeName;
    // The console's units; null: the dialog serves its own unit only.
    FirmwareUnitDirectory* units = nullptr;
};

// A file dialog of the open kind.
struct OpenFileRequest {
    platform::WindowHandle parent;
    std::string defaultExtension;
    std::string defaultName;
    std::string filter; // "Description (*.ext)|*.ext||"
    std::string initialFolder;
    // A file to write (the screenshot's target): an existing one is replaced
    // only after the window's question.
    bool save = false;
};

struct UnitDialogs {
    // The login dialog for the unit with (user level accepted, administrator
    // level required); on OK it sets the unit's rights (SetRights) and is true.
    std::function<bool(CKplBase& unit, bool userAccepted, bool administratorRequired,
                       const platform::WindowHandle& parent)>
        runLogin;
    // The configuration sheet, modal, on its own copy of `config`: it copies its
    // values back into `config` when it ends with OK or apply, and sends them to
    // the unit when `send` is set; the modal result, and the send's result in `sent`.
    std::function<int(CKplBase& unit, const ConfigurationSheetRequest& request, CConfigBaseType& config, bool send,
                      bool& sent)>
        runConfigurationSheet;
    // The file-system explorer, modal; with a unit file and a PC path it copies
    // that file at once. The dialog's result (1: ended with OK).
    std::function<int(CKplBase& unit, const platform::WindowHandle& parent, const std::string& unitFile,
                      const std::string& pcPath)>
        runFileSystemExplorer;
    // The firmware download dialog, modal.
    std::function<void(CKplBase& unit, const FirmwareDownloadRequest& request)> runFirmwareDownload;
    // The remote-control connection dialog, modal.
    std::function<void(CKplBase& unit, const platform::WindowHandle& parent)> runRemoteControlConnect;
    // A file dialog of the open kind: the chosen path, nothing when cancelled.
    std::function<std::optional<std::string>(const OpenFileRequest& request)> chooseOpenFile;
    // Turns a binary FPGA image into "<title>.XSW" beside it, showing that it
    // converts meanwhile; whether the file is there afterwards is the caller's
    // to see. False, with nothing touched, when no converter is set up.
    std::function<bool(const platform::WindowHandle& parent, const std::string& imagePath)> convertFpgaImage;
    // The copy window writing a PC file to a unit file, offering to reset the
    // unit after it; its result (1: ended with OK).
    std::function<int(CKplBase& unit, const platform::WindowHandle& parent, const std::string& pcPath,
                      const std::string& unitFile)>
        runFileDownload;
    // A new "Record SIP Logfile" window for the unit (not yet shown); the
    // unit adopts it.
    std::function<std::unique_ptr<RecordLogfileWindow>(CKplBase& unit)> createRecordLogfileWindow;
    // Closes the program's main window (after the configuration sheet with
    // the command-line option "exitaftersysconf").
    std::function<void()> closeMainWindow;
};
