/*
 * Decodes a unit's file listing into drives that own their file entries, and answers look-ups,
 * sizes and iteration from that copy. The parsers nest: the listing reads three leading bytes,
 * then one drive section after another, and each section reads its entries. Each inner parser
 * returns the bytes it took, which moves the outer position on, or a negative result that ends the
 * whole parse. Iteration keeps no cursor: the caller hands the last name or letter back in, and an
 * empty name or kNoDrive starts from the front.
 */
#include "unit/file_system_info.h"

#include "platform/utf.h"
#include "unit/hardware_information.h"
#include "unit/unit_file_names.h"

#include <chrono>

namespace {

constexpr std::size_t kDriveHeaderLength = 10;
constexpr std::size_t kEntryFixedLength = 10;
constexpr std::string_view kListingOwnName = "R:FILESYS.FSI";

std::uint32_t Read24(const std::uint8_t* bytes)
{
    // The most significant byte comes first: 01 02 03 gives 66051. The largest value is 16777215,
    // so the casts to int elsewhere cannot overflow.
    return static_cast<std::uint32_t>(bytes[0]) << 16 | static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[2];
}

// Each byte of a listing name is one character code.
std::string CharacterCodesToText(const std::uint8_t* bytes, std::size_t count)
{
    // Each byte widens to one UTF-16 unit, so 0xE4 becomes U+00E4 and takes two bytes in the UTF-8
    // result.
    std::u16string text(bytes, bytes + count);
    return platform::Utf16ToUtf8(text);
}

std::string LetterText(char16_t letter)
{
    return platform::Utf16ToUtf8(std::u16string(1, letter));
}

// The "name.ext" that names an entry on its drive (as CFileInfoBlock::GetFileName).
std::string JoinedName(std::string_view name, std::string_view extension)
{
    std::string joined(name);
    joined += '.';
    joined += extension;
    return joined;
}

std::string FullName(char16_t letter, const CFileInfoBlock& entry)
{
    return LetterText(letter) + ":" + entry.GetFileName();
}

// Reads a 0-terminated text at `position`; false when no 0 byte lies before `size`.
bool ReadTerminated(const std::uint8_t* data, std::size_t size, std::size_t& position, std::string& text)
{
    // The position moves past the 0 byte only on success. A 0 byte right at the position gives an
    // empty text, which is accepted.
    for (std::size_t end = position; end < size; ++end) {
        if (data[end] == 0) {
            text = CharacterCodesToText(data + position, end - position);
            position = end + 1;
            return true;
        }
    }
    return false;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; GetDateTime checks that before it calls.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int CurrentYear()
{
    // This is the year in UTC. Only its thousands are used, so the time zone matters at most
    // around a change of millennium.
    const auto today =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return static_cast<int>(today.year());
}

} // namespace

int CFileInfoBlock::Parse(const std::uint8_t* data, std::size_t size)
{
    // The shortest entry has 12 bytes: two empty texts with their 0 bytes and the ten fixed ones.
    if (size <= 11)
        return kUnitDataParsingFailed;
    std::size_t position = 0;
    if (!ReadTerminated(data, size, position, m_name) || !ReadTerminated(data, size, position, m_extension))
        return kUnitDataParsingFailed;
    // The position never passes the size, so this subtraction cannot wrap.
    if (size - position < kEntryFixedLength)
        return kUnitDataParsingFailed;
    const std::uint8_t* fixed = data + position;
    m_hidden = fixed[0] & 1;
    m_readOnly = fixed[0] & 2;
    m_system = fixed[0] & 4;
    m_time = UnitFileTime{};
    m_time.day = fixed[1];
    m_time.month = fixed[2];
    m_time.year = fixed[3];
    m_time.hour = fixed[4];
    m_time.minute = fixed[5];
    m_time.second = fixed[6];
    m_size = Read24(fixed + 7);
    // An entry "AB" with extension "CFG" takes 3 + 4 + 10 = 17 bytes.
    return static_cast<int>(position + kEntryFixedLength);
}

UnitFileDateTime CFileInfoBlock::GetDateTime(int currentYear) const
{
    UnitFileDateTime value;
    // The entry's year lacks its thousands, which are taken from the current year: 25 read in 2025
    // gives 2000 + 25 = 2025.
    value.year = m_time.year + currentYear / 1000 * 1000;
    value.month = m_time.month;
    value.day = m_time.day;
    value.hour = m_time.hour;
    value.minute = m_time.minute;
    value.second = m_time.second;
    // The month's range has to be tested before DaysInMonth uses it. The fields are filled in even
    // for an impossible date such as 29 February 2023, so callers must look at valid.
    value.valid = value.month >= 1 && value.month <= 12 && value.day >= 1 &&
                  value.day <= DaysInMonth(value.year, value.month) && value.hour < 24 && value.minute < 60 &&
                  value.second < 60;
    return value;
}

UnitFileDateTime CFileInfoBlock::GetDateTime() const
{
    return GetDateTime(CurrentYear());
}

int CDriveSection::Parse(const std::uint8_t* data, std::size_t size)
{
    if (size < kDriveHeaderLength)
        return kUnitDataParsingFailed;
    m_letter = data[0];
    m_bytesFree = static_cast<int>(Read24(data + 1));
    m_sectorsFree = static_cast<int>(Read24(data + 4));
    m_recordFileCount = static_cast<int>(Read24(data + 7));
    // Cleared before the count is looked at, so that parsing an empty drive again leaves no old
    // entries.
    m_files.clear();
    if (m_recordFileCount == 0)
        return static_cast<int>(kDriveHeaderLength);
    if (size == kDriveHeaderLength)
        return kUnitDataParsingFailed;
    std::size_t position = kDriveHeaderLength;
    for (int i = 0; i < m_recordFileCount; ++i) {
        auto entry = std::make_unique<CFileInfoBlock>();
        const int taken = entry->Parse(data + position, size - position);
        // Entries read so far stay in this section, but CFileSystemInfo::Parse discards the whole
        // section on a failure.
        if (taken < 0)
            return taken;
        // The position also moves on for entries that are not kept, as the next one starts behind
        // them. The record count stays as listed and can therefore exceed the number of kept
        // files.
        position += static_cast<std::size_t>(taken);
        // The listing names itself; it is no file the explorer or the
        // synchronisation should see. A name listed twice would make the
        // iteration by name go round forever, so only its first entry counts.
        // A name is the joined "name.ext": "P" + "X.CFG" repeats "P.X" + "CFG".
        if (FullName(m_letter, *entry) != kListingOwnName && !FindFile(entry->GetFileName()))
            m_files.push_back(std::move(entry));
    }
    return static_cast<int>(position);
}

std::string CDriveSection::GetDriveLetter() const
{
    return LetterText(m_letter);
}

const CFileInfoBlock* CDriveSection::FindFile(std::string_view nameDotExtension) const
{
    for (const auto& entry : m_files) {
        // The comparison is exact, including upper and lower case.
        if (entry->GetFileName() == nameDotExtension)
            return entry.get();
    }
    return nullptr;
}

// Compared as the joined "name.ext", like the iteration, so that a look-up
// finds the entry the walk yields however the name was split.
const CFileInfoBlock* CDriveSection::FindFile(std::string_view name, std::string_view extension) const
{
    return FindFile(JoinedName(name, extension));
}

int CDriveSection::GetNextFileName(std::string& name) const
{
    if (m_files.empty())
        return kUnitFileNotFound;
    if (name.empty()) {
        if (m_recordFileCount == 0)
            return kUnitFileNotFound;
        name = m_files.front()->GetFileName();
        return kUnitNoError;
    }
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i]->GetFileName() != name)
            continue;
        if (i + 1 < m_files.size()) {
            name = m_files[i + 1]->GetFileName();
            return kUnitNoError;
        }
        // The cleared name marks the end; passing it in again starts over at the first file.
        name.clear();
        return kUnitFileNotFound;
    }
    // A name that is not listed ends the walk too, but is left as the caller passed it.
    return kUnitFileNotFound;
}

bool CDriveSection::RemoveFile(std::string_view name, std::string_view extension)
{
    const std::string joined = JoinedName(name, extension);
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if ((*it)->GetFileName() == joined) {
            // Only this copy of the listing changes; nothing is sent to the unit. The entry is
            // destroyed, so a pointer FindFile returned for it must not be used afterwards.
            m_files.erase(it);
            return true;
        }
    }
    return false;
}

int CFileSystemInfo::Parse(const std::uint8_t* data, std::size_t size, std::string_view unitFileName)
{
    // The name is checked before anything is cleared, so a bad one leaves the drives of an earlier
    // parse in place.
    const int split = SetFileName(unitFileName);
    if (split < 0)
        return split;
    // The minimum of three bytes also keeps "size - 1" in the loop below from wrapping round at
    // size 0.
    if (data == nullptr || size < 3)
        return kUnitDataParsingFailed;
    // From here on the earlier drives are gone, even when the version is then refused. If a later
    // section fails, the ones read before it remain.
    m_drives.clear();
    m_version = data[0];
    m_secondByte = data[1];
    m_softwareType = data[2];
    if (m_version != 4)
        return kUnitInvalidFileType;
    std::size_t position = 3;
    // A single byte left at the end is not read as a drive. With one empty drive the position
    // reaches 3 + 10 = 13, and the loop ends for a size of 13 or 14.
    while (position < size - 1) {
        auto drive = std::make_unique<CDriveSection>();
        const int taken = drive->Parse(data + position, size - position);
        if (taken < 0)
            return taken;
        position += static_cast<std::size_t>(taken);
        // 255 marks "no drive" in the iteration, and a letter listed twice would
        // send it round forever: such records are read over but not kept.
        if (drive->GetDriveLetterCode() != kNoDrive && !FindDrive(drive->GetDriveLetterCode()))
            m_drives.push_back(std::move(drive));
    }
    // A unit running another product's application shares only its firmware drive.
    if (!IsQx4SoftwareType(static_cast<std::uint32_t>(m_softwareType))) {
        // This runs after all sections were read, so a damaged section of another drive still
        // fails the parse.
        std::erase_if(m_drives, [](const auto& drive) { return drive->GetDriveLetterCode() != u'C'; });
    }
    m_valid = 1;
    return kUnitNoError;
}

const CDriveSection* CFileSystemInfo::FindDrive(char16_t letter) const
{
    for (const auto& drive : m_drives) {
        if (drive->GetDriveLetterCode() == letter)
            return drive.get();
    }
    return nullptr;
}

int CFileSystemInfo::GetSectorsFree(char16_t letter) const
{
    const CDriveSection* drive = FindDrive(letter);
    // The -1 tells a drive that is not listed from a full one, which gives 0.
    return drive ? drive->GetSectorsFree() : -1;
}

int CFileSystemInfo::GetBytesFree(char16_t letter) const
{
    const CDriveSection* drive = FindDrive(letter);
    return drive ? drive->GetBytesFree() : -1;
}

const CFileInfoBlock* CFileSystemInfo::FindEntry(std::string_view unitFileName) const
{
    std::string drive, name, extension;
    if (SplitUnitFileName(unitFileName, &drive, &name, &extension) != 0)
        return nullptr;
    for (const auto& section : m_drives) {
        // Drive letters are unique in the list, so the first match decides, even when the file is
        // not on it.
        if (section->GetDriveLetter() == drive)
            return section->FindFile(name, extension);
    }
    return nullptr;
}

int CFileSystemInfo::GetFileSize(std::string_view unitFileName) const
{
    const CFileInfoBlock* entry = FindEntry(unitFileName);
    // The error code comes back in place of a size, so callers must check for it before they
    // calculate with the result.
    return entry ? static_cast<int>(entry->GetSize()) : kUnitFileNotFound;
}

bool CFileSystemInfo::FileExists(std::string_view unitFileName) const
{
    return FindEntry(unitFileName) != nullptr;
}

bool CFileSystemInfo::RemoveFile(std::string_view unitFileName)
{
    std::string drive, name, extension;
    if (SplitUnitFileName(unitFileName, &drive, &name, &extension) != 0)
        return false;
    for (const auto& section : m_drives) {
        if (section->GetDriveLetter() == drive)
            return section->RemoveFile(name, extension);
    }
    return false;
}

int CFileSystemInfo::GetNextDrive(char16_t& letter) const
{
    if (m_drives.empty())
        return kUnitDriveNotFound;
    if (letter == kNoDrive) {
        // The walk over drives A, C and H gives A with kUnitNoError, C with 1, H with 2, and then
        // kNoDrive with kUnitDriveNotFound. Later steps return the index of the drive, so success
        // is not always kUnitNoError.
        letter = m_drives.front()->GetDriveLetterCode();
        return kUnitNoError;
    }
    for (std::size_t i = 0; i < m_drives.size(); ++i) {
        if (m_drives[i]->GetDriveLetterCode() != letter)
            continue;
        if (i + 1 < m_drives.size()) {
            letter = m_drives[i + 1]->GetDriveLetterCode();
            return static_cast<int>(i + 1);
        }
        letter = kNoDrive;
        return kUnitDriveNotFound;
    }
    // An unlisted letter is left unchanged, unlike at the end of the list, where it becomes
    // kNoDrive.
    return kUnitDriveNotFound;
}

int CFileSystemInfo::FirstFileFrom(std::size_t driveIndex, std::string& unitFileName) const
{
    // Drives without files are passed over. An index behind the last drive is allowed and simply
    // gives the end.
    for (std::size_t i = driveIndex; i < m_drives.size(); ++i) {
        const auto& files = m_drives[i]->Files();
        if (!files.empty()) {
            unitFileName = FullName(m_drives[i]->GetDriveLetterCode(), *files.front());
            return kUnitNoError;
        }
    }
    unitFileName.clear();
    return kUnitFileNotFound;
}

int CFileSystemInfo::GetNextFileName(std::string& unitFileName) const
{
    if (unitFileName.empty())
        return FirstFileFrom(0, unitFileName);
    // The wide form makes the drive letter one unit even where UTF-8 needs two bytes for it. The
    // rest is cut from the UTF-8 text, because the entry names are compared in that form.
    const std::u16string wide = platform::Utf8ToUtf16(unitFileName);
    if (wide.size() < 4)
        return kUnitFileNotFound;
    const char16_t letter = wide[0];
    const auto colon = unitFileName.find(':');
    // Without a colon the name stays empty and matches no entry, since each joined name has at
    // least its dot.
    const std::string nameDotExtension = colon == std::string::npos ? std::string() : unitFileName.substr(colon + 1);
    for (std::size_t i = 0; i < m_drives.size(); ++i) {
        const CDriveSection& drive = *m_drives[i];
        if (drive.GetDriveLetterCode() != letter)
            continue;
        const auto& files = drive.Files();
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (files[f]->GetFileName() != nameDotExtension)
                continue;
            if (f + 1 < files.size()) {
                unitFileName = FullName(letter, *files[f + 1]);
                return kUnitNoError;
            }
            // The last file of a drive leads to the next drive that has any: with X.CFG and Y.CFG
            // on A, nothing on C and Z.BIN on R, "A:Y.CFG" is followed by "R:Z.BIN".
            return FirstFileFrom(i + 1, unitFileName);
        }
        // A name no longer listed ends the walk here, so a caller that removes files on the way
        // must fetch the next name before removing the current one.
        return kUnitFileNotFound;
    }
    return kUnitDriveNotFound;
}

std::string CFileSystemInfo::GetDriveCaption(char16_t letter)
{
    switch (letter) {
    case u'A':
        return "Presets, Phonebook, ...";
    case u'C':
        return "Firmware, ...";
    case u'H':
        return "Motherboard";
    case u'K':
        return "Slot 1";
    case u'R':
        return "Ram Drive";
    // Letters match in upper case only; others, such as 'a', get an empty caption.
    default:
        return "";
    }
}
