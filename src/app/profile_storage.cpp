#include "app/profile_storage.h"

#include "app/error_report.h"
#include "app/settings_paths.h"
#include "app/user_rights.h"
#include "platform/file_io.h"
#include "platform/file_write_lock.h"
#include "platform/quotable_text.h"
#include "platform/registry.h"
#include "platform/text_hash.h"
#include "platform/tick.h"
#include "platform/unique_fd.h"
#include "platform/utf.h"
#include "util/directory_tree.h"
#include "util/guid_text.h"
#include "util/scan_int.h"
#include "util/split_path.h"
#include "util/tick_math.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <thread>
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

// "<code>: <the system's text for it>", the text at most 255 characters.
std::string ErrorText(int error)
{
    std::string text = std::strerror(error);
    text.resize(platform::Utf8PrefixForUtf16Units(text, 255));
    return std::to_string(error) + ": " + text;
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

// A save never holds the window for another program's close of the file.
constexpr std::chrono::milliseconds kNoWriterWait{0};

// How long a save waits for another program's save of the same file that is
// not seen to get on: one takes milliseconds, so only a hung or stopped one
// (or one the lock file cannot show) outlasts it. One that gets on is waited
// for longer (FileWriteLock::kLongestWait).
constexpr std::chrono::seconds kSaveLockWait{2};

// How long a save without the lock waits before it looks at the path again.
constexpr std::chrono::milliseconds kLocklessSettleLeast{250};
constexpr std::chrono::milliseconds kLocklessSettleMost{2000};
// How long a save without the lock waits for another program's write to close.
constexpr std::chrono::milliseconds kLocklessWriterWait{1000};

// Whether the file's values can be taken now (read, or missing), without a wait for a writer.
bool ReadableNow(const std::string& path)
{
    std::string body;
    const platform::ReadStatus status =
        platform::ReadWholeFile(path, body, platform::kMaxReadFileSize, platform::kWriteSettleTime, kNoWriterWait);
    return status == platform::ReadStatus::Ok || status == platform::ReadStatus::Missing;
}

} // namespace

CProfileStorage::CProfileStorage() : m_path(GetDefaultDataFilePath(false)) {}

std::string CProfileStorage::GetDefaultDataFilePath(bool allUsers)
{
    return ::GetDefaultDataFilePath(allUsers);
}

int CProfileStorage::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    std::string mapKey = MapKey(section, key);
    const auto it = m_values.find(mapKey);
    if (it == m_values.end()) {
        const int value = ApplicationRegistry().GetInt(section, key, defaultValue);
        m_shownValues[std::move(mapKey)] = std::to_string(value);
        return value;
    }
    if (!m_shownValues.empty())
        m_shownValues.erase(mapKey);
    int value = 0;
    return ScanInt(it->second, value) == ScanIntResult::Converted ? value : defaultValue;
}

std::string CProfileStorage::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const
{
    std::string mapKey = MapKey(section, key);
    const auto it = m_values.find(mapKey);
    if (it == m_values.end()) {
        std::string text = ApplicationRegistry().GetString(section, key, defaultValue);
        m_shownValues[std::move(mapKey)] = text;
        return text;
    }
    if (!m_shownValues.empty())
        m_shownValues.erase(mapKey);
    return it->second;
}

bool CProfileStorage::SetsShownValue(const std::string& mapKey, std::string_view text) const
{
    const auto shown = m_shownValues.find(mapKey);
    return shown != m_shownValues.end() && shown->second == text && m_changedSinceLoad.count(mapKey) == 0;
}

void CProfileStorage::SetInt(std::string_view section, std::string_view key, int value)
{
    const std::string text = std::to_string(value);
    std::string mapKey = MapKey(section, key);
    if (SetsShownValue(mapKey, text)) {
        // What a window showed for a value the store lacked: stored when it is
        // still lacking, and never put over a value a late read brought.
        if (m_values.emplace(mapKey, text).second)
            m_dirty = true;
        return;
    }
    std::string& stored = m_values[mapKey];
    // A fresh entry is empty, and "%d" text never is, so absent counts as changed.
    if (stored != text) {
        m_dirty = true;
        stored = text;
        m_shownValues.erase(mapKey);
        NoteChange(std::move(mapKey));
    }
}

void CProfileStorage::SetString(std::string_view section, std::string_view key, std::string_view text)
{
    const std::string mapKey = MapKey(section, key);
    const auto it = m_values.find(mapKey);
    if (SetsShownValue(mapKey, text)) {
        if (it == m_values.end()) {
            m_dirty = m_dirty || !text.empty();
            if (m_dirty)
                m_values.emplace(mapKey, std::string(text));
        }
        return;
    }
    const bool changed = it != m_values.end() ? it->second != text : !text.empty();
    if (changed)
        m_dirty = true;
    if (m_dirty)
        m_values[mapKey] = std::string(text);
    if (changed) {
        m_shownValues.erase(mapKey);
        NoteChange(mapKey);
    }
}

void CProfileStorage::FillDefault(std::string_view section, std::string_view key, int value)
{
    std::string mapKey = MapKey(section, key);
    const std::string text = std::to_string(value);
    if (m_values.emplace(mapKey, text).second) {
        m_dirty = true;
        m_shownValues[std::move(mapKey)] = text;
    }
}

void CProfileStorage::NoteChange(std::string mapKey)
{
    ++m_changeCount;
    m_changedSinceLoad.insert(mapKey);
    // A key set back to what the file held when it was last read or written is
    // no change: another program's newer value there stays.
    const auto inFile = m_fileValues.find(mapKey);
    const auto now = m_values.find(mapKey);
    if (inFile != m_fileValues.end() && now != m_values.end() && inFile->second == now->second)
        m_changedSinceSave.erase(mapKey);
    else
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
    if (m_heldMessages != nullptr) {
        m_heldMessages->push_back(message);
        return;
    }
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
    return "Access to configuration file \"" + platform::QuotableText(m_path) + "\" denied!\n\n" + ErrorText(error);
}

void CProfileStorage::ReportAccessError(int error) const
{
    ReportError(AccessErrorText(error));
}

void CProfileStorage::KeepUnreadSource(std::string path)
{
    if (std::find(m_unreadSources.begin(), m_unreadSources.end(), path) == m_unreadSources.end())
        m_unreadSources.push_back(std::move(path));
}

void CProfileStorage::KeepPlaceUnknown(std::string settingsIni, PlaceFinder finder)
{
    KeepUnreadSource(settingsIni);
    m_unreadSettingsIni = std::move(settingsIni);
    m_placeFinder = std::move(finder);
}

void CProfileStorage::TakeFoundPlace(const Place& place)
{
    std::erase(m_unreadSources, m_unreadSettingsIni);
    m_unreadSettingsIni.clear();
    m_placeFinder = nullptr;
    SetLocation(place.path, place.mode);
    enciphered = place.enciphered;
    // The data file there was never read: it is read as one the start could
    // not read, and only this session's changes go over what it holds.
    m_fileState = {};
    m_unreadFile = m_path;
}

CProfileStorage::PlaceBefore CProfileStorage::MoveToPlace(const Place& place)
{
    PlaceBefore before;
    before.path = m_path;
    before.mode = mode;
    before.enciphered = enciphered;
    before.values = m_values;
    before.fileValues = m_fileValues;
    before.unreadFile = m_unreadFile;
    before.fileState = m_fileState;
    SetLocation(place.path, place.mode);
    enciphered = place.enciphered;
    if (m_path != before.path) {
        // A file there holds another session's settings: the next save reads
        // it as one the start could not read, and puts only this session's
        // changes over it. Where nothing is (or nothing can be looked at, which
        // the write then says) the store is written whole.
        m_fileState = {};
        struct stat there {};
        if (::lstat(m_path.c_str(), &there) == 0)
            m_unreadFile = m_path;
    }
    return before;
}

void CProfileStorage::ReturnToPlace(const PlaceBefore& before)
{
    m_path = before.path; // with its instance suffix already
    mode = before.mode;
    enciphered = before.enciphered;
    m_values = before.values;
    m_fileValues = before.fileValues;
    m_unreadFile = before.unreadFile;
    m_fileState = before.fileState;
}

bool CProfileStorage::Load(bool showErrors)
{
    m_values.clear();
    m_fileValues.clear();
    m_shownValues.clear();
    m_fileState = {};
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
        struct stat before {};
        const bool known = ::stat(m_path.c_str(), &before) == 0;
        errno = 0;
        platform::ChangedHow changedHow = platform::ChangedHow::KeptChanging;
        const platform::ReadStatus status =
            platform::ReadWholeFile(m_path, body, platform::kMaxReadFileSize, platform::kWriteSettleTime,
                                    platform::kWriterCloseWait, &changedHow);
        if (status == platform::ReadStatus::Ok) {
            ReadSettingsDataFile(body, m_values);
            m_fileValues = m_values;
            m_dirty = false;
            NoteFileState(body, known ? &before : nullptr);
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
            // read again and again, or held open for writing: its settings
            // stay in it, never replaced.
            RefuseUnreadFile(showErrors, status == platform::ReadStatus::TooLarge
                                             ? platform::ReadRefusalMessage(m_path, status)
                                             : "Configuration file \"" + platform::QuotableText(m_path) + "\" " +
                                                   std::string(platform::ChangedText(changedHow)) +
                                                   "; it is not read, and defaults are used in its place.");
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
        if (error == 0) {
            NoteFileState({}, nullptr);
            return true;
        }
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
    if (!m_unreadSources.empty()) {
        // The registry file counts again once it can be read: what the session
        // showed in place of its values goes, so that they are read from it.
        const std::string registry = ApplicationRegistry().FilePath().string();
        const auto source = std::find(m_unreadSources.begin(), m_unreadSources.end(), registry);
        if (source != m_unreadSources.end() && ReadableNow(registry)) {
            m_unreadSources.erase(source);
            for (const auto& [key, text] : m_shownValues)
                if (const auto it = m_values.find(key);
                    it != m_values.end() && it->second == text && m_changedSinceLoad.count(key) == 0)
                    m_values.erase(it);
        }
        // "settings.ini" says at last where the settings live: the store goes there.
        if (m_placeFinder)
            if (const std::optional<Place> place = m_placeFinder())
                TakeFoundPlace(*place);
        if (!m_unreadSources.empty())
            return true;
    }
    if (m_unreadFile.empty() || m_unreadFile != m_path)
        return false;
    if (platform::IsDanglingSymbolicLink(m_path))
        return true;
    std::string body;
    struct stat before {};
    const bool known = ::stat(m_path.c_str(), &before) == 0;
    // A save never waits for a writer's close: a file still held is kept.
    const platform::ReadStatus status =
        platform::ReadWholeFile(m_path, body, platform::kMaxReadFileSize, platform::kWriteSettleTime, kNoWriterWait);
    if (status == platform::ReadStatus::Missing) {
        // Moved away or deleted by the user: nothing is lost by writing anew.
        m_unreadFile.clear();
        return false;
    }
    if (status == platform::ReadStatus::Ok) {
        ReadKeptFileAgain(body);
        NoteFileState(body, known ? &before : nullptr);
        return false;
    }
    return true;
}

void CProfileStorage::ReadKeptFileAgain(const std::string& body)
{
    PutChangesOver(body);
    m_unreadFile.clear();
}

void CProfileStorage::PutChangesOver(const std::string& body)
{
    // Only what the operator changed: a default filled in or a window's field
    // left as it was shown is no change (see SetInt), and the file's value stays.
    SettingsValues read;
    ReadSettingsDataFile(body, read);
    m_fileValues = read;
    for (const std::string& key : m_changedSinceSave)
        if (const auto it = m_values.find(key); it != m_values.end())
            read[key] = it->second;
    m_values = std::move(read);
}

void CProfileStorage::NoteFileState(const std::string& body, const struct stat* before)
{
    struct stat now {};
    if (before == nullptr) {
        if (::stat(m_path.c_str(), &now) != 0) {
            m_fileState = {};
            return;
        }
        before = &now;
    }
    m_fileState.path = m_path;
    m_fileState.device = static_cast<unsigned long long>(before->st_dev);
    m_fileState.inode = static_cast<unsigned long long>(before->st_ino);
    m_fileState.size = static_cast<long long>(before->st_size);
    m_fileState.modified[0] = static_cast<long long>(before->st_mtim.tv_sec);
    m_fileState.modified[1] = static_cast<long long>(before->st_mtim.tv_nsec);
    m_fileState.changed[0] = static_cast<long long>(before->st_ctim.tv_sec);
    m_fileState.changed[1] = static_cast<long long>(before->st_ctim.tv_nsec);
    m_fileState.hash = platform::Fnv1a(body);
    m_fileState.bytes = body.size();
}

bool CProfileStorage::TakeFileChangedSinceRead(bool showErrors)
{
    // A file neither read nor written by this store (none was there) is written whole.
    if (m_fileState.path.empty() || m_fileState.path != m_path)
        return true;
    struct stat now {};
    if (::stat(m_path.c_str(), &now) != 0 || !S_ISREG(now.st_mode))
        return true; // gone: written anew; a folder or a device is refused by the write
    if (m_fileState.device == static_cast<unsigned long long>(now.st_dev) &&
        m_fileState.inode == static_cast<unsigned long long>(now.st_ino) &&
        m_fileState.size == static_cast<long long>(now.st_size) &&
        m_fileState.modified[0] == static_cast<long long>(now.st_mtim.tv_sec) &&
        m_fileState.modified[1] == static_cast<long long>(now.st_mtim.tv_nsec) &&
        m_fileState.changed[0] == static_cast<long long>(now.st_ctim.tv_sec) &&
        m_fileState.changed[1] == static_cast<long long>(now.st_ctim.tv_nsec))
        return true;
    // Another program wrote the file, or it was stopped half-way when it was
    // read (where no lease can be had): it is read again, and only this
    // session's changes go over what it holds now.
    std::string body;
    platform::ChangedHow changedHow = platform::ChangedHow::KeptChanging;
    errno = 0;
    const platform::ReadStatus status = platform::ReadWholeFile(m_path, body, platform::kMaxReadFileSize,
                                                                platform::kWriteSettleTime, m_writerWait, &changedHow);
    if (status == platform::ReadStatus::Missing)
        return true;
    if (status == platform::ReadStatus::Ok) {
        if (body.size() != m_fileState.bytes || platform::Fnv1a(body) != m_fileState.hash)
            PutChangesOver(body);
        NoteFileState(body, &now);
        return true;
    }
    const int error = LastErrorOr(EIO);
    std::string why;
    if (status == platform::ReadStatus::Changed)
        why = std::string(platform::ChangedText(changedHow));
    else if (status == platform::ReadStatus::TooLarge)
        why = "is larger than " + std::to_string(platform::kMaxReadFileSize / 1024 / 1024) + " MiB";
    else
        why = "cannot be read (" + ErrorText(error) + ")";
    m_unreadFile = m_path;
    if (showErrors)
        ReportError("Configuration file \"" + platform::QuotableText(m_path) + "\" changed since it was read and now " +
                    why + "; it is not written, so that nothing it holds is lost." + std::string(kUnreadFileKept));
    m_refusalShown = m_refusalShown || showErrors;
    return false;
}

std::string CProfileStorage::KeptFileRefusal() const
{
    if (m_placeFinder)
        return "The settings are not saved: settings file \"" + platform::QuotableText(m_unreadSettingsIni) +
               "\" still cannot be read, so where they live is not known. The changes of this session last until "
               "the program ends.";
    return NotWrittenText(m_path, m_unreadSources.empty() ? std::string("it could not be read")
                                                          : "\"" + platform::QuotableText(m_unreadSources.front()) +
                                                                "\" could not be read when the program started") +
           std::string(kUnreadFileKept);
}

std::string CProfileStorage::KeptFileQuestion() const
{
    if (m_placeFinder)
        return "Settings file \"" + platform::QuotableText(m_unreadSettingsIni) +
               "\" could not be read when the program started, so where the settings live is not known, this "
               "session works on defaults and its settings are not saved.\n\nRead it again now and save the "
               "changes of this session where it says? The settings kept there stay; only the changes of this "
               "session go over them.\n\nYes: read it again and save; when it still cannot be read, nothing is "
               "saved.\nNo: keep working without saving; the changes last until the program ends.";
    if (!m_unreadSources.empty())
        return "Settings file \"" + platform::QuotableText(m_unreadSources.front()) +
               "\" could not be read when the program started, so this session works on defaults and its "
               "settings are not saved.\n\nReplace configuration file \"" +
               platform::QuotableText(m_path) +
               "\" with the settings of this session? The settings it holds now are then lost.\n\nYes: "
               "replace the file.\nNo: keep working without saving; the changes last until the program ends.";
    return "Configuration file \"" + platform::QuotableText(m_path) +
           "\" could not be read, so it is kept as it is and the settings changed in this session are not saved "
           "into it.\n\nReplace the file with the settings of this session? The settings the file holds now are "
           "then lost.\n\nYes: replace the file.\nNo: keep working without saving; the changes last until the "
           "program ends.";
}

void CProfileStorage::ReplaceKeptFile()
{
    // A place chosen from defaults is never written: only reading "settings.ini" tells it.
    m_unreadSources.clear();
    if (m_placeFinder)
        m_unreadSources.push_back(m_unreadSettingsIni);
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
            ReportError(KeptFileRefusal());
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

    // A message of a save that holds the lock waits until it lets go: a box
    // the operator leaves up would hold every other writer of the file.
    std::vector<std::string> heldMessages;
    m_heldMessages = &heldMessages;
    const bool written = LockAndWrite(showErrors);
    m_heldMessages = nullptr;
    for (const std::string& message : heldMessages)
        ReportError(message);
    return written;
}

bool CProfileStorage::LockAndWrite(bool showErrors)
{
    // Another program's save of the file comes before or after this one, never
    // between its look at the file and the replacement: both take the lock.
    std::optional<platform::FileWriteLock> lock;
    lock.emplace(m_path, kSaveLockWait, m_lockCalls);
    if (lock->GetState() == platform::FileWriteLock::State::Unsupported && lock->Error() == ENOENT) {
        lock.reset();
        CreateDirectoryTree(FolderOf(m_path));
        lock.emplace(m_path, kSaveLockWait, m_lockCalls);
    }
    if (lock->GetState() == platform::FileWriteLock::State::Busy) {
        // A save that hangs (or a program stopped in one): this one waits no
        // longer, and its changes stay for the next save.
        // The bound it gave up at: the time waited also holds the machine's delays.
        const std::string longest = std::to_string(platform::FileWriteLock::kLongestWait.count());
        const std::string still = std::to_string(kSaveLockWait.count());
        if (showErrors)
            ReportError(NotWrittenText(
                m_path,
                (lock->HolderGotOn()
                     ? "another program has been saving it for " + longest + " seconds, longer than a save waits"
                     : "another program has held it for " + still +
                           " seconds without being seen to get on (it may be stopped or hung, or run on "
                           "another computer)") +
                    "; the settings changed in this session are saved with the next save"));
        return false;
    }
    // Where no lock can be had (a file system without locks, no right to the
    // lock file), the save goes on, says once that saves may cross, and looks
    // afterwards, twice, whether another program's file took its place.
    const bool lockless = lock->GetState() == platform::FileWriteLock::State::Unsupported;
    // Nor does the lock keep out another program's write while this save
    // reads: a file just written by one is waited for a little.
    m_writerWait = lockless ? kLocklessWriterWait : kNoWriterWait;
    if (lockless && showErrors && !m_locklessSaid) {
        m_locklessSaid = true;
        ReportError("Configuration file \"" + platform::QuotableText(m_path) + "\" is saved without a lock (" +
                    ErrorText(lock->Error()) +
                    "), so a save of another program at the same moment may cross this program's saves. A setting "
                    "lost that way is said when it is found, and saved again with the next save.");
    }

    const auto began = std::chrono::steady_clock::now();
    if (!TakeFileChangedSinceRead(showErrors))
        return false;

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
    WillReplaceFile();
    errno = 0;
    struct stat state {};
    bool written = platform::WriteFileAtomically(m_path, body, &state);
    if (!written) {
        // The folder may be missing: create the chain and try once more.
        CreateDirectoryTree(FolderOf(m_path));
        errno = 0;
        written = platform::WriteFileAtomically(m_path, body, &state);
    }
    if (written) {
        WillCheckReplacement();
        // The state of the file this save wrote, not of whatever is at the
        // path now: a file another program put there is read by the next save.
        NoteFileState(body, state.st_ino != 0 ? &state : nullptr);
        m_fileValues = m_values;
        // Without the lock (or where a program of the previous version saves
        // without one), a program that read the file before this save
        // replaced it may put its own file there a little later: the path is
        // looked at again after about twice as long as this save took from
        // its look at the file to the replacement.
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        const auto settle = lockless || !lock->ExcludesPreviousVersion()
                                ? std::clamp(2 * took, kLocklessSettleLeast, kLocklessSettleMost)
                                : std::chrono::milliseconds(0);
        return ChangesSurviveReplacement(showErrors, settle);
    }
    if (showErrors)
        ReportAccessError(LastErrorOr(EIO));
    return false;
}

std::vector<std::string> CProfileStorage::ChangesMissingAtPath() const
{
    struct stat now {};
    if (::stat(m_path.c_str(), &now) != 0 || (static_cast<unsigned long long>(now.st_dev) == m_fileState.device &&
                                              static_cast<unsigned long long>(now.st_ino) == m_fileState.inode))
        return {};
    std::string body;
    const platform::ReadStatus status =
        platform::ReadWholeFile(m_path, body, platform::kMaxReadFileSize, platform::kWriteSettleTime, m_writerWait);
    SettingsValues there;
    if (status == platform::ReadStatus::Ok)
        ReadSettingsDataFile(body, there);
    std::vector<std::string> missing;
    for (const std::string& key : m_changedSinceSave) {
        const auto mine = m_values.find(key);
        const auto theirs = there.find(key);
        if (mine != m_values.end() && (theirs == there.end() || theirs->second != mine->second))
            missing.push_back(key);
    }
    return missing;
}

bool CProfileStorage::ChangesSurviveReplacement(bool showErrors, std::chrono::milliseconds settle)
{
    std::vector<std::string> missing = ChangesMissingAtPath();
    if (missing.empty() && settle.count() > 0) {
        std::this_thread::sleep_for(settle);
        WillCheckReplacement();
        missing = ChangesMissingAtPath();
    }
    if (missing.empty())
        return true;
    if (showErrors) {
        constexpr std::size_t kNamed = 5;
        std::string keys;
        for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i)
            keys += (i == 0 ? "" : ", ") + platform::QuotableText(missing[i]);
        if (missing.size() > kNamed)
            keys += " and " + std::to_string(missing.size() - kNamed) + " more";
        ReportError(NotWrittenText(m_path, "another program replaced it while it was saved, without settings "
                                           "changed in this session (" +
                                               keys + "); they are saved with the next save"));
    }
    return false;
}

bool CProfileStorage::IsAdministrator() const
{
    return m_isAdministrator ? m_isAdministrator() : IsUserAdministrator();
}
