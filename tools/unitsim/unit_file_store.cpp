/*
 * Keeps a unit's drives and files in memory and builds from them the directory listing a PC reads.
 * A write puts a new constant entry in the map in place of the old one, so bytes already handed
 * out by Share stay valid and unchanged. Reads for the PC go through ShareForPc, which tries the
 * exact name, then the plain name, then a listing built on demand. One mutex guards drives, files,
 * software type and port; it is not recursive, so a method holding it must not call another that
 * locks.
 */
#include "unitsim/unit_file_server.h"

#include "unitsim/sync_file_names.h"

#include <algorithm>
#include <ctime>

namespace unitsim {

namespace {

// Appends the low 24 bits, high byte first: 1048576 (0x100000) becomes 10 00 00. Values must stay
// below 16777216 to be written whole.
void Put24(FileBytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

} // namespace

// Stamps local time. The C library counts months from 0 and years from 1900, hence the + 1 and the
// % 100: a tm_year of 126 is stored as 26.
void UnitFileEntry::DateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = static_cast<std::uint8_t>(local.tm_mday);
    month = static_cast<std::uint8_t>(local.tm_mon + 1);
    year = static_cast<std::uint8_t>(local.tm_year % 100);
    hour = static_cast<std::uint8_t>(local.tm_hour);
    minute = static_cast<std::uint8_t>(local.tm_min);
    second = static_cast<std::uint8_t>(local.tm_sec);
}

UnitFileStore::UnitFileStore()
{
    for (char drive : {'A', 'C', 'H', 'K', 'R'})
        m_drives[drive] = Drive{};
}

void UnitFileStore::Put(const std::string& unitFileName, FileBytes content, std::uint8_t attributes)
{
    UnitFileEntry entry;
    entry.content = std::move(content);
    entry.attributes = attributes;
    entry.DateNow();
    PutEntry(unitFileName, std::move(entry));
}

// Keeps the date the caller set, unlike Put, which stamps the current one. An entry of the same
// name is replaced; the drive letter is not checked here.
void UnitFileStore::PutEntry(const std::string& unitFileName, UnitFileEntry entry)
{
    std::lock_guard lock(m_lock);
    m_files[unitFileName] = std::make_shared<const UnitFileEntry>(std::move(entry));
}

// The copy is made after Share has released the lock, so a large file does not hold up other
// threads.
std::optional<FileBytes> UnitFileStore::Get(const std::string& unitFileName) const
{
    if (const auto content = Share(unitFileName))
        return *content;
    return std::nullopt;
}

std::optional<UnitFileEntry> UnitFileStore::GetEntry(const std::string& unitFileName) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_files.find(unitFileName);
    if (it == m_files.end())
        return std::nullopt;
    return *it->second;
}

bool UnitFileStore::Exists(const std::string& unitFileName) const
{
    std::lock_guard lock(m_lock);
    return m_files.count(unitFileName) != 0;
}

bool UnitFileStore::Erase(const std::string& unitFileName)
{
    std::lock_guard lock(m_lock);
    return m_files.erase(unitFileName) != 0;
}

std::vector<std::string> UnitFileStore::Names() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::string> names;
    for (const auto& [name, entry] : m_files)
        names.push_back(name);
    return names;
}

bool UnitFileStore::IsValidName(const std::string& unitFileName) const
{
    // The shortest name that passes is five characters, such as "A:B.C".
    if (unitFileName.size() < 5 || unitFileName[1] != ':')
        return false;
    const auto dot = unitFileName.find('.', 2);
    // Refuses a missing dot, an empty name ("A:.CFG") and an empty extension ("A:AB.").
    if (dot == std::string::npos || dot == 2 || dot + 1 >= unitFileName.size())
        return false;
    if (unitFileName.find('.', dot + 1) != std::string::npos)
        return false;
    std::lock_guard lock(m_lock);
    return m_drives.count(unitFileName[0]) != 0;
}

void UnitFileStore::SetDriveSpace(char drive, std::uint32_t bytesFree, std::uint32_t sectorsFree)
{
    std::lock_guard lock(m_lock);
    // A letter the store does not have yet is added as a new drive.
    m_drives[drive] = Drive{bytesFree, sectorsFree};
}

// Gives the configured figure, which stored files do not reduce; an empty name or an unknown drive
// gives 0.
std::uint32_t UnitFileStore::BytesFreeFor(const std::string& unitFileName) const
{
    std::lock_guard lock(m_lock);
    const auto drive = unitFileName.empty() ? m_drives.end() : m_drives.find(unitFileName[0]);
    return drive == m_drives.end() ? 0 : drive->second.bytesFree;
}

void UnitFileStore::SetSoftwareType(std::uint8_t code)
{
    std::lock_guard lock(m_lock);
    m_softwareType = code;
}

std::vector<char> UnitFileStore::Drives() const
{
    std::lock_guard lock(m_lock);
    std::vector<char> drives;
    for (const auto& [letter, drive] : m_drives)
        drives.push_back(letter);
    return drives;
}

bool UnitFileStore::HasDrive(char drive) const
{
    std::lock_guard lock(m_lock);
    return m_drives.count(drive) != 0;
}

void UnitFileStore::RemoveDrive(char drive)
{
    std::lock_guard lock(m_lock);
    m_drives.erase(drive);
    // The drive's files go under the same lock, so no other thread sees them without their drive.
    std::erase_if(m_files, [drive](const auto& file) { return file.first[0] == drive; });
}

bool UnitFileStore::IsListingName(const std::string& unitFileName)
{
    return unitFileName == kListingFile || PlainFileNameOf(unitFileName, 0) == kListingFile;
}

void UnitFileStore::SetUdpPort(std::uint16_t port)
{
    std::lock_guard lock(m_lock);
    m_udpPort = port;
}

std::uint16_t UnitFileStore::UdpPort() const
{
    std::lock_guard lock(m_lock);
    return m_udpPort;
}

std::optional<FileBytes> UnitFileStore::ReadForPc(const std::string& unitFileName) const
{
    if (const auto content = ShareForPc(unitFileName))
        return *content;
    return std::nullopt;
}

// Each step locks for itself, so the store may change between two lookups. A stored file comes
// before the built listing, which lets a Put under the listing's name replace it. Null means
// nothing was found.
std::shared_ptr<const FileBytes> UnitFileStore::ShareForPc(const std::string& unitFileName) const
{
    if (auto content = Share(unitFileName))
        return content;
    const std::string plain = PlainFileNameOf(unitFileName, UdpPort()).value_or(unitFileName);
    if (plain != unitFileName) {
        if (auto content = Share(plain))
            return content;
    }
    if (plain == kListingFile)
        return std::make_shared<const FileBytes>(BuildListing());
    return nullptr;
}

std::shared_ptr<const FileBytes> UnitFileStore::Share(const std::string& unitFileName) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_files.find(unitFileName);
    if (it == m_files.end())
        return nullptr;
    return {it->second, &it->second->content}; // keeps the entry while the bytes are used
}

FileMessage FileChangeNotice(const FileChange& change)
{
    FileMessage message{kFileChangedCommand, change.kind};
    // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
    message.reserve(2 + change.name.size() + 1);
    message.insert(message.end(), change.name.begin(), change.name.end());
    message.push_back(0);
    return message;
}

// The lock is held to the end because the items point into the map's entries. Drives and files
// follow the maps' sorted order.
FileBytes UnitFileStore::BuildListing() const
{
    std::lock_guard lock(m_lock);
    FileBytes out{4, 1, m_softwareType};
    for (const auto& [letter, drive] : m_drives) {
        struct Item {
            std::string name, extension;
            const UnitFileEntry* entry;
            std::uint32_t size;
        };
        std::vector<Item> items;
        for (const auto& [unitName, entry] : m_files) {
            if (unitName[0] != letter)
                continue;
            // Any bytes but NUL, split at the first dot; a name without one
            // has an empty extension.
            const auto dot = unitName.find('.');
            // "A:PRESET1.CFG" has its dot at index 9, so the name is the 7 characters from index
            // 2, "PRESET1", and the extension is "CFG".
            items.push_back({unitName.substr(2, dot == std::string::npos ? std::string::npos : dot - 2),
                             dot == std::string::npos ? std::string() : unitName.substr(dot + 1), entry.get(),
                             static_cast<std::uint32_t>(entry->content.size())});
        }
        static const UnitFileEntry kListingEntry{};
        // Added only when no such file is stored, so it never appears twice; it shows size 0 and
        // the default date.
        if (letter == 'R' && m_files.count("R:FILESYS.FSI") == 0)
            items.push_back({"FILESYS", "FSI", &kListingEntry, 0}); // the unit lists its own listing
        out.push_back(static_cast<std::uint8_t>(letter));
        Put24(out, drive.bytesFree);
        Put24(out, drive.sectorsFree);
        Put24(out, static_cast<std::uint32_t>(items.size()));
        for (const Item& item : items) {
            out.insert(out.end(), item.name.begin(), item.name.end());
            out.push_back(0);
            out.insert(out.end(), item.extension.begin(), item.extension.end());
            out.push_back(0);
            const UnitFileEntry& e = *item.entry;
            // The mask keeps the hidden, read-only and system bits. With its size, PRESET1.CFG
            // takes 8 + 4 + 7 + 3 = 22 bytes.
            out.insert(out.end(), {static_cast<std::uint8_t>(e.attributes & 7), e.day, e.month, e.year, e.hour,
                                   e.minute, e.second});
            Put24(out, item.size);
        }
    }
    return out;
}

} // namespace unitsim
