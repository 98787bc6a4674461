#include "app/profile_storage.h"

#include "app/error_report.h"
#include "app/settings_paths.h"
#include "app/user_rights.h"
#include "platform/file_io.h"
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
    std::string& stored = m_values[MapKey(section, key)];
    // A fresh entry is empty, and "%d" text never is, so absent counts as changed.
    if (stored != text)
        m_dirty = true;
    stored = text;
}

void CProfileStorage::SetString(std::string_view section, std::string_view key, std::string_view text)
{
    const std::string mapKey = MapKey(section, key);
    const auto it = m_values.find(mapKey);
    if (it != m_values.end() ? it->second != text : !text.empty())
        m_dirty = true;
    if (m_dirty)
        m_values[mapKey] = std::string(text);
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

void CProfileStorage::ReportAccessError(int error) const
{
    ReportError("Access to configuration file \"" + m_path + "\" denied!\n\n" + std::to_string(error) + ": " +
                ErrorText(error));
}

bool CProfileStorage::Load(bool showErrors)
{
    m_values.clear();
    m_refusalShown = false;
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
        if (status == platform::ReadStatus::NotRegular || status == platform::ReadStatus::TooLarge) {
            // A pipe, a device or a huge file is never read nor replaced.
            if (showErrors)
                ReportError(platform::ReadRefusalMessage(m_path, status));
            m_refusalShown = showErrors;
            return false;
        }
        if (status == platform::ReadStatus::Changed) {
            // Cut or written to while it was read: read it once more, never take it torn.
            error = EBUSY;
            continue;
        }
        if (status == platform::ReadStatus::Failed) {
            // It is there but unreadable: never replace it with an empty file.
            error = LastErrorOr(EIO);
            // A folder in its place is never replaced either: one refusal says so.
            m_refusalShown = error == EISDIR && showErrors;
            break;
        }
        if (platform::IsDanglingSymbolicLink(m_path)) {
            // Creating the file would fail with "File exists" on the link itself.
            if (showErrors)
                ReportError("Configuration file \"" + m_path + "\" is a symbolic link whose target \"" +
                            LinkTarget(m_path) + "\" does not exist.");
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

bool CProfileStorage::Save(bool showErrors)
{
    if (mode == 1 && m_dirty && !IsAdministrator()) {
        if (showErrors &&
            (!m_rightsMessageShown || TickDiff(m_lastErrorTick, platform::GetTickCount()) > kRightsMessageInterval)) {
            m_rightsMessageShown = true;
            m_lastErrorTick = platform::GetTickCount();
            ReportError("Access to configuration file \"" + m_path + "\" denied!\n\nYou need Administrator rights.");
            m_lastErrorTick = platform::GetTickCount();
        }
        return false;
    }

    std::string body;
    std::string failedKey;
    if (!WriteSettingsDataFile(m_values, enciphered, body, &failedKey)) {
        if (showErrors)
            ReportError("Configuration file \"" + m_path + "\" not written: the setting \"" + failedKey +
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
                ReportError(platform::ReadRefusalMessage(m_path, platform::ReadStatus::NotRegular));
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
