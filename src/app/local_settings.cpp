#include "app/local_settings.h"

#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/quotable_text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kGui = "GUI";
constexpr std::string_view kGlobal = "Global";
// The width of a tile column and the height of a tile line at 96 DPI.
constexpr int kColumnWidth = 729;
constexpr int kLineHeight = 230;

constexpr std::string_view kPlaceNotChanged =
    "Where the settings live is not changed: \"settings.ini\" could not be read, so the place the page shows is "
    "only what its defaults say.";

// n * dpi / 96, rounded, at least 1 so that a range is never divided by nothing.
int Scaled(int n, int dpi)
{
    const std::int64_t scaled = (static_cast<std::int64_t>(n) * dpi + 48) / 96;
    return static_cast<int>(std::max<std::int64_t>(scaled, 1));
}

std::string LabelKey(int index)
{
    return platform::Format("LabelPage%d", index + 1);
}

// The data file "IniFile" names: a relative name is taken from the folder of
// the "settings.ini" that holds it, as start-up does.
std::string DataFileOf(const std::string& iniFile, const std::string& settingsIniPath)
{
    const std::filesystem::path path(iniFile);
    if (path.is_absolute())
        return path.string();
    return (std::filesystem::path(settingsIniPath).parent_path() / path).string();
}

} // namespace

WindowParameters ReadWindowParameters(const CProfileStorage& settings)
{
    WindowParameters values;
    values.rtlLayout = settings.GetInt(kGui, "RtlLayout", 0) != 0;
    values.resolution = settings.GetInt(kGui, "Resolution", 3);
    values.customWidth = settings.GetInt(kGui, "CustomWidth", 1024);
    values.customHeight = settings.GetInt(kGui, "CustomHeight", 768);
    values.columnCount = settings.GetInt(kGui, "ColumnCount", kTileColumnsDefault);
    values.lineCount = settings.GetInt(kGui, "LineCount", 3);
    values.hideUnusedUnits = settings.GetInt(kGui, "HideUnusedUnits", 1) != 0;
    for (int i = 0; i < kPageLabelCount; ++i)
        values.pageLabels[static_cast<std::size_t>(i)] = settings.GetString(kGui, LabelKey(i), "");
    return values;
}

void StoreWindowParameters(CProfileStorage& settings, const WindowParameters& values)
{
    settings.SetInt(kGui, "RtlLayout", values.rtlLayout ? 1 : 0);
    settings.SetInt(kGui, "Resolution", values.resolution);
    settings.SetInt(kGui, "CustomWidth", values.customWidth);
    settings.SetInt(kGui, "CustomHeight", values.customHeight);
    settings.SetInt(kGui, "ColumnCount", values.columnCount);
    settings.SetInt(kGui, "LineCount", values.lineCount);
    settings.SetInt(kGui, "HideUnusedUnits", values.hideUnusedUnits ? 1 : 0);
    for (int i = 0; i < kPageLabelCount; ++i)
        settings.SetString(kGui, LabelKey(i), values.pageLabels[static_cast<std::size_t>(i)]);
}

WindowParameters WindowParametersAsShown(WindowParameters values)
{
    // The main window lays the tiles out with the stored counts whatever the
    // size allows: the page shows those, not the nearest it would offer.
    values.resolution = ResolutionOfChoice(values.resolution);
    values.columnCount = std::max(values.columnCount, 1);
    values.lineCount = std::max(values.lineCount, 1);
    return values;
}

void StoreChangedWindowParameters(CProfileStorage& settings, const WindowParameters& chosen,
                                  const WindowParameters& shown)
{
    const auto store = [&](std::string_view key, int value, int was) {
        if (value != was)
            settings.SetInt(kGui, key, value);
    };
    store("RtlLayout", chosen.rtlLayout ? 1 : 0, shown.rtlLayout ? 1 : 0);
    store("Resolution", chosen.resolution, shown.resolution);
    store("CustomWidth", chosen.customWidth, shown.customWidth);
    store("CustomHeight", chosen.customHeight, shown.customHeight);
    store("ColumnCount", chosen.columnCount, shown.columnCount);
    store("LineCount", chosen.lineCount, shown.lineCount);
    store("HideUnusedUnits", chosen.hideUnusedUnits ? 1 : 0, shown.hideUnusedUnits ? 1 : 0);
    for (int i = 0; i < kPageLabelCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (chosen.pageLabels[index] != shown.pageLabels[index])
            settings.SetString(kGui, LabelKey(i), chosen.pageLabels[index]);
    }
}

NumberRange ColumnRange(int resolution, int width, int dpiX)
{
    if (resolution == 0)
        return {1, std::max(1, width / Scaled(kColumnWidth, dpiX))};
    if (resolution == 9)
        return {1, 2};
    return {1, 1};
}

NumberRange LineRange(int resolution, int height, int dpiY)
{
    switch (resolution) {
    case 0:
        return {1, std::max(1, height / Scaled(kLineHeight, dpiY))};
    case 5:
    case 8:
    case 9:
        return {2, 4};
    case 7:
        return {2, 5};
    case 3:
    case 4:
    case 6:
        return {2, 3};
    default: // 1, 2, automatic and unknown values
        return {2, 2};
    }
}

std::vector<int> CountsOffered(NumberRange range, int inUse)
{
    const bool besides = inUse >= 1 && (inUse < range.min || inUse > range.max);
    std::vector<int> counts;
    if (besides && inUse < range.min)
        counts.push_back(inUse);
    for (int n = range.min; n <= range.max; ++n)
        counts.push_back(n);
    if (besides && inUse > range.max)
        counts.push_back(inUse);
    return counts;
}

int ResolutionOfChoice(long long itemData)
{
    if (itemData == -1 || itemData == 0 || itemData == 1 || itemData == 2 || (itemData >= 4 && itemData <= 9))
        return static_cast<int>(itemData);
    return 3;
}

SettingsLocation ReadSettingsLocation(const std::string& settingsIniPath)
{
    SettingsLocation location;
    platform::ReadStatus status = platform::ReadStatus::Ok;
    location.mode = platform::GetProfileInt(settingsIniPath, kGlobal, "Global", 1, &status);
    location.crypted = platform::GetProfileInt(settingsIniPath, kGlobal, "Crypted", 1) != 0;
    location.iniFile = platform::GetProfileString(settingsIniPath, kGlobal, "IniFile", "");
    location.unread = status != platform::ReadStatus::Ok && status != platform::ReadStatus::Missing;
    return location;
}

SettingsLocation SessionSettingsLocation(const CProfileStorage& settings, SettingsLocation fileValues,
                                         const std::string& settingsIniPath)
{
    SettingsLocation session = std::move(fileValues);
    session.mode = settings.mode;
    session.crypted = settings.enciphered;
    // Another program may have named another file since this session's start:
    // the session's own file is shown, in the words "settings.ini" has for it
    // when they still name it.
    if (settings.mode == 2 &&
        (session.iniFile.empty() || DataFileOf(session.iniFile, settingsIniPath) != settings.GetPath()))
        session.iniFile = settings.GetPath();
    return session;
}

bool SettingsLocationChanged(const SettingsLocation& shown, const SettingsLocation& chosen)
{
    return shown.mode != chosen.mode || shown.crypted != chosen.crypted || shown.iniFile != chosen.iniFile;
}

LocationOutcome ApplySettingsLocation(CProfileStorage& settings, const SettingsIniFiles& files,
                                      const SettingsLocation& shown, SettingsLocation chosen, bool administrator,
                                      SettingsSaver& saver)
{
    if (chosen.mode < 0 || chosen.mode > 2)
        chosen.mode = shown.mode; // no location chosen: the present one stays
    // Against what the page showed: the store may have found its place
    // meanwhile (a page's save read "settings.ini" at last).
    const bool changed = SettingsLocationChanged(shown, chosen);
    if (settings.PlaceUnknown() || shown.unread || !changed) {
        // A place the operator left as shown is where the session's settings
        // stay, whatever "settings.ini" says by now. While the page showed the
        // session's guess of the place, or a "settings.ini" that could not be
        // read, nothing on it is a place to write: the other local settings
        // are saved where the settings live (once "settings.ini" can be read,
        // when that is not known).
        if (changed)
            settings.ReportError(std::string(kPlaceNotChanged));
        if (!saver.Save())
            return LocationOutcome::SaveFailed;
        return saver.Wrote() ? LocationOutcome::Saved : LocationOutcome::Unsaved;
    }
    if (settings.mode == 1 && !administrator) {
        // The location stays; the other local settings are saved where they are.
        saver.Save();
        return LocationOutcome::Denied;
    }
    const std::string dataFile = chosen.mode == 2 && !chosen.iniFile.empty()
                                     ? DataFileOf(chosen.iniFile, files.application)
                                     : CProfileStorage::GetDefaultDataFilePath(chosen.mode == 1);
    const CProfileStorage::PlaceBefore before = settings.MoveToPlace({dataFile, chosen.mode, chosen.crypted});
    const bool saved = saver.Save();
    if (!saved || !saver.Wrote()) {
        // Nothing was written at the new place (a failure, or the operator
        // chose to keep working without saving): the store stays where its
        // file is, and keeps the values the operator set until it is saved again.
        settings.ReturnToPlace(before);
        return saved ? LocationOutcome::Unsaved : LocationOutcome::SaveFailed;
    }
    const std::string mode = std::to_string(chosen.mode);
    std::vector<std::string> unwritten;
    const auto write = [&](const std::string& file, std::string_view key, std::string_view value) {
        if (!platform::WriteProfileString(file, kGlobal, key, value) &&
            std::find(unwritten.begin(), unwritten.end(), file) == unwritten.end())
            unwritten.push_back(file);
    };
    write(files.program, "Global", mode);
    write(files.application, "Global", mode);
    if (chosen.mode == 2)
        write(files.application, "IniFile", chosen.iniFile);
    write(files.application, "Crypted", chosen.crypted ? "1" : "0");
    if (unwritten.empty())
        return LocationOutcome::Saved;
    std::string names;
    for (const std::string& file : unwritten)
        names += "\n\"" + platform::QuotableText(file) + "\"";
    settings.ReportError("The settings are saved in \"" + platform::QuotableText(settings.GetPath()) +
                         "\", but where they live could not be written into" + names +
                         "\n\nThe next start may read the settings from another place.");
    return LocationOutcome::IniNotWritten;
}
