#pragma once
// The writes a back end keeps on disk until its database has taken them:
// call-history records handed over while the server or the file is away (or
// before it answered), in the order they came. Each entry carries a key made
// on this PC, which the server back end sends with the write, so that an
// entry sent again (its answer was lost, or the program ended before it
// struck the entry off) is stored there once; the file back end strikes an
// entry off as soon as the file has it.
//
// A new entry is appended to the file and synced (one entry's bytes, however
// long the list); entries struck off are written by rewriting the file whole
// through platform::WriteFileAtomically (a temporary file, fsync, rename), so
// a kill leaves the old list or the new one. An append a kill cut short
// leaves a last entry cut short: the reader keeps the entries before it (the
// cut one was never reported as kept). Its form:
//   "QX4 waiting writes 1\n", then per entry "<key> <length>\n<bytes>\n",
// the key 32 lower-case hex digits, the length in decimal. Entries the
// database refuses for their content go to "<list>.refused", of the same form.
//
// Several running programs of one user may serve the same database index:
// each keeps a list of its own, which it holds locked while it runs (Claim).
// The lock is on a lock file beside the list ("<list>.lock", never removed),
// not on the list itself, whose every rewrite is a new file. A program that
// starts takes over the lists of programs that no longer run.
#include "platform/locks.h"
#include "platform/unique_fd.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct JournalEntry {
    std::string key;
    std::string text;
    bool operator==(const JournalEntry&) const = default;
};

// What a journal file holds: the entries read, and a reason when some of the
// file could not be read (the entries before the fault are kept).
struct JournalReading {
    std::vector<JournalEntry> entries;
    std::string problem;
};

namespace write_journal {
inline constexpr std::size_t kMaxEntries = 20000;
inline constexpr std::size_t kMaxEntryBytes = 64 * 1024;
inline constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
inline constexpr std::string_view kHeader = "QX4 waiting writes 1\n";
// Lists one database index can have: as many programs as may run at once.
inline constexpr int kMaxSlots = 32;
// The list of slot 1..kMaxSlots of a stem: "<stem>.waiting", "<stem>-2.waiting", ...
std::filesystem::path SlotPath(const std::filesystem::path& folder, const std::string& stem, int slot);
} // namespace write_journal

JournalReading ParseWriteJournal(std::string_view bytes);
template <class Entries>
std::string FormatWriteJournal(const Entries& entries)
{
    std::string text(write_journal::kHeader);
    for (const JournalEntry& entry : entries)
        text += entry.key + " " + std::to_string(entry.text.size()) + "\n" + entry.text + "\n";
    return text;
}
// "1 call waits", "3 calls wait": the panel's count of a waiting list.
std::string WaitingCallsText(std::size_t waiting);
// A fresh key: 32 hex digits from the system's random source.
std::string MakeWriteKey();
// The key's form: 32 lower-case hex digits.
bool IsWriteKey(std::string_view key);

class WriteJournal {
public:
    // A list nobody else is kept from: for a tool or a test that reads one.
    // target is what its writes wait for, as the messages name it: "the
    // caller database server", "the caller database file".
    WriteJournal(std::filesystem::path path, std::string target) : m_path(std::move(path)), m_target(std::move(target))
    {
    }

    // The list of a running program: the first slot of the stem in the folder
    // whose lock no running program holds, locked while this object lives.
    // When a lock cannot be taken for another reason than a holder (a file
    // system without locks), the first slot is used unlocked and takes over no
    // other list; problem says so. When every slot is held, the list has no
    // file: entries wait in memory only (Add says false).
    static std::unique_ptr<WriteJournal> Claim(const std::filesystem::path& folder, const std::string& stem,
                                               const std::string& target, std::string& problem);

    const std::filesystem::path& Path() const { return m_path; }
    // True while this object holds its list's lock.
    bool IsLocked() const { return m_lockFd.IsOpen(); }
    // Reads the entries an earlier run left; they are kept as waiting. A file
    // that is damaged is kept beside as "<name>.unreadable" (never
    // overwritten) and the reason goes to problem. One that cannot be read at
    // all (its permissions, an I/O error) is no damage: it is kept beside as
    // "<name>.unread", said, and read again by the next Load, whose entries
    // then follow the list's own. A claimed list then takes
    // over, slot by slot, the lists of the stem no running program holds:
    // their entries follow its own, each list in its order, and their files
    // go once this list with their entries is written (a kill in between
    // leaves an entry on two lists; the server stores a key once).
    std::vector<JournalEntry> Load(std::string& problem);
    // Adds the entry at the end and appends it to the file; false (the entry then
    // waits in memory only) when the file could not be written or the journal
    // is full.
    bool Add(const JournalEntry& entry);
    // Strikes the entry off (its database has it). The file is written anew
    // after a batch of them, or when none is left, or now when asked (a
    // database that stores a key once bears an entry sent again after a
    // kill; one that does not asks for now).
    void Done(const std::string& key, bool writeNow = false);
    // For an entry the server refuses for its content (it would refuse it
    // again): appends it, in the list's form, to the file of refused entries
    // beside the list, kept for a person, then strikes it off (also one that
    // waited in memory only). False, the entry staying on the list, when that
    // file could not be written (or read: it is never replaced by one that
    // lacks what it held).
    bool SetAside(const JournalEntry& entry);
    // "<list>.refused"; empty for a list without a file.
    std::filesystem::path RefusedPath() const;
    std::size_t Count() const;

private:
    bool WriteLocked();
    // Appends the entries of the slots other than this list's whose locks are
    // free (m_lock held); the reasons of lists not read whole go to problem.
    void TakeOverLeftovers(std::string& problem);
    // Appends the entries of the lists set aside beside the list because they
    // could not be read at all ("<list>.unread..."), once they can be, and
    // removes those files (m_lock held).
    void TakeOverUnread(const std::filesystem::path& list, std::string& problem);
    // Appends the entry to the file (fdatasync); false when it could not, the
    // file then being as before.
    bool AppendLocked(const JournalEntry& entry);
    // How the messages name a list of this target: "The list of writes waiting for <target> "<list>"".
    std::string ListName(const std::filesystem::path& list) const;

    std::filesystem::path m_path;
    std::string m_target;
    // Claimed lists: where the other slots are, and this list's own.
    std::filesystem::path m_folder;
    std::string m_stem;
    int m_slot = 0;
    platform::UniqueFd m_lockFd;
    mutable platform::Mutex m_lock;
    std::deque<JournalEntry> m_entries;
};
