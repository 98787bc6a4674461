#pragma once
// The information base: the PC's mirror of one unit's information registers. An
// information register is addressed by section and index; the section is also the
// form its element travels in:
//   section 0  4 bytes, little-endian                       (numbers, bit words)
//   section 1  UTF-8 text, then a zero byte                  (texts)
//   section 2  length byte n, then n bytes                   (byte fields)
//   section 6  16-bit little-endian length n, then n bytes   (the caller-state record)
// Sections 2 and 6 share one index space: an index names the same entry whichever of
// the two a telegram uses. Entries register themselves with policySectionRegister2
// under the key section << 16 | index.
//
// The base is filled from the information-base file (ReadImage) and from every
// information telegram of the unit (ParseInfoTelegram), and writes changeable
// registers back with unit command 9 (FillWriteTelegram). It is changed on the
// user-interface thread only; the one value another thread reads (the hardware type,
// section 0 index 0, read by the firmware download) is published through
// GetPublishedHardwareType.
#include "registers/basic_entry.h"
#include "registers/basic_set_base.h"
#include "registers/info_element_forms.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>

class CKplTelegram;
class CUpdateObject;

// Results of the parsers.
inline constexpr int kInfoResultOk = 0;
inline constexpr int kInfoResultBadSection = -9;
inline constexpr int kInfoResultOverrun = -16;
inline constexpr int kInfoResultBadFormat = -17;

inline constexpr std::uint8_t kInfoSectionNumbers = 0;
inline constexpr std::uint8_t kInfoSectionTexts = 1;
inline constexpr std::uint8_t kInfoSectionByteFields = 2;
inline constexpr std::uint8_t kInfoSectionLongByteFields = 6;

// The information-base file header: format 3, then the index width (1: one-byte
// indexes, anything else two-byte), then the type.
inline constexpr std::uint32_t kInfoFileFormat = 3;
inline constexpr std::uint8_t kInfoIndexWidthOneByte = 1;
inline constexpr std::uint8_t kInfoIndexWidthTwoBytes = 2;
inline constexpr std::uint32_t kInfoTypeAfterReset = 50;
inline constexpr std::size_t kInfoFileHeaderSize = 3;

// The unit command that carries information data and writes.
inline constexpr std::uint8_t kInfoCommand = 9;

// The section maps of an information base: section 0, section 1, and the map that
// sections 2 and 6 share, each from a 16-bit index to an entry the base does not own;
// the current section of lookups; and six nesting iteration slots that walk the three
// maps one after the other.
class policy3Sections {
public:
    static constexpr int kIterationSlots = 6;

    // False for a section other than 0, 1, 2 and 6, and when the index is taken in
    // that section's map (the first registration keeps it).
    bool AddEntry(unsigned section, unsigned index, CBasicEntryClass* entry);

    // Makes 0, 1, 2 or 6 the current section (dataStart = 1, the byte after the section
    // byte); any other byte is refused and the current section stays.
    bool SelectSection(std::uint8_t section, std::uint16_t& dataStart);
    bool SetCurrentSection(std::uint8_t section);
    std::uint8_t GetCurrentSection() const { return m_currentSection; }

    // Bytes one element of the current section takes at the start of element, as its
    // form says; more than element.size() when the element runs past the bytes given.
    std::uint32_t GetElementLength(RegisterBytes element) const;

    // The slot is the current depth; false when six iterations are open.
    bool BeginIteration(int& slot);
    // The next entry of the slot's walk (section 0, section 1, then sections 2 and 6);
    // false when the walk is over.
    bool GetNextEntry(int slot, CBasicEntryClass*& entry, unsigned& index);
    // Closes the innermost iteration.
    void EndIteration();

protected:
    using SectionMap = std::map<std::uint16_t, CBasicEntryClass*>;
    // The map of a section, or null for a section without one.
    SectionMap* MapOf(unsigned section);
    const SectionMap* MapOf(unsigned section) const;

private:
    struct IterationSlot {
        int map = 0; // 0, 1 or 2: the map walked
        SectionMap::const_iterator position;
    };

    std::array<SectionMap, 3> m_maps;
    std::uint8_t m_currentSection = kInfoSectionNumbers;
    std::array<IterationSlot, kIterationSlots> m_slots{};
    int m_depth = 0;
};

// The information base with its file header (format, index width, type) and the file,
// telegram and write handling. The unit's bases derive from it and declare their
// entries as members (policySectionRegister2<CInfoBaseType>, built with `this`).
class CInfoBaseType : public TBasicSetBase<CBasicEntryClass, unsigned, policy3Sections> {
public:
    // Format 3, index width 2, type 0; every entry that registers starts at its default.
    CInfoBaseType();

    // Every value back to its default, then format 3, index width 2 and type 50.
    // False, with nothing reset, when no iteration slot is free.
    bool ResetAll() override;

    std::uint32_t GetFormat() const { return GetHeader(); }
    std::uint8_t GetIndexWidth() const { return GetVersion(); }
    bool HasOneByteIndexes() const { return GetIndexWidth() == kInfoIndexWidthOneByte; }
    std::uint32_t GetType() const { return m_type; }

    // The entry under the index in the section's map (2 and 6 share one); null for an
    // unregistered index or a section without a map.
    CBasicEntryClass* FindEntry(unsigned section, unsigned index) const;
    // The entry under the index in the map of the current section.
    CBasicEntryClass* FindSectionEntry(unsigned index) const;

    // One information block (the body of an information telegram from its section
    // byte, or one block of the file): section byte, then index and element pairs up
    // to the end index (0xFF or 0xFFFF by the index width) or the end of the data.
    // consumed: the bytes read, end index included. Results: 0; -9 for a section
    // other than 0, 1, 2 and 6 (nothing consumed); -16 when an index, element or end
    // index runs past the data: such an element is not decoded and nothing past the
    // data is read. With firstOnly, only section 0 index 0 is decoded and every
    // other element is skipped. Decoded values raise their change categories in
    // changes (when given).
    int ParseInfoTelegram(RegisterBytes data, std::uint32_t& consumed, CUpdateObject* changes, bool firstOnly);

    // The information-base file: reset, the three header bytes, then blocks to the
    // end. Results: 0; -9 (values read so far stay); -16 for an overrun or a file
    // shorter than its header; -17 when the format is not 3 (only section 0 index 0
    // is then taken from the blocks).
    int ReadImage(RegisterBytes file, std::uint32_t& consumed, CUpdateObject* changes);

    // Unit command 9 writing one register: the telegram is reinitialised (header
    // zero, big enough for the value), type 0x6C, then from d8: [9][kind][index] with
    // a one- or two-byte index by the index width, then the entry's value in the
    // information form. L covers d0 to the end of the value. kind is the section
    // (the entry's GetValueKind); the entry is looked up by index & 0x3FFF. False,
    // with the telegram not to be sent, without an entry or when the value did not fit.
    bool FillWriteTelegram(unsigned kind, unsigned index, CKplTelegram& telegram);

    // Section 0 index 0 (the hardware type) as it stood after the last reset, file or
    // telegram; safe to read from any thread.
    std::uint32_t GetPublishedHardwareType() const { return m_publishedHardwareType.load(std::memory_order_acquire); }

protected:
    // Hands the current value of section 0 index 0 to readers on other threads.
    void PublishHardwareType();

private:
    std::uint32_t m_type = 0; // byte 2 of the last file read; 50 after a reset
    std::atomic<std::uint32_t> m_publishedHardwareType{0};
};
