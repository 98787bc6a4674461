#include "app/profile_storage.h"

#include "app/error_report.h"
#include "app/settings_paths.h"
#include "app/user_rights.h"
#include "platform/file_io.h"
#include "platform/quotable_text.h"
#include "platform/registry.h"
#include "platform/tick.h"
#include "platform/unique_fd.h"
#include "platform/utf.h"
#include "util/directory_tree.h"
#include "util/guid_text.h"
#include "util/scan_int.h"
#include "util/split_path.h"
#include "util/tick_math.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <unistd.h>
#include <utility>

namespace {

std::string MapKey(std::string_view section, std::string_view key)
{
    std::string mapKey(section);
    mapKey += '\\';
    mapKey += key;
    return mapKey;
}

platform::Registry& ApplicationRegistry()
{
    static platform::Registry registry(kCompanyFolderName, kApplicationName);
    return registry;
}

std::string FolderOf(const std::string& path)
{
    std::string drive, folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    return drive + folder;
}

// The system's text for an error code, at most 255 characters.
std::string ErrorText(int error)
{
    std::string text = std::strerror(error);
    text.resize(platform::Utf8PrefixForUtf16Units(text, 255));
    return text;
}

// Creates the file empty; never opens one that is already there.
int CreateEmptyFile(const std::string& path)
{
    platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.IsOpen())
        return errno;
    return fd.Close() ? 0 : errno;
}

std::string LinkTarget(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::read_symlink(path, ec).string();
}

// Added to the message about a data file that exists but was not read.
constexpr std::string_view kUnreadFileKept =
    "\n\nThe file is kept as it is: no setting is saved into it until it can be read, or until you choose to "
    "replace it with the settings of this session when a change is saved.";

// Why a save did not write the data file.
std::string NotWrittenText(const std::string& path, std::string_view why)
{
    return "Configuration file \"" + platform::QuotableText(path) + "\" is not written: " + std::string(why) + ".";
}

int LastErrorOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

} // namespace

CProfileStorage::CProfileStorage() : m_path(GetDefaultDataFilePath(false)) {}

std::string CProfileStorage::GetDefaultDataFilePath(bool allUsers)
{
    return ::GetDefaultDataFilePath(allUsers);
}

int CProfileStorage::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const auto it = m_values.find(MapKey(section, key));
    if (it == m_values.end())
        return ApplicationRegistry().GetInt(section, key, defaultValue);
    int value = 0;
    return ScanInt(it->second, value) == ScanIntResult::Converted ? value : defaultValue;
}

std::string CProfileStorage::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const
{
    const auto it = m_values.find(MapKey(section, key));
    if (it == m_values.end())
        return ApplicationRegistry().GetString(section, key, defaultValue);
    return it->second;
}

void CProfileStorage::SetInt(std::string_view section, std::string_view key, int value)
{
    const std::string text = std::to_string(value);
    std::string mapKey = MapKey(section, key);
    std::string& stored = m_values[mapKey];
    // A fresh entry is empty, and "%d" text never is, so absent counts as changed.
    if (stored != text) {
        m_dirty = true;
        stored = text;
        NoteChange(std::move(mapKey));
    }
}

void CProfileStorage::SetString(std::string_view section, std::string_view key, std::string_view text)
{
    const std::string mapKey = MapKey(section, key);
    const auto it = m_values.find(mapKey);
    const bool changed = it != m_values.end() ? it->second != text : !text.empty();
    if (changed)
        m_dirty = true;
    if (m_dirty)
        m_values[mapKey] = std::string(text);
    if (changed)
        NoteChange(mapKey);
}

void CProfileStorage::NoteChange(std::string mapKey)
{
    m_changedSinceLoad.insert(mapKey);
    m_changedSinceSave.insert(std::move(mapKey));
}

bool CProfileStorage::GetGuid(std::string_view section, std::string_view key, Guid& guid) const
{
    return GuidFromText(GetString(section, key, ""), guid);
}

void CProfileStorage::SetGuid(std::string_view section, std::string_view key, const Guid& guid)
{
    SetString(section, key, GuidToText(guid));
}

std::size_t CProfileStorage::ParseCommandLine(std::string_view commandLine)
{
    return ParseCommandLineOptions(commandLine, m_options);
}

bool CProfileStorage::HasOption(std::string_view name) const
{
    return m_options.count(LowerAscii(name)) != 0;
}

std::string CProfileStorage::GetOptionString(std::string_view name, std::string_view defaultValue) const
{
    const auto it = m_options.find(LowerAscii(name));
    return it != m_options.end() ? it->second : std::string(defaultValue);
}

void CProfileStorage::SetOption(std::string_view name, std::string_view value)
{
    m_options[LowerAscii(name)] = std::string(value);
}

void CProfileStorage::RemoveOption(std::string_view name)
{
    m_options.erase(LowerAscii(name));
}

int CProfileStorage::ReadInstanceNumber(std::string_view commandLine)
{
    instance = ReadInstanceNumberFromCommandLine(commandLine, instance);
    return instance;
}

void CProfileStorage::SetLocation(std::string_view path, int newMode)
{
    mode = newMode;
    if (mode == 2 || instance < 2) {
        m_path = std::string(path);
        return;
    }
    std::string drive, folder, name, extension;
    SplitPath(path, &drive, &folder, &name, &extension);
    m_path = drive + folder + name + "_" + std::to_string(instance) + extension;
}

void CProfileStorage::SetErrorReporter(SettingsErrorReporter reporter)
{
    m_reporter = std::move(reporter);
}

void CProfileStorage::ReportError(const std::string& message) const
{
    if (m_reporter)
        m_reporter(message);
    else
        ReportToStandardError(message);
}

void CProfileStorage::SetAdministratorCheck(AdministratorCheck check)
{
    m_isAdministrator = std::move(check);
}

std::string CProfileStorage::AccessErrorText(int error) const
{
    return "Access to configuration file \"" + platform::QuotableText(m_path) + "\" denied!\n\n" +
           std::to_string(error) + ": " + ErrorText(error);
}

void CProfileStorage::ReportAccessError(int error) const
{
    ReportError(AccessErrorText(error));
}

bool CProfileStorage::Load(bool showErrors)
{
    m_values.clear();
    m_refusalShown = false;
    m_unreadFile.clear();
    m_changedSinceLoad.clear();
    m_changedSinceSave.clear();
    m_saveRefused = false;
    // Two rounds: when someone else creates the file between our look and our
    // creation, the second round reads what they wrote.
    int error = 0;
    for (int round = 0; round < 2; ++round) {
        std::string body;
        errno = 0;
        const platform::ReadStatus status = platform::ReadWholeFile(m_path, body);
        if (status == platform::ReadStatus::Ok) {
            ReadSettingsDataFile(body, m_values);
            m_dirty = false;
            return true;
        }
        if (status == platform::ReadStatus::NotRegular) {
            // A pipe or a device is never read nor replaced.
            if (showErrors)
                ReportError(platform::ReadRefusalMessage(m_path, status));
            m_refusalShown = showErrors;
            return false;
        }
        if (status == platform::ReadStatus::TooLarge || status == platform::ReadStatus::Changed) {
            // A huge file, or one another program kept writing while it was
            // read again and again: its settings stay in it, never replaced.
            RefuseUnreadFile(showErrors, status == platform::ReadStatus::TooLarge
                                             ? platform::ReadRefusalMessage(m_path, status)
                                             : "Configuration file \"" + platform::QuotableText(m_path) +
                                                   "\" kept changing while it was read (another program is "
                                                   "writing it); it is not read, and defaults are used in its place.");
            return false;
        }
        if (status == platform::ReadStatus::Failed) {
            error = LastErrorOr(EIO);
            // A folder in its place is never replaced: one refusal says so.
            if (error == EISDIR) {
                if (showErrors)
                    ReportAccessError(error);
                m_refusalShown = showErrors;
                return false;
            }
            // It is there but unreadable: never replace it.
            RefuseUnreadFile(showErrors, AccessErrorText(error));
            return false;
        }
        if (platform::IsDanglingSymbolicLink(m_path)) {
            // Its target may be on a medium not mounted yet: it is kept like a
            // file that cannot be read, and a save never creates the target
            // unless the operator chooses so.
            RefuseUnreadFile(showErrors, "Configuration file \"" + platform::QuotableText(m_path) +
                                             "\" is a symbolic link whose target \"" +
                                             platform::QuotableText(LinkTarget(m_path)) + "\" does not exist.");
            return false;
        }
        CreateDirectoryTree(FolderOf(m_path));
        error = CreateEmptyFile(m_path);
        if (error == 0)
            return true;
        if (error != EEXIST)
            break;
    }
    if (showErrors)
        ReportAccessError(error);
    return false;
}

void CProfileStorage::RefuseUnreadFile(bool showErrors, const std::string& message)
{
    m_unreadFile = m_path;
    if (showErrors)
        ReportError(message + std::string(kUnreadFileKept));
    m_refusalShown = showErrors;
}

bool CProfileStorage::KeepsUnreadFile()
{
    if (m_unreadFile.empty() || m_unreadFile != m_path)
        return false;
    if (platform::IsDanglingSymbolicLink(m_path))
        return true;
    std::string body;
    const platform::ReadStatus status = platform::ReadWholeFile(m_path, body);
    if (status == platform::ReadStatus::Missing) {
        // Moved away or deleted by the user: nothing is lost by writing anew.
        m_unreadFile.clear();
        return false;
    }
    if (status == platform::ReadStatus::Ok) {
        ReadKeptFileAgain(body);
        return false;
    }
    return true;
}

void CProfileStorage::ReadKeptFileAgain(const std::string& body)
{
    SettingsValues read;
    ReadSettingsDataFile(body, read);
    for (const std::string& key : m_changedSinceLoad)
        if (const auto it = m_values.find(key); it != m_values.end())
            read[key] = it->second;
    m_values = std::move(read);
    m_unreadFile.clear();
}

std::string CProfileStorage::KeptFileQuestion() const
{
    return "Configuration file \"" + platform::QuotableText(m_path) +
           "\" could not be read, so it is kept as it is and the settings changed in this session are not saved "
           "into it.\n\nReplace the file with the settings of this session? The settings the file holds now are "
           "then lost.\n\nYes: replace the file.\nNo: keep working without saving; the changes last until the "
           "program ends.";
}

void CProfileStorage::ReplaceKeptFile()
{
    if (m_unreadFile == m_path)
        m_unreadFile.clear();
}

std::vector<std::string> CProfileStorage::UnsavedSections() const
{
    if (!m_saveRefused)
        return {};
    std::set<std::string> sections;
    for (const std::string& key : m_changedSinceSave)
        sections.insert(key.substr(0, key.rfind('\\')));
    return {sections.begin(), sections.end()};
}

bool CProfileStorage::Save(bool showErrors)
{
    const bool written = WriteDataFile(showErrors);
    m_saveRefused = !written;
    if (written)
        m_changedSinceSave.clear();
    return written;
}

bool CProfileStorage::SaveOnRequest()
{
    m_refusalShown = false;
    return Save(true);
}

bool CProfileStorage::WriteDataFile(bool showErrors)
{
    if (KeepsUnreadFile()) {
        if (showErrors && !m_refusalShown)
            ReportError(NotWrittenText(m_path, "it could not be read") + std::string(kUnreadFileKept));
        m_refusalShown = m_refusalShown || showErrors;
        return false;
    }
    if (mode == 1 && m_dirty && !IsAdministrator()) {
        if (showErrors &&
            (!m_rightsMessageShown || TickDiff(m_lastErrorTick, platform::GetTickCount()) > kRightsMessageInterval)) {
            m_rightsMessageShown = true;
            m_lastErrorTick = platform::GetTickCount();
            ReportError("Access to configuration file \"" + platform::QuotableText(m_path) +
                        "\" denied!\n\nYou need Administrator rights.");
            m_lastErrorTick = platform::GetTickCount();
        }
        return false;
    }

    std::string body;
    std::string failedKey;
    if (!WriteSettingsDataFile(m_values, enciphered, body, &failedKey)) {
        if (showErrors)
            ReportError("Configuration file \"" + platform::QuotableText(m_path) + "\" not written: the setting \"" +
                        platform::QuotableText(failedKey) +
                        "\" holds a line break together with characters that cannot be stored.");
        return false;
    }

    // A pipe, a device or a folder is never replaced. It is no I/O fault: the
    // refusal says why, once (the load has mostly said it already).
    errno = 0;
    const platform::ReadStatus kind = platform::CheckReadableFile(m_path, std::numeric_limits<std::uintmax_t>::max());
    const bool folder = kind == platform::ReadStatus::Failed && errno == EISDIR;
    if (kind == platform::ReadStatus::NotRegular || folder) {
        if (showErrors && !m_refusalShown) {
            if (folder)
                ReportAccessError(EISDIR);
            else
                ReportError(NotWrittenText(m_path,
                                           "it is not a regular file but a pipe, a device or a socket, which is "
                                           "never replaced"));
        }
        m_refusalShown = m_refusalShown || showErrors;
        return false;
    }
    errno = 0;
    if (platform::WriteFileAtomically(m_path, body))
        return true;
    // The folder may be missing: create the chain and try once more.
    CreateDirectoryTree(FolderOf(m_path));
    errno = 0;
    if (platform::WriteFileAtomically(m_path, body))
        return true;
    if (showErrors)
        ReportAccessError(LastErrorOr(EIO));
    return false;
}

bool CProfileStorage::IsAdministrator() const
{
    return m_isAdministrator ? m_isAdministrator() : IsUserAdministrator();
}
