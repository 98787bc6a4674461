#pragma once
// The program's settings store: every setting as a text under "Section\Key",
// kept in the settings data file (settings_data_file.h); keys the file lacks are
// read from the registry stand-in. It also holds the command-line options.
// Saved only when a caller asks, never at exit. UI thread only.
#include "app/command_line_options.h"
#include "app/error_report.h"
#include "app/settings_data_file.h"
#include "platform/file_write_lock.h"
#include "util/profile_strings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Guid;
struct stat;

class CProfileStorage : public IProfileStrings {
public:
    // Per-user default data file, enciphered lines, mode 0, instance 0.
    CProfileStorage();
    virtual ~CProfileStorage() = default;
    CProfileStorage(const CProfileStorage&) = delete;
    CProfileStorage& operator=(const CProfileStorage&) = delete;

    // Settings location mode: 0 the user's own data file, 1 one file for all
    // users, 2 the file named in "settings.ini".
    int mode = 0;
    // Instance number from the command line ("/i:<n>"); 2 and more give the
    // data file a suffix.
    int instance = 0;
    // Write lines enciphered.
    bool enciphered = true;

    // Values. The map's text when it holds the key; otherwise the registry's.
    // A text that does not start with a number that fits an int reads as the default.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const override;
    // Dirty when the key is absent or its text differs; the text is always stored.
    // A value the store does not hold that is set to what GetInt last gave for
    // it (the default or the registry's value: what a window showed) is stored
    // but is no change of the session; nor is it put over the data file's value
    // when the file was read only later (see KeepsUnreadFile): a window's OK
    // writes back every field, also those the operator left alone. A key set
    // back to the text the data file held when it was last read or written is
    // no change either: a save leaves another program's newer value there.
    void SetInt(std::string_view section, std::string_view key, int value);
    // Dirty when the key holds a different text, or is absent and the text is not
    // empty; the text is stored only while the store is dirty. A value the store
    // does not hold set to what GetString last gave for it is no change, as for
    // SetInt.
    void SetString(std::string_view section, std::string_view key, std::string_view text) override;
    // A default the program fills in for a value the store lacks (it decides
    // nothing the operator chose): stored, and written by the next save that
    // writes the whole store, but no change of the session: it is never put
    // over a data file read later, and never makes a save ask.
    void FillDefault(std::string_view section, std::string_view key, int value);
    bool GetGuid(std::string_view section, std::string_view key, Guid& guid) const;
    void SetGuid(std::string_view section, std::string_view key, const Guid& guid);

    // Command-line options (see command_line_options.h); names are case-insensitive.
    std::size_t ParseCommandLine(std::string_view commandLine);
    bool HasOption(std::string_view name) const;
    std::string GetOptionString(std::string_view name, std::string_view defaultValue) const;
    void SetOption(std::string_view name, std::string_view value);
    void RemoveOption(std::string_view name);
    // Reads "/i:<n>" into instance and returns it.
    int ReadInstanceNumber(std::string_view commandLine);

    // Sets the mode and the data file; below mode 2 an instance of 2 or more adds
    // "_<instance>" to the file name before its extension.
    void SetLocation(std::string_view path, int mode);
    const std::string& GetPath() const { return m_path; }

    // The start could not read a file the settings come from besides the data
    // file: "settings.ini", which says where the data file is (the place is then
    // not known, and nothing is loaded), or the registry file the store falls
    // back to for every value the data file lacks. Until the operator chooses to
    // replace the data file (ReplaceKeptFile), a save is refused as for a kept
    // data file and the windows ask; the registry file stops counting once it
    // can be read. Load does not forget it.
    void KeepUnreadSource(std::string path);

    // Where the settings live, as "settings.ini" says.
    struct Place {
        std::string path;
        int mode = 1;
        bool enciphered = true;
    };
    // Reads "settings.ini" again without waiting for a writer; nothing while
    // it still cannot be read.
    using PlaceFinder = std::function<std::optional<Place>()>;
    // The start could not read "settings.ini" (settingsIni), so where the
    // settings live is not known: it is kept as a source the start could not
    // read (KeepUnreadSource), and the store's place is a guess that is never
    // written. Before each save the finder is asked again; once it answers,
    // the store moves to that place and takes the data file there as one the
    // start could not read: its values, with only this session's changes over
    // them. Choosing to replace the kept files (ReplaceKeptFile) does not
    // make the place known.
    void KeepPlaceUnknown(std::string settingsIni, PlaceFinder finder);
    // Whether where the settings live is still not known (without asking again).
    bool PlaceUnknown() const { return static_cast<bool>(m_placeFinder); }
    // The "settings.ini" the start could not read (while the place is not known).
    const std::string& UnreadSettingsIni() const { return m_unreadSettingsIni; }

    // The store's place and what a move changes of it, to go back to when
    // nothing could be written at the new place.
    class PlaceBefore;
    // Moves the store to a place the operator chose. A data file already
    // there holds settings of its own: it is read by the next save, and only
    // this session's unsaved changes go over what it holds, as over a file the
    // start could not read (a file that cannot be read is kept, and a window's
    // save asks). Returns the place left, for ReturnToPlace.
    PlaceBefore MoveToPlace(const Place& place);
    // Back to the place left (values, and the data file as last read there).
    void ReturnToPlace(const PlaceBefore& before);

    // Empties the map and reads the data file. A missing file is created empty
    // (with its folders); a file that exists but cannot be read (too large, no
    // permission, written by another program all the while it was read again)
    // is left alone. False, with a message when showErrors is set, when neither
    // works.
    virtual bool Load(bool showErrors);
    // Writes the data file crash-safely: the old file stays intact unless the
    // whole new content reached the disk. Refused in mode 1 after a change unless
    // the user is an administrator. Refused, too, while the file the last Load
    // could not read is kept (see KeepsUnreadFile); a kept file is reported once,
    // the windows ask their own question through a SettingsSaver.
    // The look at the file, the merge of another program's changes and the
    // replacement happen under the lock every save and INI write of the file
    // takes (FileWriteLock); a save another one holds up (stopped or hung, or
    // getting on for longer than the lock's longest wait) is refused and said.
    // No message is shown while the lock is held. Where no lock can be had it
    // writes without one, says so once, and is refused and said (naming the
    // settings) when another program's file without this session's changes
    // took the place of the one it wrote, right after the write or a little
    // later. A refused save keeps its changes for the next one.
    // Does not clear the dirty state.
    virtual bool Save(bool showErrors);
    // A save the operator asked for in a window: its refusal is said even when
    // the store has said it before (Save says a kept or unwritable file once).
    bool SaveOnRequest();

    // True while the data file the last Load could not read is kept as it is,
    // so that a save would replace settings nobody has seen. Looks at the file
    // anew: one moved away or deleted is no longer kept; one that can be read
    // again is read, this session's changes are put over what it holds, and it
    // is no longer kept. A dangling symbolic link in its place stays kept: its
    // target may come back, and a save would create the target.
    bool KeepsUnreadFile();
    // True while the file the last Load could not read (or a source of
    // KeepUnreadSource) is kept, without looking at the file again (no read of
    // it, no merge).
    bool KeptUnreadSinceLoad() const
    {
        return !m_unreadSources.empty() || (!m_unreadFile.empty() && m_unreadFile == m_path);
    }
    // The question to the operator when a save meets the kept file.
    std::string KeptFileQuestion() const;
    // The operator chose to replace the kept file with this session's settings:
    // the next save writes it (still crash-safely).
    void ReplaceKeptFile();
    // The operator chose to keep working without saving: counted as a refused
    // save, so that the exit names what was not saved.
    // The changes made so far count as declined: HasUndeclinedChanges is false
    // until the next change.
    void KeepUnsaved()
    {
        m_saveRefused = true;
        m_declinedChanges = m_changeCount;
    }
    // Whether this session changed a setting that no save has written.
    bool HasUnsavedChanges() const { return !m_changedSinceSave.empty(); }
    // Whether it did so since the operator last chose to keep working without saving.
    bool HasUndeclinedChanges() const { return HasUnsavedChanges() && m_changeCount != m_declinedChanges; }
    // The sections of this session's changes that no save has written since a
    // save was refused (empty when every change is saved or nothing failed).
    std::vector<std::string> UnsavedSections() const;

    bool IsDirty() const { return m_dirty; }
    const SettingsValues& Values() const { return m_values; }
    // Every value and the dirty state at one moment, so that a group of changes
    // that could not all be saved can be taken back as a whole.
    struct Snapshot {
        SettingsValues values;
        bool dirty = false;
        std::set<std::string> changedSinceLoad;
        std::set<std::string> changedSinceSave;
    };
    Snapshot TakeSnapshot() const { return {m_values, m_dirty, m_changedSinceLoad, m_changedSinceSave}; }
    void RestoreSnapshot(Snapshot snapshot)
    {
        m_values = std::move(snapshot.values);
        m_dirty = snapshot.dirty;
        m_changedSinceLoad = std::move(snapshot.changedSinceLoad);
        m_changedSinceSave = std::move(snapshot.changedSinceSave);
    }

    static std::string GetDefaultDataFilePath(bool allUsers);

    // Where the store's messages go; an empty function restores stderr. Code that
    // works on the store (the links' settings) reports through it as well.
    void SetErrorReporter(SettingsErrorReporter reporter);
    void ReportError(const std::string& message) const;

    // Who decides whether the user may change the all-users file; an empty
    // function restores IsUserAdministrator.
    using AdministratorCheck = std::function<bool()>;
    void SetAdministratorCheck(AdministratorCheck check);

    // The lock calls of the saves (the system's unless a test stands for a
    // file system that refuses them).
    void SetFileLockCalls(const platform::FileLockCalls& calls) { m_lockCalls = calls; }
    // That check's answer now.
    bool IsAdministrator() const;

    // The shortest time between two messages about missing administrator rights.
    static constexpr std::uint32_t kRightsMessageInterval = 5000;

protected:
    // Called by a save that has merged another program's changes and is about
    // to replace the file, while it holds the lock all saves of the file take:
    // a test holds a save there, where nothing from outside can time it.
    virtual void WillReplaceFile() {}
    // Called by a save right after it replaced the file, and by one without
    // the lock again before it looks at the path a little later: a test puts
    // another program's file in its place there.
    virtual void WillCheckReplacement() {}

private:
    std::string AccessErrorText(int error) const;
    void ReportAccessError(int error) const;
    // Remembers that the data file is there but was not read, and says so.
    void RefuseUnreadFile(bool showErrors, const std::string& message);
    // Moves the store to the place "settings.ini" names at last (see KeepPlaceUnknown).
    void TakeFoundPlace(const Place& place);
    // Why a save is refused while a file the settings come from is kept.
    std::string KeptFileRefusal() const;
    // Reads the kept file that became readable, with this session's changes over it.
    void ReadKeptFileAgain(const std::string& body);
    // Takes the file's values with this session's unsaved changes over them.
    void PutChangesOver(const std::string& body);
    void NoteChange(std::string mapKey);
    // Whether the value the store lacks is set to what a read last gave for it.
    bool SetsShownValue(const std::string& mapKey, std::string_view text) const;
    bool WriteDataFile(bool showErrors);
    // The part of a save under the lock; its messages wait for the lock to go.
    bool LockAndWrite(bool showErrors);
    // After a write: when another program put its own file at the path since
    // (one that saves without the lock), whether it holds this session's
    // changes; looked at again after `settle` when that is not zero. False,
    // and said with the settings it lacks, when it does not or cannot be read.
    bool ChangesSurviveReplacement(bool showErrors, std::chrono::milliseconds settle);
    // This session's changed settings the file at the path lacks; none while
    // it is the file this store last wrote.
    std::vector<std::string> ChangesMissingAtPath() const;
    // Remembers the data file's state and bytes as read or written.
    void NoteFileState(const std::string& body, const struct stat* before);
    // Before a save: a data file that changed since it was read or written is
    // read again and this session's changes are put over it. False, with the
    // file kept as one the load could not read, when it cannot be read now.
    bool TakeFileChangedSinceRead(bool showErrors);

    SettingsErrorReporter m_reporter;
    // Set while a save holds the lock: messages wait there.
    std::vector<std::string>* m_heldMessages = nullptr;
    platform::FileLockCalls m_lockCalls = platform::SystemFileLockCalls();
    bool m_locklessSaid = false; // a save without a lock was said
    // How long a save's reads wait for another program's write to close.
    std::chrono::milliseconds m_writerWait{0};
    AdministratorCheck m_isAdministrator;
    std::string m_path;
    SettingsValues m_values;
    CommandLineOptions m_options;
    bool m_dirty = false;
    bool m_rightsMessageShown = false;
    bool m_refusalShown = false;              // a file that is not written was reported
    std::string m_unreadFile;                 // the data file that is there but that the last Load could not read
    std::vector<std::string> m_unreadSources; // see KeepUnreadSource
    std::string m_unreadSettingsIni;          // see KeepPlaceUnknown
    PlaceFinder m_placeFinder;                // set while the place is not known
    // The text each read of a value the store lacked gave (default or registry value).
    mutable std::map<std::string, std::string> m_shownValues;
    // The data file as it was last read or written.
    struct FileState {
        std::string path;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = -1;
        long long modified[2] = {0, 0};
        long long changed[2] = {0, 0};
        std::uint64_t hash = 0;
        std::size_t bytes = 0;
    };
    FileState m_fileState;

public:
    class PlaceBefore {
        friend class CProfileStorage;
        std::string path;
        int mode = 0;
        bool enciphered = true;
        SettingsValues values;
        SettingsValues fileValues;
        std::string unreadFile;
        FileState fileState;
    };

private:
    // The values the data file held when it was last read or written: a key
    // set back to its value there is no change of the session.
    SettingsValues m_fileValues;
    unsigned m_changeCount = 0;     // changes made in this session
    unsigned m_declinedChanges = 0; // m_changeCount when the operator last declined to save
    // The keys this session changed: since the last Load (put over a kept file
    // that is read again), and since the last save that wrote the file.
    std::set<std::string> m_changedSinceLoad;
    std::set<std::string> m_changedSinceSave;
    bool m_saveRefused = false; // a save was refused since the last one that wrote the file
    std::uint32_t m_lastErrorTick = 0;
};
