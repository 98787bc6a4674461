#include "callerdb/write_journal.h"

#include "platform/file_io.h"

#include <algorithm>
#include <random>
#include <system_error>

namespace {

// Entries struck off are written out after this many more, or when none is
// left: the server keeps each key, so an entry written again after a kill
// in between is stored once all the same.
constexpr std::size_t kDoneBatch = 64;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

bool IsWriteKey(std::string_view key)
{
    return key.size() == 32 && std::all_of(key.begin(), key.end(), IsHexDigit);
}

std::string MakeWriteKey()
{
    static platform::Mutex lock;
    static std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    constexpr char kDigits[] = "0123456789abcdef";
    std::string key;
    platform::MutexLock held(lock);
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

std::vector<JournalEntry> WriteJournal::Load(std::string& problem)
{
    problem.clear();
    std::string bytes;
    const platform::ReadStatus status = platform::ReadWholeFile(m_path, bytes, write_journal::kMaxFileBytes);
    JournalReading reading;
    if (status == platform::ReadStatus::Ok)
        reading = ParseWriteJournal(bytes);
    else if (status != platform::ReadStatus::Missing)
        reading.problem = "it cannot be read (" + std::string(platform::ReadStatusName(status)) + ")";
    if (!reading.problem.empty()) {
        // Kept for a person to look at; a later damaged file keeps its own name.
        std::filesystem::path aside = m_path;
        aside += ".unreadable";
        std::error_code error;
        for (int n = 1; std::filesystem::exists(aside, error) && n < 100; ++n) {
            aside = m_path;
            aside += ".unreadable-" + std::to_string(n);
        }
        std::filesystem::rename(m_path, aside, error);
        problem = "The list of writes waiting for the caller database server \"" + m_path.string() +
                  "\" was not read whole: " + reading.problem + "; it is kept as \"" + aside.string() + "\".";
    }
    platform::MutexLock lock(m_lock);
    m_entries.assign(reading.entries.begin(), reading.entries.end());
    if (!reading.problem.empty())
        WriteLocked();
    return reading.entries;
}

bool WriteJournal::Add(const JournalEntry& entry)
{
    platform::MutexLock lock(m_lock);
    if (m_entries.size() >= write_journal::kMaxEntries || entry.text.size() > write_journal::kMaxEntryBytes)
        return false;
    m_entries.push_back(entry);
    return WriteLocked();
}

void WriteJournal::Done(const std::string& key)
{
    platform::MutexLock lock(m_lock);
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const JournalEntry& entry) { return entry.key == key; });
    if (found == m_entries.end())
        return;
    m_entries.erase(found);
    if (m_entries.empty() || m_entries.size() % kDoneBatch == 0)
        WriteLocked();
}

std::size_t WriteJournal::Count() const
{
    platform::MutexLock lock(m_lock);
    return m_entries.size();
}

bool WriteJournal::WriteLocked()
{
    std::error_code error;
    if (m_entries.empty()) {
        std::filesystem::remove(m_path, error);
        return !error;
    }
    std::filesystem::create_directories(m_path.parent_path(), error);
    return platform::WriteFileAtomically(m_path, FormatWriteJournal(m_entries));
}
