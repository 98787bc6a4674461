/*
 * Brings a configuration file from the PC into a unit, from a known folder or through a file
 * window. Both entry points check the administrator login first and then share LoadAndSend, which
 * reports its own errors, so the callers only add the success message. The unit may disappear
 * while a window is open or a write is waited for, so its life token is taken beforehand and
 * tested afterwards.
 */
#include "ui/config/config_pc_import.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "registers/qx4_config_base.h"
#include "service/ui/file_paths_dlg.h"
#include "ui/config/config_pc_file.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"
#include "unit/unit_write_outcome.h"

#include <filesystem>
#include <memory>

namespace {

constexpr platform::gui::COLORREF kWhite = 0xFFFFFF;
constexpr platform::gui::COLORREF kDarkGreen = 0x006400;
constexpr std::uint32_t kImportWaitSeconds = 3;

// Loads the file into a copy and writes the copy to the unit; the
// configuration takes the copy only once the unit did. Errors are told here.
bool LoadAndSend(CKplBase& unit, CQx4ConfigBase& config, const std::string& path, const ConfigImport& import,
                 QWidget* parent)
{
    // Starts from the current configuration, so the load works on a full set of values and a
    // failure at any later step leaves config untouched.
    auto loaded = std::make_unique<CQx4ConfigBase>();
    *loaded = config;
    const ConfigFileResult result = LoadConfigFromPcFile(*loaded, path);
    if (!result.ok) {
        if (!result.message.empty())
            ReportConfigFileResult(result.message, true, parent);
        return false;
    }
    // Holds no ownership, only a way to see whether the unit outlived the wait. The test comes
    // before the result is looked at, so a unit that is gone ends the import without a box and
    // without further use of unit or config.
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    const int sent =
        SendConfigurationAndWait(unit, *loaded, import.unitFile, import.groupMask, import.waitFlag, kImportWaitSeconds);
    if (alive.expired())
        return false;
    if (sent != 0) {
        ReportConfigFileResult(UnitWriteResultText(sent), true, parent);
        return false;
    }
    // Reached only after the unit reported 0, so config and the unit file change together.
    config = *loaded;
    unit.ReadFileSystemInfo();
    return true;
}

} // namespace

void ReportConfigFileResult(const std::string& text, bool error, QWidget* parent)
{
    RtfAppMessageBox(text, error ? MB_OK | MB_ICONEXCLAMATION : MB_OK, parent, kWhite,
                     error ? kErrorBackColour : kDarkGreen);
}

bool ImportConfigFromFolder(CKplBase& unit, CQx4ConfigBase& config, const std::string& folder,
                            const ConfigImport& import, QWidget* parent)
{
    if (!unit.CheckAdminLogin(false, {}))
        return false;
    // The extension is appended as text, so a dot in the name survives: "Mix 1.2" with "Q4P" gives
    // "Mix 1.2.Q4P".
    const std::string path = (std::filesystem::path(folder) / (import.name + "." + import.extension)).string();
    if (!LoadAndSend(unit, config, path, import, parent))
        return false;
    ReportConfigFileResult(platform::Format("%s %s successfully imported from file %s!", import.title, import.name,
                                            platform::QuotableText(path)),
                           false, parent);
    return true;
}

std::optional<std::string> ChooseImportFile(const ConfigImport& import, QWidget* parent)
{
    CFilePathsDlg window(parent);
    window.unitPath = import.unitFile;
    window.SetTransfer(import.title, true,
                       platform::Format("%s Files (*.%s)|*.%s||", import.title, import.extension, import.extension),
                       platform::Format("%s.%s", import.name, import.extension), import.extension);
    // Any result other than 1 counts as cancelled, and so does an empty path.
    if (window.DoModal() != 1 || window.pcPath.empty())
        return std::nullopt;
    return window.pcPath;
}

bool ImportConfigWithDialog(CKplBase& unit, CQx4ConfigBase& config, const ConfigImport& import, QWidget* parent)
{
    if (!unit.CheckAdminLogin(false, {}))
        return false;
    // Taken before the modal window opens, since events go on being handled while it is up; the
    // unit is not touched again until the token has been tested.
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    const std::optional<std::string> path = ChooseImportFile(import, parent);
    if (!path || alive.expired())
        return false;
    if (!LoadAndSend(unit, config, *path, import, parent))
        return false;
    ReportConfigFileResult(platform::Format("%s successfully imported from file %s!", import.title,
                                            platform::QuotableText(*path)),
                           false, parent);
    return true;
}
