/*
 * Lays out the synchronisation files as byte vectors, and single number telegrams in the same
 * index and value form. The information file is gathered by walking the base once per section,
 * while the configuration image comes from the register set's own writer. Board and phone-book
 * files are built purely from the values passed in. Nothing is kept between calls.
 */
#include "unitsim/sync_file_writers.h"

#include "registers/config_base_type.h"
#include "registers/info_base.h"

namespace unitsim {

namespace {

// The order here is the order of the blocks in the file.
constexpr std::uint8_t kSections[] = {kInfoSectionNumbers, kInfoSectionTexts, kInfoSectionByteFields,
                                      kInfoSectionLongByteFields};

// The entry is not owned; it points to an object of the base, which must outlive the list.
struct IndexedEntry {
    unsigned index;
    CBasicEntryClass* entry;
};

// An information entry travels in the section of its value kind.
std::vector<IndexedEntry> EntriesOfSection(CInfoBaseType& base, std::uint8_t section)
{
    std::vector<IndexedEntry> entries;
    int slot = 0;
    // When the iteration cannot begin, the list stays empty and the writer skips the section as if
    // it had no entries. EndIteration is due only after a successful begin.
    if (!base.BeginIteration(slot))
        return entries;
    CBasicEntryClass* entry = nullptr;
    unsigned index = 0;
    while (base.GetNextEntry(slot, entry, index)) {
        if (entry != nullptr && entry->GetValueKind() == section)
            entries.push_back({index, entry});
    }
    base.EndIteration();
    return entries;
}

} // namespace

FileBytes WriteInformationFile(CInfoBaseType& base, std::uint8_t type)
{
    FileBytes out{static_cast<std::uint8_t>(kInfoFileFormat), kInfoIndexWidthTwoBytes, type};
    for (std::uint8_t section : kSections) {
        const auto entries = EntriesOfSection(base, section);
        if (entries.empty())
            continue;
        out.push_back(section);
        for (const IndexedEntry& item : entries) {
            const std::uint32_t size = item.entry->GetEncodedSize(false);
            // Remembers where this element starts, so that a failed Encode can be undone by
            // cutting back to it. Index 300 goes out as 2C 01, then the value is encoded in place.
            const std::size_t at = out.size();
            out.push_back(static_cast<std::uint8_t>(item.index));
            out.push_back(static_cast<std::uint8_t>(item.index >> 8));
            out.resize(at + 2 + size);
            std::uint32_t written = 0;
            if (!item.entry->Encode(RegisterBuffer(out.data() + at + 2, size), written, false) || written != size)
                out.resize(at); // cannot happen for the unit's entries; never leave half an element
        }
        // These two bytes stand where an index would, so no entry may have index 0xFFFF.
        out.push_back(0xFF);
        out.push_back(0xFF);
    }
    return out;
}

FileBytes WriteConfigurationImage(const CConfigBaseType& config)
{
    FileBytes image(config.GetImageSize(CConfigBaseType::kAllGroups));
    std::uint32_t written = 0;
    if (config.WriteImage(image, CConfigBaseType::kAllGroups, written) != kImageOk)
        return {};
    // The buffer was sized before writing; it is cut to the bytes really written. A failure gives
    // an empty vector, never a partial image.
    image.resize(written);
    return image;
}

FileBytes WriteBoardFile(const BoardIdentification& board)
{
    FileBytes out{5, 1, board.code};
    for (std::size_t i = 0; i < board.texts.size(); ++i) {
        // Skipping does not renumber: with only texts[0] and texts[2] filled, the records carry
        // places 1 and 3. A text must not contain a zero byte, since that ends its record.
        if (board.texts[i].empty())
            continue;
        out.push_back(static_cast<std::uint8_t>(i + 1));
        out.insert(out.end(), board.texts[i].begin(), board.texts[i].end());
        out.push_back(0);
    }
    return out;
}

FileBytes WritePhoneBookFile(std::uint8_t softwareType, const std::vector<FileBytes>& entries)
{
    FileBytes out{1, 2, softwareType};
    for (const FileBytes& entry : entries) {
        // The mark precedes each entry, the first included. There is no count or end mark, so an
        // empty phone book is just the three header bytes.
        out.push_back(0xFF);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

FileMessage InformationNumber(unsigned index, std::uint32_t value)
{
    // Index 170 with value 0x01020304 gives AA 00 04 03 02 01 after the two leading bytes; the
    // closing FF FF is the end index.
    return {kInfoCommand,
            0,
            static_cast<std::uint8_t>(index),
            static_cast<std::uint8_t>(index >> 8),
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24),
            0xFF,
            0xFF};
}

} // namespace unitsim
