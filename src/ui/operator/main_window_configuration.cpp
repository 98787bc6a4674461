/*
 * Carries out the configuration and preset commands for the selected unit: opening its
 * configuration, and selecting, saving, editing, deleting and importing presets.
 * RunConfigurationCommand picks the helper, which checks the login before it acts on the unit. A
 * preset exists twice, as a file on the unit and as an entry in the unit's configuration storage,
 * and the helpers work on one or both under the name PresetUnitFileName forms. Dialogs and waits
 * can outlast the unit, which is what the life tokens are for. To show a dialog again, a helper
 * posts its own command instead of looping.
 */
#include "ui/operator/main_window_configuration.h"

#include "app/application.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/string_edit_dlg.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "registers/qx4_config_base.h"
#include "ui/config/config_pc_file.h"
#include "ui/config/config_pc_import.h"
#include "ui/config/manage_presets_dlg.h"
#include "ui/config/preset_names.h"
#include "ui/operator/main_window_commands.h"
#include "unit/config_storage.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"
#include "unit/unit_write_outcome.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// ImportPreset and SavePresetAs pass the same group, flag and wait, so both judge a written preset
// alike.
constexpr int kOperationGroup = 2;
constexpr int kFlagPresetWritten = 12;
constexpr std::uint32_t kPresetWaitSeconds = 3;
constexpr int kOperationMode = 2;

// Anything but IDYES counts as no.
bool Ask(const std::string& question, QWidget* window)
{
    return RtfAppMessageBox(question, MB_YESNO, window, kErrorTextColour, kErrorBackColour) == IDYES;
}

void SelectPreset(const std::string& name, CKplBase& unit, QWidget* window, const platform::WindowHandle& self)
{
    // The login comes before the question, so an operator who is refused is not asked to confirm
    // anything.
    if (!unit.CheckUserLogin(false, self))
        return;
    if (Ask(platform::Format("Do you really want to select the preset %s ?", platform::QuotableText(name)), window))
        unit.SendLoadPreset(PresetUnitFileName(name), false, true);
}

// Edits (or, for New, first fills from the unit's configuration) the store's
// preset in the sheet. A New that is not applied leaves the store as it was: a
// preset it created is removed, one it was to overwrite gets its values back.
void EditPreset(const std::string& name, bool fromUnit, CKplBase& unit, const platform::WindowHandle& self)
{
    CConfigStorage<CQx4ConfigBase>* store = unit.GetConfigStorage();
    if (store == nullptr || name.empty())
        return;
    const std::string file = PresetUnitFileName(name);
    // A copy of the values, not a pointer: the entry itself is overwritten below when the preset
    // is filled from the unit.
    std::unique_ptr<CQx4ConfigBase> before;
    if (const CQx4ConfigBase* existing = store->GetConfig(file, false)) {
        before = std::make_unique<CQx4ConfigBase>();
        *before = *existing;
    }
    CQx4ConfigBase* preset = store->GetConfig(file, true);
    if (preset == nullptr)
        return;
    // Fills the stored entry before the sheet opens, so the store already differs at this point
    // and a cancelled New has to be undone.
    if (fromUnit && unit.GetConfigBase() != nullptr)
        *preset = *unit.GetConfigBase();
    // Taken before the dialog, because the unit may be destroyed while it is open. Once the token
    // has expired, neither unit nor store may be touched.
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    const bool applied = unit.OpenConfigurationDialog(kOperationMode, name, "CFG", *preset, self);
    // The expiry test has to come first. A plain edit (fromUnit false) also ends here, whatever
    // the sheet returned; only a New that was not applied goes on to the undo.
    if (alive.expired() || !fromUnit || applied)
        return;
    if (before)
        *store->GetConfig(file, false) = *before;
    else
        store->Remove(file);
}

void DeletePreset(const std::string& name, CKplBase& unit, QWidget* window, const platform::WindowHandle& self)
{
    if (!unit.CheckAdminLogin(false, self))
        return;
    const std::string file = PresetUnitFileName(name);
    const int result = unit.EraseUnitFile(file);
    // When the unit refuses to erase the file, the store keeps its entry, so the preset stays
    // listed as long as the unit still has it.
    if (result != 0)
        ReportConfigFileResult(FormatUnitErrorText(result), true, window);
    else if (unit.GetConfigStorage() != nullptr)
        unit.GetConfigStorage()->Remove(file);
    // Read again after a failure too, so that what is known of the unit's files follows the unit.
    unit.ReadFileSystemInfo();
}

void ImportPreset(const std::string& path, CKplBase& unit, QWidget* window, const platform::WindowHandle& self)
{
    CConfigStorage<CQx4ConfigBase>* store = unit.GetConfigStorage();
    const std::optional<std::string> name = ValidPresetName(PresetNameOfPcFile(path));
    // The tests run from left to right: without a store or a valid name from the file's path, the
    // operator is not asked to log in.
    if (store == nullptr || !name || !unit.CheckAdminLogin(false, self))
        return;
    const std::string file = PresetUnitFileName(*name);
    // Has to be asked before the next call, which creates a missing entry and would make every
    // preset look like an old one.
    const bool existed = store->GetConfig(file, false) != nullptr;
    CQx4ConfigBase* preset = store->GetConfig(file, true);
    if (preset == nullptr)
        return;
    const ConfigFileResult loaded = LoadConfigFromPcFile(*preset, path);
    if (!loaded.ok) {
        // A failed load without a message ends silently.
        if (!loaded.message.empty())
            ReportConfigFileResult(loaded.message, true, window);
        // Takes back only the entry this import created; a preset that was there before is not
        // removed.
        if (!existed)
            store->Remove(file);
        return;
    }
    // Imported counts once the unit has the file; a write it refused is said.
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    const int sent =
        SendConfigurationAndWait(unit, *preset, file, kOperationGroup, kFlagPresetWritten, kPresetWaitSeconds);
    // The unit may have gone during the wait; then there is nothing left to report on or to read
    // from.
    if (alive.expired())
        return;
    if (sent == 0)
        ReportConfigFileResult(platform::Format("Preset %s successfully imported!", *name), false, window);
    else
        ReportConfigFileResult(UnitWriteResultText(sent), true, window);
    unit.ReadFileSystemInfo();
}

void ManagePresets(CKplBase& unit, QWidget* window, const platform::WindowHandle& self)
{
    if (!unit.CheckAdminLogin(false, self))
        return;
    CManagePresetsDlg dialog(window);
    dialog.SetStore(unit.GetConfigStorage());
    dialog.SetIsdnHardware(unit.GetHardwareInformation().IsIsdnHardware());
    const int result = dialog.exec();
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    // Edit, New and Select end the command. Delete and Import break out of the switch instead, so
    // that the list of presets is offered again.
    switch (result) {
    case CManagePresetsDlg::kResultEdit:
        EditPreset(dialog.GetPresetName(), false, unit, self);
        return;
    case CManagePresetsDlg::kResultNew:
        EditPreset(dialog.GetPresetName(), true, unit, self);
        return;
    case CManagePresetsDlg::kResultDelete:
        DeletePreset(dialog.GetPresetName(), unit, window, self);
        break;
    case CManagePresetsDlg::kResultSelect:
        // Selecting here sends the preset at once, without the question SelectPreset asks for a
        // menu item.
        if (unit.CheckUserLogin(false, self))
            unit.SendLoadPreset(dialog.GetPresetName(true), false, true);
        return;
    case CManagePresetsDlg::kResultImport:
        ImportPreset(dialog.GetChosenPath(), unit, window, self);
        break;
    default:
        return;
    }
    // Posting lets this call return and its dialog go before the next one opens. The new run
    // passes through the login check again and takes the store afresh.
    if (!alive.expired())
        self.PostCommand(maincmd::kManagePresets);
}

void SavePresetAs(CKplBase& unit, QWidget* window, const platform::WindowHandle& self)
{
    // What gets saved is the unit's present configuration, so without one there is nothing to
    // name.
    if (!unit.CheckAdminLogin(false, self) || unit.GetConfigBase() == nullptr)
        return;
    CStringEditDlg dialog(window);
    dialog.SetInitData("Enter Preset Name",
                       {{"Name :", "", kPresetNameLimit, std::string(kPresetNameChars), "", false}});
    if (dialog.DoModal() != 1)
        return;
    std::string typed = dialog.GetString(0);
    // Trims spaces at both ends: "  Night " becomes "Night". With spaces only, the first erase
    // empties the text, and in the second npos + 1 wraps to 0, which is valid on an empty string.
    typed.erase(0, typed.find_first_not_of(' '));
    typed.erase(typed.find_last_not_of(' ') + 1);
    const std::optional<std::string> name = ValidPresetName(typed);
    if (!name)
        return;
    const std::string file = PresetUnitFileName(*name);
    // The question comes only for a name already in the store. Any answer but yes posts the
    // command again, so the operator can enter another name.
    if (unit.GetConfigStorage() != nullptr && unit.GetConfigStorage()->GetConfig(file, false) != nullptr &&
        RtfAppMessageBox("Preset name already exists!\n\nOverwrite existing preset?", MB_YESNO, window) != IDYES) {
        self.PostCommand(maincmd::kSavePresetAs);
        return;
    }
    const int result =
        unit.SendConfiguration(*unit.GetConfigBase(), file, kOperationGroup, kFlagPresetWritten, kPresetWaitSeconds);
    unit.ReadFileSystemInfo();
    // Only a result of 0 counts as saved; the unit is then told to load the file just written.
    if (result == 0) {
        ReportConfigFileResult(platform::Format("Preset %s successfully saved!", *name), false, window);
        unit.SendLoadPreset(file, false, false);
    }
}

} // namespace

// RouteMainWindowCommand relies on this test, so it has to accept the same ids as the branches of
// RunConfigurationCommand. An id accepted only here would do nothing.
bool IsConfigurationCommand(int id)
{
    return id == maincmd::kSystem || id == maincmd::kManagePresets || id == maincmd::kSavePresetAs ||
           (id >= maincmd::kPresetFirst && id <= maincmd::kPresetLast);
}

// presetNames must be the list made with the menu the operator clicked. Id 39903 takes
// presetNames[3]; with only three names in the list it is ignored.
void RunConfigurationCommand(int id, CKplBase& unit, QWidget* window, const platform::WindowHandle& self,
                             const std::vector<std::string>& presetNames)
{
    if (id == maincmd::kSystem) {
        // The configuration is passed by reference, so the pointer has to be tested before it is
        // dereferenced.
        if (unit.GetConfigBase() != nullptr)
            unit.OpenConfigurationDialog(-1, "", "", *unit.GetConfigBase(), self);
    } else if (id == maincmd::kManagePresets) {
        ManagePresets(unit, window, self);
    } else if (id == maincmd::kSavePresetAs) {
        SavePresetAs(unit, window, self);
    } else if (id >= maincmd::kPresetFirst && id <= maincmd::kPresetLast) {
        // An item the menu never listed selects nothing.
        if (const auto index = static_cast<std::size_t>(id - maincmd::kPresetFirst); index < presetNames.size())
            SelectPreset(presetNames[index], unit, window, self);
    }
}
