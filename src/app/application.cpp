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
#include <cstring>
#include <filesystem>
#include <string>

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
    // session saves nothing until the operator chooses to.
    constexpr std::string_view kPlaceUnknown = "where the settings live is not known, so no settings file is read, "
                                               "defaults are used, and no setting is saved until you choose to "
                                               "replace the settings when a change is saved.";
    std::string unreadIniFile;
    m_settingsIniPath = (platform::ProgramFolder() / "settings.ini").string();
    if (ReportIfRefused(m_settingsIniPath, kPlaceUnknown))
        unreadIniFile = m_settingsIniPath;
    const int ownMode = platform::GetProfileInt(m_settingsIniPath, "Global", "Global", 1);

    std::string dataFile;
    int mode = 0;
    if (ownMode == 2) {
        // The program's own file names the data file; the shared one is not read.
        dataFile = GetIniString("Global", "IniFile", CProfileStorage::GetDefaultDataFilePath(false));
        mode = 2;
    } else {
        const std::string programIni = m_settingsIniPath;
        m_settingsIniPath = GetSettingsIniPath(std::nullopt, true);
        if (m_settingsIniPath != programIni && ReportIfRefused(m_settingsIniPath, kPlaceUnknown) &&
            unreadIniFile.empty())
            unreadIniFile = m_settingsIniPath;
        mode = platform::GetProfileInt(m_settingsIniPath, "Global", "Global", ownMode);
        if (mode == 1) {
            dataFile = CProfileStorage::GetDefaultDataFilePath(true);
        } else if (mode == 2) {
            dataFile = GetIniString("Global", "IniFile", CProfileStorage::GetDefaultDataFilePath(false));
        } else {
            // Any value but 1 and 2 is the user's own file; the mode says so too,
            // so that the settings pages show what is in use.
            dataFile = CProfileStorage::GetDefaultDataFilePath(false);
            mode = 0;
        }
    }
    if (mode == 2)
        dataFile = DataFileFromIniFile(dataFile, m_settingsIniPath);
    // An empty "IniFile" names no file: the user's own file is used instead.
    if (dataFile.empty())
        dataFile = CProfileStorage::GetDefaultDataFilePath(false);

    // What writes that a kill interrupted left beside the settings files is of no use.
    for (const std::filesystem::path& file :
         {platform::ProgramFolder() / "settings.ini", std::filesystem::path(m_settingsIniPath),
          std::filesystem::path(dataFile), platform::Registry(kCompanyFolderName, kApplicationName).FilePath()})
        platform::RemoveInterruptedWrites(file);

    m_profile.ReadInstanceNumber(commandLine);
    m_profile.SetLocation(dataFile, mode);
    m_profile.enciphered = platform::GetProfileInt(m_settingsIniPath, "Global", "Crypted", 1) != 0;
    if (!unreadIniFile.empty()) {
        m_profile.KeepUnreadSource(unreadIniFile);
        return;
    }
    m_profile.Load(true);
}

bool CWx2App::ReportIfRefused(const std::string& path, std::string_view consequence) const
{
    // Such a file reads as absent (every value its default); the message says
    // why, and what follows from it.
    std::string bytes;
    platform::ChangedHow changedHow = platform::ChangedHow::KeptChanging;
    errno = 0;
    const platform::ReadStatus status =
        platform::ReadWholeFile(path, bytes, platform::kMaxReadFileSize, platform::kWriteSettleTime,
                                platform::kWriterCloseWait, &changedHow);
    const int error = errno;
    if (status == platform::ReadStatus::Ok || status == platform::ReadStatus::Missing)
        return false;
    const std::string file = "The file \"" + platform::QuotableText(path) + "\"";
    std::string why;
    switch (status) {
    case platform::ReadStatus::NotRegular:
        why = " is not a regular file but a pipe, a device or a socket";
        break;
    case platform::ReadStatus::TooLarge:
        why = " is larger than " + std::to_string(platform::kMaxReadFileSize / 1024 / 1024) + " MiB";
        break;
    case platform::ReadStatus::Changed:
        why = " " + std::string(platform::ChangedText(changedHow));
        break;
    default:
        why = " cannot be read (" + std::to_string(error) + ": " + std::strerror(error) + ")";
        break;
    }
    m_profile.ReportError(file + why + "; it is not read: " + std::string(consequence));
    return true;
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
