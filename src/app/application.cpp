#include "app/application.h"

#include "app/language_library.h"
#include "app/settings_paths.h"
#include "app/single_instance.h"
#include "app/trace_level.h"
#include "app/user_locale.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/quotable_text.h"
#include "platform/registry.h"
#include "platform/utf.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

bool g_bEnglishLocale = false;

namespace {

constexpr std::string_view kInstanceNameInfix = "-OBN QX4-";
constexpr std::string_view kInstanceNameSuffix = "VAVEZEVU";
constexpr std::string_view kTraceSwitch = "quietlistener";
constexpr int kTraceLevelOfSwitch = 3;
// GetIniString reads into a buffer of 4096 UTF-16 units, terminator included.
constexpr std::size_t kIniStringCapacity = 4095;

// Whether a failed load means "there is no such library" (so the copy beside the
// program is worth a try) rather than "the library is broken". A bare name is
// searched by the loader, which does not say which it was: count it as not found.
bool IsLibraryMissing(const std::string& name)
{
    if (name.find('/') == std::string::npos)
        return true;
    std::error_code error;
    return !std::filesystem::exists(name, error);
}

std::string_view TrimWhiteSpace(std::string_view text)
{
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// "IniFile" as a path: blanks name no file; a relative path is taken from the
// folder of the "settings.ini" that names it, never from the working folder.
std::string DataFileFromIniFile(std::string_view iniFile, const std::string& settingsIniPath)
{
    const std::string_view text = TrimWhiteSpace(iniFile);
    if (text.empty())
        return {};
    const std::filesystem::path path{std::string(text)};
    if (path.is_absolute())
        return path.string();
    return (std::filesystem::path(settingsIniPath).parent_path() / path).string();
}

// Why the file is there but cannot be read (" is larger than ...", " cannot
// be read (13: ...)"); nothing when it was read into bytes or is missing.
std::optional<std::string> ReadRefusal(const std::string& path, std::string& bytes,
                                       std::chrono::milliseconds writerWait)
{
    platform::ChangedHow changedHow = platform::ChangedHow::KeptChanging;
    errno = 0;
    const platform::ReadStatus status = platform::ReadWholeFile(path, bytes, platform::kMaxReadFileSize,
                                                                platform::kWriteSettleTime, writerWait, &changedHow);
    const int error = errno;
    switch (status) {
    case platform::ReadStatus::Ok:
    case platform::ReadStatus::Missing:
        return std::nullopt;
    case platform::ReadStatus::NotRegular:
        return " is not a regular file but a pipe, a device or a socket";
    case platform::ReadStatus::TooLarge:
        return " is larger than " + std::to_string(platform::kMaxReadFileSize / 1024 / 1024) + " MiB";
    case platform::ReadStatus::Changed:
        return " " + std::string(platform::ChangedText(changedHow));
    default:
        return " cannot be read (" + std::to_string(error) + ": " + std::strerror(error) + ")";
    }
}

std::string RefusalText(const std::string& path, const std::string& why, std::string_view consequence)
{
    return "The file \"" + platform::QuotableText(path) + "\"" + why + "; it is not read: " + std::string(consequence);
}

// Where the settings live, as the "settings.ini" files say.
struct FoundPlace {
    std::string settingsIni; // the one the place was read from
    CProfileStorage::Place place;
    // The files that are there but could not be read, each with why: then the
    // place is not known, and is what the files' defaults give.
    std::vector<std::pair<std::string, std::string>> refused;
};

// Reads the program folder's "settings.ini" and, unless it says mode 2, the
// shared one, which decides then. Mode 1 and enciphered lines are the defaults.
FoundPlace FindSettingsPlace(std::chrono::milliseconds writerWait)
{
    FoundPlace found;
    const auto read = [&](const std::string& path) {
        std::string bytes;
        if (std::optional<std::string> why = ReadRefusal(path, bytes, writerWait)) {
            found.refused.emplace_back(path, std::move(*why));
            bytes.clear();
        }
        return platform::IniDocument::Parse(bytes);
    };
    const auto number = [](const platform::IniDocument& ini, std::string_view key, int defaultValue) {
        const std::optional<std::string> text = ini.Get("Global", key);
        return text ? platform::ParseProfileInt(*text) : defaultValue;
    };
    const auto text = [](const platform::IniDocument& ini, std::string_view key, const std::string& defaultValue) {
        std::string value = ini.Get("Global", key).value_or(defaultValue);
        value.resize(platform::Utf8PrefixForUtf16Units(value, kIniStringCapacity));
        return value;
    };
    const std::string programIni = (platform::ProgramFolder() / "settings.ini").string();
    platform::IniDocument ini = read(programIni);
    const int ownMode = number(ini, "Global", 1);
    found.settingsIni = programIni;
    std::string dataFile;
    int mode = 0;
    if (ownMode == 2) {
        // The program's own file names the data file; the shared one is not read.
        dataFile = text(ini, "IniFile", CProfileStorage::GetDefaultDataFilePath(false));
        mode = 2;
    } else {
        found.settingsIni = GetSettingsIniPath(std::nullopt, true);
        if (found.settingsIni != programIni)
            ini = read(found.settingsIni);
        mode = number(ini, "Global", ownMode);
        if (mode == 1) {
            dataFile = CProfileStorage::GetDefaultDataFilePath(true);
        } else if (mode == 2) {
            dataFile = text(ini, "IniFile", CProfileStorage::GetDefaultDataFilePath(false));
        } else {
            // Any value but 1 and 2 is the user's own file; the mode says so too,
            // so that the settings pages show what is in use.
            dataFile = CProfileStorage::GetDefaultDataFilePath(false);
            mode = 0;
        }
    }
    if (mode == 2)
        dataFile = DataFileFromIniFile(dataFile, found.settingsIni);
    // An empty "IniFile" names no file: the user's own file is used instead.
    if (dataFile.empty())
        dataFile = CProfileStorage::GetDefaultDataFilePath(false);
    found.place = {dataFile, mode, number(ini, "Crypted", 1) != 0};
    return found;
}

std::string LoadFailureMessage(const std::string& name)
{
    return platform::Format("Error while loading %s !", platform::QuotableText(name));
}

} // namespace

CWx2App::CWx2App(SettingsErrorReporter reporter) : m_instanceGuard(&ProcessInstanceGuard())
{
    m_profile.SetErrorReporter(std::move(reporter));
}

CWx2App::~CWx2App() = default;

StartupResult CWx2App::PrepareStartup(std::string_view commandLine)
{
    // Dialogs need no font rewriting for the screen's DPI and no rich-edit library
    // to be loaded: Qt scales dialogs itself and draws rich text on its own.

    // The C library's locale follows the user's environment already (the Qt
    // application object sets it); here we only note whether it is English.
    g_bEnglishLocale = IsEnglishLocaleName(UserLocaleName());

    m_profile.ParseCommandLine(commandLine);
    {
        // Files another program holds open for writing cost the start one
        // wait in all, not one each.
        const platform::SharedWriterWait oneWait(platform::kWriterCloseWait);
        // The store falls back to the registry file for every value it lacks.
        const std::string registry = platform::Registry(kCompanyFolderName, kApplicationName).FilePath().string();
        if (ReportIfRefused(registry, "the values of it that the settings lack are the defaults, and no setting "
                                      "is saved until you choose to replace the settings when a change is saved."))
            m_profile.KeepUnreadSource(registry);
        ChooseSettingsLocation(commandLine);
        SeedRightToLeftLayout();
    }

    if (!LoadResourceDll())
        return StartupResult::LanguageLibraryFailed;

    if (IsAnotherInstanceRunning(commandLine)) {
        m_profile.ReportError(
            platform::Format("There is already running an instance of %s PC Software!", kProductTitle));
        return StartupResult::OtherInstanceRunning;
    }
    if (const std::string error = m_instanceGuard->Error(); !error.empty()) {
        // Not being able to look is no reason to refuse to start.
        m_profile.ReportError(error + "\n\nA second running instance cannot be detected; the program starts anyway.");
    }

    if (m_profile.HasOption(kTraceSwitch))
        SetTelegramTraceLevel(kTraceLevelOfSwitch);
    return StartupResult::Run;
}

void CWx2App::ChooseSettingsLocation(std::string_view commandLine)
{
    // A "settings.ini" that cannot be read says nothing of where the settings
    // live: no place is chosen from its defaults, no data file read, and the
    // session saves nothing until "settings.ini" can be read again.
    constexpr std::string_view kPlaceUnknown = "where the settings live is not known, so no settings file is read, "
                                               "defaults are used, and no setting is saved until it can be read "
                                               "again when a change is saved.";
    const FoundPlace found = FindSettingsPlace(platform::kWriterCloseWait);
    for (const auto& [file, why] : found.refused)
        m_profile.ReportError(RefusalText(file, why, kPlaceUnknown));
    m_settingsIniPath = found.settingsIni;

    // What writes that a kill interrupted left beside the settings files is of no use.
    for (const std::filesystem::path& file :
         {platform::ProgramFolder() / "settings.ini", std::filesystem::path(m_settingsIniPath),
          std::filesystem::path(found.place.path), platform::Registry(kCompanyFolderName, kApplicationName).FilePath()})
        platform::RemoveInterruptedWrites(file);

    m_profile.ReadInstanceNumber(commandLine);
    m_profile.SetLocation(found.place.path, found.place.mode);
    m_profile.enciphered = found.place.enciphered;
    if (!found.refused.empty()) {
        // Asked again before each save, without a wait: a save never holds the
        // window for another program's close of the file.
        m_profile.KeepPlaceUnknown(found.refused.front().first, [this]() -> std::optional<CProfileStorage::Place> {
            FoundPlace now = FindSettingsPlace(std::chrono::milliseconds(0));
            if (!now.refused.empty())
                return std::nullopt;
            m_settingsIniPath = now.settingsIni;
            platform::RemoveInterruptedWrites(now.place.path);
            return now.place;
        });
        return;
    }
    m_profile.Load(true);
}

bool CWx2App::ReportIfRefused(const std::string& path, std::string_view consequence) const
{
    // Such a file reads as absent (every value its default); the message says
    // why, and what follows from it.
    std::string bytes;
    const std::optional<std::string> why = ReadRefusal(path, bytes, platform::kWriterCloseWait);
    if (why)
        m_profile.ReportError(RefusalText(path, *why, consequence));
    return why.has_value();
}

void CWx2App::SeedRightToLeftLayout()
{
    // Only a store (and registry) without the value takes it from "settings.ini";
    // it is a default, no change of the operator's, and is not saved here.
    if (m_profile.GetInt("GUI", "RtlLayout", -1) == -1)
        m_profile.FillDefault("GUI", "RtlLayout", platform::GetProfileInt(m_settingsIniPath, "GUI", "RtlLayout", 0));
}

bool CWx2App::IsAnotherInstanceRunning(std::string_view commandLine)
{
    // Any instance number on the command line, even an empty one, lets the
    // program run beside the others.
    const std::string_view trimmed = TrimWhiteSpace(commandLine);
    if (trimmed.find("/i:") != std::string_view::npos)
        return false;
    const std::string base = platform::Format("VEX%sXEV", kInstanceNameInfix) + std::string(kInstanceNameSuffix);
    return m_instanceGuard->IsOtherInstanceRunning(base, kInstanceNameDesktop);
}

bool CWx2App::LoadResourceDll()
{
    // The registry stand-in is shared with the settings store: root "OBN",
    // application "ROVAN QX4 Riredovo" (not the executable's file name, so a
    // renamed executable keeps its settings).
    const platform::Registry registry(kCompanyFolderName, kApplicationName);
    const std::string name = registry.GetString("GUI", "ResourceFile", kDefaultResourceFile);

    platform::Module library;
    std::string loaded = name;
    if (!library.Load(name)) {
        if (!IsLibraryMissing(name)) {
            m_profile.ReportError(LoadFailureMessage(name));
            return false;
        }
        loaded = (platform::ProgramFolder() / std::string(kDefaultResourceFile)).string();
        if (!library.Load(loaded)) {
            m_profile.ReportError(IsLibraryMissing(loaded)
                                      ? platform::Format("%s not found", platform::QuotableText(loaded))
                                      : LoadFailureMessage(loaded));
            return false;
        }
    }
    if (const auto problem = LanguageLibraryVersionProblem(library, loaded)) {
        m_profile.ReportError(*problem);
        return false;
    }
    g_hLanguageLibrary = std::move(library);
    m_keypad.LoadColorDefs(g_hLanguageLibrary);
    m_keypad.LoadButtonTextDefs(g_hLanguageLibrary);
    return true;
}

std::string CWx2App::GetIniString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::string text = platform::GetProfileString(m_settingsIniPath, section, key, defaultValue);
    text.resize(platform::Utf8PrefixForUtf16Units(text, kIniStringCapacity));
    return text;
}

bool CWx2App::WriteIniInt(std::string_view section, std::string_view key, int value)
{
    return platform::WriteProfileString(m_settingsIniPath, section, key, platform::Format("%d", value));
}
