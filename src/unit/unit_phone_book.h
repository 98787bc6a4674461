#pragma once
// The unit's phone book ("A:CONTACTS.DAT") as the unit object holds it. The
// caller-database layer derives the real phone book from it and hands it to
// the unit object through a factory in the unit's services, so the unit layer
// never depends on that layer. This base keeps only what the unit object itself
// sets: the software type of the file. On its own it is an empty phone book: it
// checks a file's header, keeps no entries and writes the empty file.
#include "platform/window.h"
#include "unit/unit_services.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class UnitPhoneBook {
public:
    static constexpr const char* kFileName = "A:CONTACTS.DAT";

    UnitPhoneBook() = default;
    virtual ~UnitPhoneBook() = default;
    UnitPhoneBook(const UnitPhoneBook&) = delete;
    UnitPhoneBook& operator=(const UnitPhoneBook&) = delete;

    // Empties the phone book and puts the software type back to 50.
    virtual void Reset() { m_type = kWrittenType; }
    // The unit's software type, which entries made on this PC take. Only 50 and
    // 57 are kept; any other type counts as 50, so that such entries always have
    // a layout the file can carry.
    virtual void SetType(std::uint32_t softwareType)
    {
        m_type = IsReadableType(softwareType) ? softwareType : kWrittenType;
    }
    std::uint32_t GetType() const { return m_type; }

    // ---- the file "A:CONTACTS.DAT" ----
    // Header: block kind 1, version 2, software type; then the entries, each the
    // byte 0xFF followed by the entry's bytes (which never contain 0xFF).
    static constexpr std::size_t kHeaderSize = 3;
    static constexpr std::uint8_t kBlockKind = 1;
    static constexpr std::uint8_t kBlockVersion = 2;
    static constexpr std::uint8_t kWrittenType = 50;
    static constexpr std::uint8_t kEntryMark = 0xFF;
    static constexpr int kResultOk = 0;
    static constexpr int kResultNoMemory = -5;
    static constexpr int kResultOverrun = -16;   // truncated file, or a buffer too small
    static constexpr int kResultBadHeader = -17; // another block kind or software type

    // True for the header of a file this program reads: kind 1, type 50 or 57.
    static bool IsAcceptedHeader(std::span<const std::uint8_t> file);
    static constexpr bool IsReadableType(std::uint32_t type) { return type == 50 || type == 57; }

    // Reads a whole file. On success the phone book holds exactly the file's
    // entries, takes the file's software type and consumed is the file's size
    // (a fresh read replaces what was held). A refused or truncated file
    // changes nothing. 0, -5 (out of memory), -16 (shorter than its header) or -17.
    virtual int ReadImage(std::span<const std::uint8_t> file, std::uint32_t& consumed);
    // The exact size of the file WriteImage produces.
    virtual std::size_t GetImageSize() const { return kHeaderSize; }
    // Writes the file into the buffer; written is the number of bytes put there,
    // never more than the buffer holds. 0, or -16 when something did not fit
    // (an entry that does not fit is left out whole).
    virtual int WriteImage(std::span<std::uint8_t> buffer, std::uint32_t& written) const;
    // Number of entries held.
    virtual std::size_t GetEntryCount() const { return 0; }

    // ---- the text file the operator exports and imports ("*.csv") ----
    // The caller-database layer's phone book has the text form; this plain one
    // has no entries to write or take and fails both (false).
    virtual bool ExportTextFile(const std::string& /*path*/) const { return false; }
    // Reads the text file in place of the entries held; `questions` is the
    // window that asks the user about doubtful lines.
    virtual bool ImportTextFile(const std::string& /*path*/, const platform::WindowHandle& /*questions*/)
    {
        return false;
    }

protected:
    // Writes the header 01 02 32; false when the buffer is shorter than that.
    static bool WriteHeader(std::span<std::uint8_t> buffer);

private:
    std::uint32_t m_type = 50;
};

// The factory's phone book, or a plain one when it has none.
std::unique_ptr<UnitPhoneBook> CreateUnitPhoneBook(const UnitPhoneBookFactory& factory);
