#pragma once
// The writes the server back end keeps on disk until the server has taken
// them: call-history records handed over while the server is away (or before
// it answered), in the order they came. Each entry carries a key made on this
// PC, which goes to the server with the write, so that an entry sent again
// (its answer was lost, or the program ended before it struck the entry off)
// is stored there once.
//
// The file is rewritten whole through platform::WriteFileAtomically (a
// temporary file, fsync, rename) on every change, so a kill leaves the old
// list or the new one, never half of one. Its form:
//   "QX4 waiting writes 1\n", then per entry "<key> <length>\n<bytes>\n",
// the key 32 lower-case hex digits, the length in decimal.
#include "platform/locks.h"

#include <cstddef>
#include <deque>
#include <filesystem>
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
// A fresh key: 32 hex digits from the system's random source.
std::string MakeWriteKey();
// The key's form: 32 lower-case hex digits.
bool IsWriteKey(std::string_view key);

class WriteJournal {
public:
    explicit WriteJournal(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& Path() const { return m_path; }
    // Reads the entries an earlier run left; they are kept as waiting. A file
    // that cannot be read whole is kept beside as "<name>.unreadable" (never
    // overwritten) and the reason goes to problem.
    std::vector<JournalEntry> Load(std::string& problem);
    // Adds the entry at the end and writes the file; false (the entry then
    // waits in memory only) when the file could not be written or the journal
    // is full.
    bool Add(const JournalEntry& entry);
    // Strikes the entry off (the server has it) and writes the file.
    void Done(const std::string& key);
    std::size_t Count() const;

private:
    bool WriteLocked();

    std::filesystem::path m_path;
    mutable platform::Mutex m_lock;
    std::deque<JournalEntry> m_entries;
};
