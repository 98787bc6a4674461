/*
 * Builds the main window's title in two steps: the unit's state is first gathered into plain
 * facts, then the facts are joined into the text, so the wording rules never touch the unit. The
 * interface and system name appear only while the unit is connected, the preset only if its file
 * is a chosen one that has not vanished from the unit's listing. Without a unit there is no title
 * at all, which callers must tell from an empty one.
 */
#include "ui/operator/main_window_title.h"

#include "app/application.h"
#include "app/profile_storage.h"
#include "platform/format.h"
#include "registers/basic_information_base.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_config_values.h"
#include "unit/file_system_info.h"
#include "unit/kpl_base.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"

std::string PresetNameOfFile(std::string_view fileName)
{
    const std::size_t colon = fileName.find(':');
    // The dot is searched from the colon on, so an earlier dot does not count. In "A:NEWS.CFG" the
    // colon is at 1 and the dot at 6, which leaves the 4 characters from 2: "NEWS".
    const std::size_t dot = fileName.find('.', colon == std::string_view::npos ? 0 : colon);
    if (colon == std::string_view::npos || dot == std::string_view::npos)
        return std::string(fileName);
    return std::string(fileName.substr(colon + 1, dot - colon - 1));
}

namespace {

// Temporary and start-up configurations are no preset the operator chose.
bool NamesPreset(std::string_view fileName)
{
    // The temporary name is matched anywhere in the file name, the start-up name only as a whole.
    return !fileName.empty() && fileName.find("R:TMPCFGB") == std::string_view::npos && fileName != "A:STARTUP.CFD";
}

// A preset erased at the unit stays the configuration the unit last loaded and
// reports, but its drive's listing no longer holds the file.
bool ListingLacks(const CFileSystemInfo& listing, std::string_view fileName)
{
    // An invalid listing or a name without a drive letter proves nothing, so the file is not
    // reported as erased.
    if (!listing.IsValid() || fileName.size() < 2 || fileName[1] != ':')
        return false;
    // The drive must be listed before a missing file means anything; an unlisted drive also leaves
    // the preset in the title.
    return listing.HasDrive(static_cast<char16_t>(fileName[0])) && !listing.FileExists(fileName);
}

} // namespace

std::optional<std::string> MainWindowTitle(const MainWindowTitleFacts& facts)
{
    if (!facts.hasUnit)
        return std::nullopt;
    std::string mode;
    std::string name;
    if (facts.connected) {
        mode = platform::Format(" : %s", facts.lineInterfaceName);
        if (!facts.systemName.empty())
            name = platform::Format(" - %s", facts.systemName);
    }
    std::string title;
    if (NamesPreset(facts.activeConfigFile) && !facts.activeConfigFileErased)
        title = platform::Format("%s%s%s (%s)", kProductTitle, name, mode, PresetNameOfFile(facts.activeConfigFile));
    else
        title = platform::Format("%s%s%s", kProductTitle, name, mode);
    if (facts.instance >= 2)
        title += platform::Format(" - %d. Instance", facts.instance);
    return platform::Format("%s : %s", facts.ownStationName, title);
}

namespace {

std::string LineInterfaceName(unsigned code)
{
    for (const auto& entry : qx4_config::LineInterfaceNames()) {
        if (entry.code == code)
            return entry.name;
    }
    // An unknown code gives an empty name.
    return {};
}

} // namespace

MainWindowTitleFacts MainWindowTitleFactsOf(CKplBase& unit, int instance)
{
    MainWindowTitleFacts facts;
    facts.hasUnit = true;
    facts.connected = unit.GetConnectionState() != CKplBase::kStateNoConnection;
    // A unit of another type passes too: its interface, system and station names just stay empty.
    const CQx4* const qx4 = dynamic_cast<const CQx4*>(&unit);
    if (qx4 != nullptr && qx4->GetQx4ConfigBase() != nullptr) {
        facts.lineInterfaceName = LineInterfaceName(qx4->GetQx4ConfigBase()->lineInterface.GetValue());
        facts.systemName = qx4->GetQx4ConfigBase()->unitName.GetValue();
    }
    if (unit.GetInfoBase() != nullptr)
        facts.activeConfigFile = unit.GetInfoBase()->configurationName.GetValue();
    // This needs activeConfigFile filled in above; an empty name gives false.
    facts.activeConfigFileErased = ListingLacks(unit.GetFileSystemInfo(), facts.activeConfigFile);
    facts.instance = instance;
    // Only the low four bits carry the mode here: 0x13 is taken as 3.
    if (qx4 != nullptr)
        facts.ownStationName = GetStationName(qx4->GetOwnStation(),
                                              static_cast<OperationMode>(qx4->GetStationFacts().operationMode & 0x0F));
    return facts;
}

std::optional<std::string> MainWindowTitleOfUnit(CKplBase* unit, const CProfileStorage* settings)
{
    if (unit == nullptr)
        return std::nullopt;
    return MainWindowTitle(MainWindowTitleFactsOf(*unit, settings != nullptr ? settings->instance : 1));
}
