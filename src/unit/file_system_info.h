#pragma once
// The unit's file-system listing (*.FSI): its drives with their free space and
// the files on each. The PC reads it first after every connection; the
// synchronisation looks files up in it and the write path takes a drive's free
// sectors from it.
//
// Format (numbers big-endian, 24-bit numbers as three bytes):
//   header: version (4), a second byte, the software type of the unit's application
//   drive:  letter, bytes free (24), sectors free (24), file count (24), entries
//   entry:  name\0 extension\0 attributes day month year(2 digits) hour minute
//           second size(24)
// Each name byte is one character code.
#include "unit/ftp_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A date and time as the listing holds it, with the full year.
struct UnitFileDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool valid = false;
};

// The raw date and time of an entry (year as stored, two digits).
struct UnitFileTime {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

class CFileInfoBlock {
public:
    virtual ~CFileInfoBlock() = default;

    // Parses one entry from `data` (`size` bytes left). Returns the bytes it
    // took, or kUnitDataParsingFailed.
    int Parse(const std::uint8_t* data, std::size_t size);

    const std::string& GetName() const { return m_name; }
    const std::string& GetExtension() const { return m_extension; }
    std::string GetFileName() const { return m_name + "." + m_extension; }
    std::uint32_t GetSize() const { return m_size; }
    int IsHidden() const { return m_hidden; }
    int IsReadOnly() const { return m_readOnly; }
    int IsSystem() const { return m_system; }
    const UnitFileTime& GetFileTime() const { return m_time; }
    // The two-digit year is placed in the thousand of `currentYear` (99 read in
    // 2026 is 2099); not valid when the fields form no calendar date and time.
    UnitFileDateTime GetDateTime(int currentYear) const;
    UnitFileDateTime GetDateTime() const;

private:
    std::string m_name;
    std::string m_extension;
    int m_hidden = 0;
    int m_readOnly = 0;
    int m_system = 0;
    UnitFileTime m_time;
    std::uint32_t m_size = 0;
};

class CDriveSection {
public:
    virtual ~CDriveSection() = default;

    // Parses one drive record with its entries; the listing's own entry
    // "R:FILESYS.FSI" is left out. Returns the bytes it took, or
    // kUnitDataParsingFailed.
    int Parse(const std::uint8_t* data, std::size_t size);

    char16_t GetDriveLetterCode() const { return m_letter; }
    std::string GetDriveLetter() const; // the letter as a one-character text
    int GetFileCount() const { return static_cast<int>(m_files.size()); }
    int GetRecordFileCount() const { return m_recordFileCount; }
    int GetBytesFree() const { return m_bytesFree; }
    int GetSectorsFree() const { return m_sectorsFree; }
    // By "name.ext", compared exactly; null when absent. The second form joins
    // its parts first: a name split at another dot finds the same entry.
    const CFileInfoBlock* FindFile(std::string_view nameDotExtension) const;
    const CFileInfoBlock* FindFile(std::string_view name, std::string_view extension) const;
    // Empty `name`: the first entry. Otherwise the entry after `name`; at the end
    // the name becomes empty. 0, or kUnitFileNotFound.
    int GetNextFileName(std::string& name) const;
    bool RemoveFile(std::string_view name, std::string_view extension);
    const std::vector<std::unique_ptr<CFileInfoBlock>>& Files() const { return m_files; }

private:
    char16_t m_letter = 0;
    int m_bytesFree = 0;
    int m_sectorsFree = 0;
    int m_recordFileCount = 0;
    std::vector<std::unique_ptr<CFileInfoBlock>> m_files;
};

class CFileSystemInfo : public CFtpFile {
public:
    static constexpr char16_t kNoDrive = 255;

    // 0 or a negative result code: the name's split error, kUnitDataParsingFailed
    // (too short, a damaged record), kUnitInvalidFileType (version not 4).
    // Drives parsed before a damaged record stay.
    int Parse(const std::uint8_t* data, std::size_t size, std::string_view unitFileName);

    bool IsValid() const { return m_valid != 0; }
    int GetVersion() const { return m_version; }
    int GetSecondHeaderByte() const { return m_secondByte; }
    int GetSoftwareType() const { return m_softwareType; }
    const std::vector<std::unique_ptr<CDriveSection>>& Drives() const { return m_drives; }

    const CDriveSection* FindDrive(char16_t letter) const;
    bool HasDrive(char16_t letter) const { return FindDrive(letter) != nullptr; }
    int GetSectorsFree(char16_t letter) const; // -1: no such drive
    int GetBytesFree(char16_t letter) const;   // -1: no such drive
    // kUnitFileNotFound when the name does not split or is not listed.
    int GetFileSize(std::string_view unitFileName) const;
    bool FileExists(std::string_view unitFileName) const;
    bool RemoveFile(std::string_view unitFileName);
    // kNoDrive: the first drive (0). Else the drive after `letter` (its
    // position, 1 or more); after the last kNoDrive and kUnitDriveNotFound.
    int GetNextDrive(char16_t& letter) const;
    // Empty: the first listed file as "X:NAME.EXT"; else the one after it,
    // across drives; after the last the name becomes empty (kUnitFileNotFound).
    int GetNextFileName(std::string& unitFileName) const;

    static std::string GetDriveCaption(char16_t letter);

private:
    const CFileInfoBlock* FindEntry(std::string_view unitFileName) const;
    int FirstFileFrom(std::size_t driveIndex, std::string& unitFileName) const;

    std::vector<std::unique_ptr<CDriveSection>> m_drives;
    int m_valid = 0;
    int m_version = 4;
    int m_secondByte = 1;
    int m_softwareType = 50;
};
