#include "callerdb/write_journal.h"

#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/quotable_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Entries struck off are written out after this many more, or when none is
// left: the server keeps each key, so an entry written again after a kill
// in between is stored once all the same.
constexpr std::size_t kDoneBatch = 64;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Failed: this lock file cannot be opened; Unlockable: the file system takes no locks.
enum class LockResult { Taken, Held, Failed, Unlockable };

// Takes the lock of a list without waiting: an exclusive flock on the lock
// file beside it, which goes with the descriptor (also when the process dies).
// Close-on-exec, so that no child process keeps it alive.
LockResult LockList(const std::filesystem::path& list, platform::UniqueFd& fd, std::string& why)
{
    std::filesystem::path lockPath = list;
    lockPath += ".lock";
    platform::UniqueFd opened(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!opened.IsOpen() || ::flock(opened.Get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (opened.IsOpen() && error == EWOULDBLOCK)
            return LockResult::Held;
        why = "the lock file \"" + platform::QuotableText(lockPath.string()) + "\" cannot be " +
              (opened.IsOpen() ? "locked" : "opened") + " (" + std::strerror(error) + ")";
        return opened.IsOpen() ? LockResult::Unlockable : LockResult::Failed;
    }
    fd = std::move(opened);
    return LockResult::Taken;
}

void AddProblem(std::string& problems, const std::string& problem)
{
    if (problem.empty())
        return;
    if (!problems.empty())
        problems += "\n";
    problems += problem;
}

} // namespace

std::filesystem::path write_journal::SlotPath(const std::filesystem::path& folder, const std::string& stem, int slot)
{
    return folder / (slot <= 1 ? stem + ".waiting" : stem + "-" + std::to_string(slot) + ".waiting");
}

std::string WriteJournal::ListName(const std::filesystem::path& list) const
{
    return "The list of writes waiting for " + m_target + " \"" + platform::QuotableText(list.string()) + "\"";
}

std::unique_ptr<WriteJournal> WriteJournal::Claim(const std::filesystem::path& folder, const std::string& stem,
                                                  const std::string& target, std::string& problem)
{
    problem.clear();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    auto journal = std::make_unique<WriteJournal>(std::filesystem::path(), target);
    journal->m_folder = folder;
    journal->m_stem = stem;
    bool held = false;
    std::string firstWhy;
    for (int slot = 1; slot <= write_journal::kMaxSlots; ++slot) {
        const std::filesystem::path path = write_journal::SlotPath(folder, stem, slot);
        std::string why;
        const LockResult result = LockList(path, journal->m_lockFd, why);
        if (result == LockResult::Taken) {
            journal->m_path = path;
            journal->m_slot = slot;
            return journal;
        }
        held = held || result == LockResult::Held;
        if (firstWhy.empty())
            firstWhy = why;
        // A slot whose lock file is broken is passed over, said (its list, if
        // any, is left to a person); a file system without locks ends the search.
        if (result == LockResult::Failed)
            AddProblem(problem, platform::Format("%s is not used: %s.", journal->ListName(path), why));
        if (!held && result == LockResult::Unlockable)
            break;
    }
    if (!held) {
        // As a single program would: its list, but no other is taken over.
        journal->m_path = write_journal::SlotPath(folder, stem, 1);
        problem = journal->ListName(journal->m_path) + " is used without its lock: " + firstWhy +
                  ". A second program of this user on the same database could overwrite its entries.";
        return journal;
    }
    AddProblem(problem, platform::Format("No list of writes waiting for %s in \"%s\" is free (%d at most, each "
                                         "held by a running program): call-history records wait in memory only.",
                                         target, platform::QuotableText(folder.string()), write_journal::kMaxSlots));
    return journal;
}

bool IsWriteKey(std::string_view key)
{
    return key.size() == 32 && std::all_of(key.begin(), key.end(), IsHexDigit);
}

std::string WaitingCallsText(std::size_t waiting)
{
    return waiting == 1 ? std::string("1 call waits") : platform::Format("%d calls wait", waiting);
}

std::string MakeWriteKey()
{
    static platform::Mutex lock;
    static std::mt19937_64 random;
    // Seeded in each process anew: a forked copy would make the keys of its parent.
    static pid_t seededIn = 0;
    constexpr char kDigits[] = "0123456789abcdef";
    std::string key;
    platform::MutexLock held(lock);
    if (seededIn != ::getpid()) {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        random.seed(seed);
        seededIn = ::getpid();
    }
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = random();
        for (int i = 0; i < 16; ++i, bits >>= 4U)
            key.push_back(kDigits[bits & 0xFU]);
    }
    return key;
}

JournalReading ParseWriteJournal(std::string_view bytes)
{
    JournalReading reading;
    if (bytes.empty())
        return reading;
    if (!bytes.starts_with(write_journal::kHeader)) {
        reading.problem = "it does not start as a list of waiting writes";
        return reading;
    }
    std::size_t at = write_journal::kHeader.size();
    while (at < bytes.size()) {
        if (reading.entries.size() >= write_journal::kMaxEntries) {
            reading.problem = "it holds more entries than the program keeps";
            return reading;
        }
        const std::size_t lineEnd = bytes.find('\n', at);
        const std::string_view line =
            bytes.substr(at, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - at);
        const std::size_t blank = line.find(' ');
        const std::string_view key = line.substr(0, blank);
        const std::string_view length = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        std::size_t size = 0;
        const bool digitsOnly = !length.empty() && length.size() <= 6 &&
                                std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digitsOnly)
            for (const char c : length)
                size = size * 10 + static_cast<std::size_t>(c - '0');
        if (lineEnd == std::string_view::npos || !IsWriteKey(key) || !digitsOnly ||
            size > write_journal::kMaxEntryBytes) {
            reading.problem = "an entry's heading is damaged";
            return reading;
        }
        const std::size_t textStart = lineEnd + 1;
        if (bytes.size() - textStart < size + 1 || bytes[textStart + size] != '\n') {
            reading.problem = "its last entry is cut short";
            return reading;
        }
        reading.entries.push_back({std::string(key), std::string(bytes.substr(textStart, size))});
        at = textStart + size + 1;
    }
    return reading;
}

namespace {

// A free name beside the list with the ending: "<list><ending>", else "<list><ending>-1" and on.
std::filesystem::path FreeNameBeside(const std::filesystem::path& list, const std::string& ending)
{
    std::filesystem::path aside = list;
    aside += ending;
    std::error_code error;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, error)) && n < 100; ++n) {
        aside = list;
        aside += ending + "-" + std::to_string(n);
    }
    return aside;
}

// The lists set aside because they could not be read at all (not for damage):
// "<list>.unread" and "<list>.unread-1" on, those there are.
std::vector<std::filesystem::path> UnreadBeside(const std::filesystem::path& list)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (int n = 0; n < 100; ++n) {
        std::filesystem::path aside = list;
        aside += n == 0 ? std::string(".unread") : ".unread-" + std::to_string(n);
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error)))
            found.push_back(std::move(aside));
    }
    return found;
}

} // namespace

std::vector<JournalEntry> WriteJournal::Load(std::string& problem)
{
    problem.clear();
    if (m_path.empty())
        return {};
    std::string bytes;
    const platform::ReadStatus status = platform::ReadWholeFile(m_path, bytes, write_journal::kMaxFileBytes);
    JournalReading reading;
    if (status == platform::ReadStatus::Ok)
        reading = ParseWriteJournal(bytes);
    else if (status != platform::ReadStatus::Missing)
        reading.problem = "it cannot be read (" + std::string(platform::ReadStatusName(status)) + ")";
    // A file that could not be read at all (its permissions, an I/O error, a
    // writer meanwhile) is not damaged: it is set aside as "<list>.unread"
    // and read again at the next start. A damaged one is kept for a person.
    const bool passing = status == platform::ReadStatus::Failed || status == platform::ReadStatus::Changed;
    if (!reading.problem.empty()) {
        const std::filesystem::path aside = FreeNameBeside(m_path, passing ? ".unread" : ".unreadable");
        std::error_code error;
        std::filesystem::rename(m_path, aside, error);
        problem = ListName(m_path) + " was not read whole: " + reading.problem + "; it is kept as \"" + aside.string() +
                  "\"" + (passing ? ", and read again at the next start." : ".");
    }
    platform::MutexLock lock(m_lock);
    m_entries.assign(reading.entries.begin(), reading.entries.end());
    if (!reading.problem.empty())
        WriteLocked();
    if (reading.problem.empty() || !passing)
        TakeOverUnread(m_path, problem);
    if (IsLocked())
        TakeOverLeftovers(problem);
    return {m_entries.begin(), m_entries.end()};
}

void WriteJournal::TakeOverUnread(const std::filesystem::path& list, std::string& problem)
{
    std::set<std::string> keys;
    for (const JournalEntry& entry : m_entries)
        keys.insert(entry.key);
    for (const std::filesystem::path& unread : UnreadBeside(list)) {
        std::string bytes;
        const platform::ReadStatus status = platform::ReadWholeFile(unread, bytes, write_journal::kMaxFileBytes);
        if (status != platform::ReadStatus::Ok) {
            AddProblem(problem, ListName(unread) + " still cannot be read (" +
                                    std::string(platform::ReadStatusName(status)) +
                                    "); it is read again at the next start.");
            continue;
        }
        JournalReading reading = ParseWriteJournal(bytes);
        const std::size_t before = m_entries.size();
        for (JournalEntry& entry : reading.entries)
            if (m_entries.size() < write_journal::kMaxEntries && keys.insert(entry.key).second)
                m_entries.push_back(std::move(entry));
        if (m_entries.size() != before && !WriteLocked()) {
            m_entries.resize(before);
            AddProblem(problem, ListName(unread) + " is kept: \"" + platform::QuotableText(m_path.string()) +
                                    "\" cannot be written.");
            continue;
        }
        if (!reading.problem.empty()) {
            // What could be read is on the list now; the rest is kept for a person.
            std::error_code error;
            const std::filesystem::path aside = FreeNameBeside(list, ".unreadable");
            std::filesystem::rename(unread, aside, error);
            AddProblem(problem, ListName(unread) + " was not read whole: " + reading.problem + "; it is kept as \"" +
                                    aside.string() + "\".");
            continue;
        }
        std::error_code error;
        std::filesystem::remove(unread, error);
    }
}

void WriteJournal::TakeOverLeftovers(std::string& problem)
{
    std::set<std::string> keys;
    for (const JournalEntry& entry : m_entries)
        keys.insert(entry.key);
    for (int slot = 1; slot <= write_journal::kMaxSlots; ++slot) {
        const std::filesystem::path path = write_journal::SlotPath(m_folder, m_stem, slot);
        std::error_code error;
        if (slot == m_slot ||
            (!std::filesystem::exists(std::filesystem::symlink_status(path, error)) && UnreadBeside(path).empty()))
            continue;
        // A list another running program holds is never touched; the lock of
        // one taken over is held until its file is gone.
        platform::UniqueFd held;
        std::string why;
        if (LockList(path, held, why) != LockResult::Taken)
            continue;
        WriteJournal left(path, m_target);
        std::string leftProblem;
        const std::vector<JournalEntry> taken = left.Load(leftProblem);
        AddProblem(problem, leftProblem);
        const std::size_t before = m_entries.size();
        bool full = false;
        for (const JournalEntry& entry : taken) {
            if (m_entries.size() >= write_journal::kMaxEntries) {
                full = true;
                break;
            }
            if (keys.insert(entry.key).second)
                m_entries.push_back(entry);
        }
        const std::string leftName = ListName(path) + " left by a program that ended ";
        // Its file goes only once its entries are safe on this list.
        if (m_entries.size() != before && !WriteLocked()) {
            m_entries.resize(before);
            AddProblem(problem,
                       leftName + "is kept: \"" + platform::QuotableText(m_path.string()) + "\" cannot be written.");
        } else if (full) {
            AddProblem(problem, leftName + "is kept: this list is full.");
        } else {
            std::filesystem::remove(path, error);
        }
    }
}

bool WriteJournal::Add(const JournalEntry& entry)
{
    platform::MutexLock lock(m_lock);
    if (m_entries.size() >= write_journal::kMaxEntries || entry.text.size() > write_journal::kMaxEntryBytes)
        return false;
    m_entries.push_back(entry);
    // One entry's bytes at the end, whatever the list's length; the whole
    // list is written anew only when that fails.
    return AppendLocked(entry) || WriteLocked();
}

bool WriteJournal::AppendLocked(const JournalEntry& entry)
{
    if (m_path.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    platform::UniqueFd fd(::open(m_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat info {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > write_journal::kMaxFileBytes)
        return false;
    const std::string one = FormatWriteJournal(std::vector<JournalEntry>{entry});
    // A new file gets the heading; an old one that does not end an entry
    // (an append cut short) is not added to.
    std::string bytes = size == 0 ? one : one.substr(write_journal::kHeader.size());
    if (size != 0) {
        char last = 0;
        if (::pread(fd.Get(), &last, 1, static_cast<off_t>(size - 1)) != 1 || last != '\n')
            return false;
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t wrote = ::write(fd.Get(), rest.data(), rest.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // Cut back to the entries before it: the list stays whole.
            (void)::ftruncate(fd.Get(), static_cast<off_t>(size));
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(wrote));
    }
    if (::fdatasync(fd.Get()) != 0) {
        (void)::ftruncate(fd.Get(), static_cast<off_t>(size));
        return false;
    }
    if (size == 0) {
        // A new file's name is on disk too.
        platform::UniqueFd folder(::open(m_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.IsOpen())
            (void)::fsync(folder.Get());
    }
    return true;
}

void WriteJournal::Done(const std::string& key, bool writeNow)
{
    platform::MutexLock lock(m_lock);
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const JournalEntry& entry) { return entry.key == key; });
    if (found == m_entries.end())
        return;
    m_entries.erase(found);
    if (writeNow || m_entries.empty() || m_entries.size() % kDoneBatch == 0)
        WriteLocked();
}

std::filesystem::path WriteJournal::RefusedPath() const
{
    return m_path.empty() ? std::filesystem::path() : std::filesystem::path(m_path.string() + ".refused");
}

bool WriteJournal::SetAside(const JournalEntry& entry)
{
    platform::MutexLock lock(m_lock);
    const std::filesystem::path refused = RefusedPath();
    if (refused.empty())
        return false;
    std::string bytes;
    const platform::ReadStatus status = platform::ReadWholeFile(refused, bytes, write_journal::kMaxFileBytes);
    if (status == platform::ReadStatus::Missing)
        bytes.clear();
    else if (status != platform::ReadStatus::Ok)
        return false;
    const std::string added = FormatWriteJournal(std::vector<JournalEntry>{entry});
    bytes += bytes.empty() ? added : added.substr(write_journal::kHeader.size());
    if (!platform::WriteFileAtomically(refused, bytes))
        return false;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const JournalEntry& kept) { return kept.key == entry.key; });
    if (found != m_entries.end()) {
        m_entries.erase(found);
        WriteLocked();
    }
    return true;
}

std::size_t WriteJournal::Count() const
{
    platform::MutexLock lock(m_lock);
    return m_entries.size();
}

bool WriteJournal::WriteLocked()
{
    if (m_path.empty())
        return false;
    std::error_code error;
    if (m_entries.empty()) {
        std::filesystem::remove(m_path, error);
        return !error;
    }
    std::filesystem::create_directories(m_path.parent_path(), error);
    return platform::WriteFileAtomically(m_path, FormatWriteJournal(m_entries));
}
