/*
 * Runs the maintenance commands on the selected unit. Loading factory settings and deleting the
 * XSW files must first pass the administrator login and a Yes; the download and the screenshot go
 * straight to the unit. The unit may be destroyed while a message box or an erase runs, so its
 * life token is checked before it is used again.
 */
#include "ui/operator/main_window_unit_tools.h"

#include "app/ui/message_box_types.h"
#include "platform/format.h"
#include "ui/operator/main_window_commands.h"
#include "unit/ascii_compare.h"
#include "unit/factory_settings.h"
#include "unit/file_system_info.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"
#include "unit/unit_messages.h"

#include <memory>
#include <string>
#include <vector>

namespace {

int ShowThroughHistory(CKplBase& unit, const std::string& text, unsigned type, const platform::WindowHandle& self)
{
    UnitMessage message;
    message.text = text;
    message.boxType = type;
    message.parent = self;
    message.textColour = kMessageTextWhite;
    message.backgroundColour = kMessageBackgroundRed;
    return unit.GetMessageHistory().ShowMessage(message);
}

// The token is taken before the question, and a Yes counts only if the unit still exists
// afterwards. A caller that gets true may therefore go on using the unit.
bool AdminAgrees(CKplBase& unit, const std::string& question, const platform::WindowHandle& self)
{
    if (!unit.CheckAdminLogin(false, self))
        return false;
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    return ShowThroughHistory(unit, question, MB_YESNO, self) == IDYES && !alive.expired();
}

// "C:<name>" of every file on drive C whose extension is XSW, in the listing's order.
std::vector<std::string> XilinxFiles(const CFileSystemInfo& listing)
{
    std::vector<std::string> names;
    if (const CDriveSection* const drive = listing.FindDrive(u'C')) {
        for (const auto& file : drive->Files()) {
            // The comparison ignores ASCII case, so "xsw" is found as well.
            if (EqualsAsciiNoCase(file->GetExtension(), "XSW"))
                names.push_back(platform::Format("%c:%s", 'C', file->GetFileName()));
        }
    }
    return names;
}

void DeleteXilinxFiles(CKplBase& unit, const platform::WindowHandle& self)
{
    if (!AdminAgrees(unit, "Do you really want to delete all XILINX files ?", self))
        return;
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    // The names are collected before the first erase, so changes to the listing during the loop do
    // not disturb it.
    for (const std::string& name : XilinxFiles(unit.GetFileSystemInfo())) {
        const int result = unit.EraseUnitFile(name);
        // The result is kept in a local variable, and the unit is not touched again until the
        // token has been checked.
        if (alive.expired())
            return;
        // A failed erase is reported and the loop goes on with the next file.
        if (result != 0)
            ShowThroughHistory(unit, FormatUnitErrorText(result), MB_ICONEXCLAMATION, self);
        if (alive.expired())
            return;
    }
}

} // namespace

bool IsUnitToolCommand(int id)
{
    return id == maincmd::kFactorySettings || id == maincmd::kFpgaDownload || id == maincmd::kDeleteXilinxFiles ||
           id == maincmd::kScreenshot;
}

void RunUnitToolCommand(int id, CKplBase& unit, const platform::WindowHandle& self)
{
    switch (id) {
    case maincmd::kFactorySettings:
        if (AdminAgrees(unit, "Do you really want to load factory settings?", self))
            LoadFactorySettings(unit);
        return;
    case maincmd::kFpgaDownload:
        unit.DownloadFpgaFile(self);
        return;
    case maincmd::kDeleteXilinxFiles:
        DeleteXilinxFiles(unit, self);
        return;
    case maincmd::kScreenshot:
        unit.SaveScreenshot(self);
        return;
    default:
        return;
    }
}
