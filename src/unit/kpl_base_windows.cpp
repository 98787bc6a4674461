// The unit object's operations for its windows: login checks, the
// configuration sheet under the configuration lock, the dialogs of the other
// subsystems, old unit files, and what windows register with the unit.
#include "unit/kpl_base.h"

#include "app/application.h"
#include "app/profile_storage.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "registers/config_base_type.h"
#include "registers/info_texts.h"
#include "unit/ascii_compare.h"
#include "unit/file_system_info.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_messages.h"
#include "unit/unit_observers.h"
#include "unit/unit_services.h"
#include "unit/unit_window_interfaces.h"

#include <vector>

namespace {

// The Win32 message box style MB_YESNO (0x04) combined with MB_ICONQUESTION (0x20); such a box
// answers 6, kept below as kIdYes, when Yes is pressed.
constexpr unsigned kYesNoQuestion = 0x24;
constexpr unsigned kWarning = kMessageBoxIconWarning;
constexpr int kIdYes = 6;
constexpr int kSystemGroupMask = 1;

// Compares byte by byte after a length check, so "bmp" equals "BMP" but not "bmpx". Each char goes
// through unsigned char first, because std::tolower is undefined for negative values, which bytes
// above 0x7F may have.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    }
    return true;
}

// The preset name decides the wording and the unit name is an optional prefix: "Studio" with
// preset "News" gives "Studio - Preset: News", while no names at all give "Configuration". A
// configuration that isn't a CBasicConfigurationBase makes the cast null and counts as having no
// unit name.
std::string ConfigurationCaption(const CConfigBaseType& config, const std::string& presetName)
{
    const auto* const base = dynamic_cast<const CBasicConfigurationBase*>(&config);
    const std::string unitName = base != nullptr ? base->unitName.GetValue() : std::string();
    if (!presetName.empty()) {
        return unitName.empty() ? platform::Format("Preset: %s", presetName.c_str())
                                : platform::Format("%s - Preset: %s", unitName.c_str(), presetName.c_str());
    }
    return unitName.empty() ? std::string("Configuration") : platform::Format("%s - Configuration", unitName.c_str());
}

} // namespace

// Grants at once only when neither password is set; otherwise the result is that of the login
// dialog, and without a dialog hook the login is refused. With keepRights false the rights are
// cleared even after a successful login, so the return value is all the caller gets and must be
// used for this one action.
bool CKplBase::CheckAdminLogin(bool keepRights, const platform::WindowHandle& parent)
{
    const auto* const config = dynamic_cast<const CBasicConfigurationBase*>(m_configBase.get());
    const bool userSet = config != nullptr && !config->userPassword.GetValue().empty();
    const bool adminSet = config != nullptr && !config->adminPassword.GetValue().empty();
    bool granted = !userSet && !adminSet;
    // The two flags are opposites: with an admin password set they are false and true, with just a
    // user password true and false. The user password thus serves as the gate as long as no admin
    // password exists.
    if (!granted && m_services->dialogs.runLogin)
        granted = m_services->dialogs.runLogin(*this, !adminSet, adminSet, parent);
    if (!granted || !keepRights)
        SetRights(false, false);
    return granted;
}

// Differs from CheckAdminLogin in what opens the gate: just the user password counts. If only an
// admin password is set, this method grants without a dialog while CheckAdminLogin asks for a
// login.
bool CKplBase::CheckUserLogin(bool keepRights, const platform::WindowHandle& parent)
{
    const auto* const config = dynamic_cast<const CBasicConfigurationBase*>(m_configBase.get());
    const bool userSet = config != nullptr && !config->userPassword.GetValue().empty();
    const bool adminSet = config != nullptr && !config->adminPassword.GetValue().empty();
    bool granted = !userSet;
    if (!granted && m_services->dialogs.runLogin)
        granted = m_services->dialogs.runLogin(*this, true, adminSet, parent);
    if (!granted || !keepRights)
        SetRights(false, false);
    return granted;
}

// Runs in a fixed order: decide whether the sheet may write, take the lock, log in, run the sheet,
// release the lock. The result is true only if the sheet was closed with OK or Apply and reported
// that something was sent; a refused login or a cancelled sheet gives false.
bool CKplBase::OpenConfigurationDialog(int mode, const std::string& presetName, const std::string& extension,
                                       CConfigBaseType& config, const platform::WindowHandle& parent)
{
    // The dialogs below can outlast the unit. This token expires together with m_alive, so it is
    // tested after such a wait, before a member is touched again.
    const std::weak_ptr<const bool> alive = m_alive;
    // Four conditions must all hold for a writable sheet: a connection, a configuration that isn't
    // all defaults, header byte 2, and no file transfer under way. If one fails the sheet still
    // opens, but read only.
    bool writable = GetConnectionState() != kStateNoConnection && !config.IsAllDefault() &&
                    config.GetHeaderByte() == 2 && GetFileTransfers().Manager().GetTransferCount() == 0;
    // Read once up front, so the whole call follows the same setting even if the option changes
    // while a dialog is open.
    const bool exitAfter = GetSettings() != nullptr && GetSettings()->HasOption("exitaftersysconf");

    ConfigLockWindow* lockWindow = nullptr;
    // Only a writable sheet with mode -1 needs the lock; read-only sheets and other modes go
    // straight to the login.
    if (writable && mode == -1) {
        lockWindow = m_observers->FindConfigLockWindow();
        if (lockWindow != nullptr) {
            std::string holder;
            // Three outcomes follow. If the lock is taken, the sheet goes on. If it isn't and
            // writable is still true, holder names the place that has it and the method gives up.
            // If it isn't and writable has become false, the unit did not answer and the sheet
            // opens read only.
            const bool taken = lockWindow->AcquireConfigLock(holder, writable);
            if (alive.expired())
                return false;
            if (!taken && writable) {
                ShowMessage(platform::Format("Configuration dialog is already open on %s!\n\nIt is not allowed to "
                                             "open the configuration dialog on more than one place!",
                                             holder.c_str()),
                            kWarning, parent, kMessageTextWhite, kMessageBackgroundRed);
                return false;
            }
            if (!taken)
                ShowMessage("System is not responding!\n\nConfiguration dialog can only opend READ ONLY!", kWarning,
                            parent, kMessageTextWhite, kMessageBackgroundRed);
        }
    }

    bool result = false;
    // A refused login skips the sheet but does not return, because a lock taken above still has to
    // be released at the end.
    if (CheckAdminLogin(false, parent)) {
        ConfigurationSheetRequest request;
        request.caption = ConfigurationCaption(config, presetName);
        // Mode 2 replaces the system group of the passed configuration with the unit's current one
        // before the sheet shows it. The caller's config object itself is changed, even if the
        // sheet is then cancelled.
        if (mode == 2 && m_configBase)
            config.CopyGroup(*m_configBase, kSystemGroupMask);
        request.writable = writable;
        request.presetName = presetName;
        request.extension = extension;
        request.mode = mode;
        request.parent = parent;
        if (m_services->dialogs.runConfigurationSheet) {
            bool sent = false;
            // The sheet reports through two channels: the answer says how it was closed, sent
            // whether anything went to the unit. OK without a transmission therefore still returns
            // false.
            const int answer =
                m_services->dialogs.runConfigurationSheet(*this, request, config, IsSyncPhaseDone(2), sent);
            if (alive.expired())
                return false;
            if (answer == kConfigurationSheetOk || answer == kConfigurationSheetApply) {
                result = sent;
                if (!exitAfter) {
                    // Raises each update flag except flag 0, so that the notification that follows
                    // treats everything as changed. This is skipped when the main window is about
                    // to close anyway.
                    for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag)
                        m_update.SetFlag(flag, true);
                    NotifyWindow();
                }
            }
        }
    }
    // The lock window may have gone with its window meanwhile: ask the registry again.
    if (lockWindow != nullptr && m_observers->FindConfigLockWindow() == lockWindow)
        lockWindow->ReleaseConfigLock();
    // Reached after a refused login or a cancelled sheet too, but not after the early returns for
    // a foreign lock or a vanished unit.
    if (exitAfter && m_services->dialogs.closeMainWindow)
        m_services->dialogs.closeMainWindow();
    return result;
}

// The two empty strings mean that no particular file is to be copied. Any nonzero answer counts as
// success here, whereas CopyUnitFileToPc insists on exactly 1.
bool CKplBase::ShowFileSystemExplorer(const platform::WindowHandle& parent)
{
    if (!CheckAdminLogin(false, parent))
        return false;
    if (!m_services->dialogs.runFileSystemExplorer)
        return false;
    return m_services->dialogs.runFileSystemExplorer(*this, parent, {}, {}) != 0;
}

// Uses the explorer dialog as the copying tool, with an invalid parent and both file names filled
// in. It has no login check of its own.
bool CKplBase::CopyUnitFileToPc(const std::string& unitName, const std::string& pcPath)
{
    if (!m_services->dialogs.runFileSystemExplorer)
        return false;
    return m_services->dialogs.runFileSystemExplorer(*this, {}, unitName, pcPath) == 1;
}

// True means that the login passed, not that a download took place: the outcome of the dialog is
// not passed on, and a missing dialog hook also ends in true.
bool CKplBase::ShowFirmwareDownloadDlg(const platform::WindowHandle& parent, int slot, const std::string& fileName,
                                       FirmwareUnitDirectory* units)
{
    if (!CheckAdminLogin(false, parent))
        return false;
    if (m_services->dialogs.runFirmwareDownload) {
        FirmwareDownloadRequest request;
        request.parent = parent;
        request.slot = slot;
        request.fileName = fileName;
        request.units = units;
        const CBasicInformationBase* const info = m_infoBase.get();
        // Without an information base the name is looked up for hardware type 0, so the request is
        // filled in either way.
        request.hardwareTypeName =
            GetHardwareTypeName(info != nullptr ? static_cast<std::uint32_t>(info->hardwareType.GetValue()) : 0);
        m_services->dialogs.runFirmwareDownload(*this, request);
    }
    return true;
}

// As with the firmware dialog, the result reflects the login alone and says nothing about whether
// a remote connection came about.
bool CKplBase::ShowRemoteCtrlConnectDlg(const platform::WindowHandle& parent)
{
    if (!CheckAdminLogin(false, parent))
        return false;
    if (m_services->dialogs.runRemoteControlConnect)
        m_services->dialogs.runRemoteControlConnect(*this, parent);
    return true;
}

// Asks for the target path first and copies only afterwards, so cancelling leaves the unit
// untouched. False covers a missing dialog hook, a cancelled choice and a failed copy alike.
bool CKplBase::SaveScreenshot(const platform::WindowHandle& parent)
{
    if (!m_services->dialogs.chooseOpenFile)
        return false;
    OpenFileRequest request;
    request.parent = parent;
    request.defaultExtension = "bmp";
    request.defaultName = "screenshot.bmp";
    // The same request type serves opening and saving; this switch turns it into a save dialog.
    request.save = true;
    request.filter = "BMP Files (*.bmp)|*.bmp||";
    const std::optional<std::string> path = m_services->dialogs.chooseOpenFile(request);
    if (!path || path->empty())
        return false;
    return CopyUnitFileToPc("R:SCRNSHT.BMP", *path);
}

// Returns whether an old file was found, not whether one was deleted: it stays true if the user
// declines or the erase fails. With ask false nothing is erased and the method is a pure test.
bool CKplBase::DeleteOldUnitFiles(const std::string& drive, const std::string& extension,
                                  const std::string& description, const std::string& newName, bool ask,
                                  const std::string& question)
{
    const CFileSystemInfo& listing = GetFileSystemInfo();
    // Only the first character of drive is used, so "C" and "C:" select the same section. An empty
    // string must be caught before drive[0] is read as a drive letter.
    const CDriveSection* const section = drive.empty() ? nullptr : listing.FindDrive(static_cast<char16_t>(drive[0]));
    if (section == nullptr)
        return false;
    const std::weak_ptr<const bool> alive = m_alive;
    bool found = false;
    // Names are collected first and erased after the loop, so erasing can't alter the file list
    // while it is being walked.
    std::vector<std::string> toErase;
    for (const auto& file : section->Files()) {
        if (!EqualsNoCase(file->GetExtension(), extension))
            continue;
        // Drive 'C' and file "APP.BIN" become "C:APP.BIN". newName has to be written in that form,
        // drive included, or the current file would be offered for deletion as an old one.
        const std::string name = platform::Format("%c:%s", drive[0], file->GetFileName().c_str());
        if (EqualsNoCase(name, newName))
            continue;
        found = true;
        if (ask) {
            const std::string text =
                question.empty() ? platform::Format("There is an old %s file available (%s).\nDo you want to "
                                                    "delete the old file ( recommended )?",
                                                    description.c_str(), platform::QuotableText(name).c_str())
                                 : platform::FormatChecked(question, platform::QuotableText(name)).value_or(question);
            // The box may outlive the unit. Returning here also drops the names agreed to so far,
            // since nothing is erased until all questions are answered.
            const int answer = ShowMessage(text, kYesNoQuestion, {}, kMessageTextWhite, kMessageBackgroundRed);
            if (alive.expired())
                return found;
            if (answer == kIdYes)
                toErase.push_back(name);
        }
    }
    for (const std::string& name : toErase) {
        const int result = EraseUnitFile(name);
        if (alive.expired())
            return found;
        // A negative result is shown to the user, but the loop goes on with the remaining files.
        if (result < 0)
            ShowMessage(FormatUnitErrorText(result), kWarning, {}, kMessageTextWhite, kMessageBackgroundRed);
    }
    return found;
}

std::string CKplBase::GetApplicationTitle()
{
    return std::string(kProductTitle);
}

// True means that the registration changed. Adding a listener twice, removing one that isn't
// registered, or passing null returns false and leaves the list as it was.
bool CKplBase::RegisterLevelMeterListener(bool add, UnitObserver* listener)
{
    if (listener == nullptr)
        return false;
    const bool registered = m_observers->Contains(*listener);
    if (add == registered)
        return false;
    if (add)
        m_observers->Add(*listener);
    else
        m_observers->Remove(*listener);
    return true;
}

void CKplBase::SetProgressWindow(const platform::WindowHandle& window, const std::string& fileName)
{
    m_progressWindow = window;
    m_progressFileName = fileName;
}

// Replaces the observer that passes notices to the firmware dialog; an invalid handle just removes
// it. The old poster must leave the observer list before it is destroyed, or the list would go on
// referring to a dead object.
void CKplBase::SetFirmwareDownloadDlg(const platform::WindowHandle& window)
{
    if (m_firmwareDialog) {
        m_observers->Remove(*m_firmwareDialog);
        m_firmwareDialog.reset();
    }
    m_firmwareDialogHandle = window;
    if (window.IsValid()) {
        m_firmwareDialog = std::make_unique<FirmwareNoticePoster>(window);
        m_observers->Add(*m_firmwareDialog);
    }
}

// Depends on the last handle given to SetFirmwareDownloadDlg, so the dialog has to report its
// closing there with an invalid handle.
bool CKplBase::IsFirmwareDownloadOpen() const
{
    return m_firmwareDialogHandle.IsValid();
}
