/*
 * Keeps the registered information entries in three index maps and moves their values between unit
 * data and memory. A block selects its section first, and that choice then decides both how an
 * element is measured and which map its index is looked up in. A file is a three-byte header
 * followed by such blocks, so reading it is a reset and a loop over the telegram parser. Writing
 * goes the other way, from one entry into a telegram. Resets and completed block parses end by
 * publishing the hardware type for other threads.
 */
#include "registers/info_base.h"

#include "link/telegram.h"
#include "registers/update_object.h"

#include <algorithm>

namespace {

constexpr int kSharedMap = 2; // sections 2 and 6
constexpr std::uint16_t kOneByteEndIndex = 0xFF;
constexpr std::uint16_t kTwoByteEndIndex = 0xFFFF;
constexpr std::uint32_t kMaxTelegramLength = 0xFFFF; // L is a 16-bit field

bool IsInfoSection(unsigned section)
{
    return section == kInfoSectionNumbers || section == kInfoSectionTexts || section == kInfoSectionByteFields ||
           section == kInfoSectionLongByteFields;
}

// Returns -1 for a section without a map, which MapOf turns into null. Sections 2 and 6 give the
// same number, so an index registered under one is found, and is already taken, under the other.
int MapNumberOf(unsigned section)
{
    switch (section) {
    case kInfoSectionNumbers:
        return 0;
    case kInfoSectionTexts:
        return 1;
    case kInfoSectionByteFields:
    case kInfoSectionLongByteFields:
        return kSharedMap;
    default:
        return -1;
    }
}

} // namespace

// --- policy3Sections -------------------------------------------------------------------

policy3Sections::SectionMap* policy3Sections::MapOf(unsigned section)
{
    const int map = MapNumberOf(section);
    return map < 0 ? nullptr : &m_maps[static_cast<std::size_t>(map)];
}

const policy3Sections::SectionMap* policy3Sections::MapOf(unsigned section) const
{
    const int map = MapNumberOf(section);
    return map < 0 ? nullptr : &m_maps[static_cast<std::size_t>(map)];
}

bool policy3Sections::AddEntry(unsigned section, unsigned index, CBasicEntryClass* entry)
{
    SectionMap* map = MapOf(section);
    if (map == nullptr || entry == nullptr || index > 0xFFFF)
        return false;
    // emplace never replaces an existing entry, so a duplicate index returns false and the first
    // pointer stays. The map stores the bare pointer: the entry must outlive its use here.
    return map->emplace(static_cast<std::uint16_t>(index), entry).second;
}

bool policy3Sections::SelectSection(std::uint8_t section, std::uint16_t& dataStart)
{
    if (!IsInfoSection(section))
        return false;
    // Reached only for the four known sections, so the current section always has a map. After a
    // refusal both it and dataStart keep their old values.
    m_currentSection = section;
    dataStart = 1;
    return true;
}

bool policy3Sections::SetCurrentSection(std::uint8_t section)
{
    std::uint16_t dataStart = 0;
    return SelectSection(section, dataStart);
}

std::uint32_t policy3Sections::GetElementLength(RegisterBytes element) const
{
    switch (m_currentSection) {
    case kInfoSectionTexts:
        return policyZeroTerminatedStringEntry::GetElementSize(element);
    case kInfoSectionByteFields:
        return policy1stDataIsLengthInfoEntry<255>::GetElementSize(element);
    case kInfoSectionLongByteFields:
        return policy1stDataIsLengthInfoEntry<256>::GetElementSize(element);
    // Section 0 is the only one left here, because SelectSection admits no others.
    default:
        return policyFixedSizeEntry<4>::GetElementSize(element);
    }
}

bool policy3Sections::BeginIteration(int& slot)
{
    if (m_depth >= kIterationSlots)
        return false;
    // Slots are handed out like a stack: the first open walk gets 0, a walk nested in it gets 1.
    // The depth is also the number of open slots, which GetNextEntry uses to refuse a closed one.
    slot = m_depth++;
    m_slots[static_cast<std::size_t>(slot)] = IterationSlot{0, m_maps[0].cbegin()};
    return true;
}

bool policy3Sections::GetNextEntry(int slot, CBasicEntryClass*& entry, unsigned& index)
{
    if (slot < 0 || slot >= m_depth)
        return false;
    IterationSlot& walk = m_slots[static_cast<std::size_t>(slot)];
    while (walk.map < static_cast<int>(m_maps.size())) {
        const SectionMap& map = m_maps[static_cast<std::size_t>(walk.map)];
        if (walk.position != map.cend()) {
            index = walk.position->first;
            entry = walk.position->second;
            // Steps on before returning, so the slot already points at the following entry while
            // the caller works on this one.
            ++walk.position;
            return true;
        }
        // Empty maps are passed over by the loop. Past the last map the position is left alone and
        // walk.map stays at 3, so further calls keep returning false.
        if (++walk.map < static_cast<int>(m_maps.size()))
            walk.position = m_maps[static_cast<std::size_t>(walk.map)].cbegin();
    }
    return false;
}

void policy3Sections::EndIteration()
{
    // Takes no slot number, so nested walks must be closed in the reverse order of their opening.
    if (m_depth > 0)
        --m_depth;
}

// --- CInfoBaseType ---------------------------------------------------------------------

CInfoBaseType::CInfoBaseType()
{
    SetHeader(kInfoFileFormat);
    SetVersion(kInfoIndexWidthTwoBytes);
}

bool CInfoBaseType::ResetAll()
{
    if (!TBasicSetBase::ResetAll())
        return false;
    SetHeader(kInfoFileFormat);
    SetVersion(kInfoIndexWidthTwoBytes);
    m_type = kInfoTypeAfterReset;
    // Comes after the values are reset, so other threads no longer see the hardware type of the
    // earlier contents.
    PublishHardwareType();
    return true;
}

CBasicEntryClass* CInfoBaseType::FindEntry(unsigned section, unsigned index) const
{
    const SectionMap* map = MapOf(section);
    if (map == nullptr || index > 0xFFFF)
        return nullptr;
    const auto found = map->find(static_cast<std::uint16_t>(index));
    return found == map->end() ? nullptr : found->second;
}

CBasicEntryClass* CInfoBaseType::FindSectionEntry(unsigned index) const
{
    return FindEntry(GetCurrentSection(), index);
}

// Walks index and element pairs with p as the read position. With two-byte indexes, the block 00,
// 03 00, four value bytes, FF FF moves p through 1, 3, 7 and 9 and consumes 9 bytes. Data that
// stop right after an element, without an end index, are also a good result.
int CInfoBaseType::ParseInfoTelegram(RegisterBytes data, std::uint32_t& consumed, CUpdateObject* changes,
                                     bool firstOnly)
{
    consumed = 0;
    if (data.empty())
        return kInfoResultOverrun;
    std::uint16_t dataStart = 0;
    if (!SelectSection(data[0], dataStart))
        return kInfoResultBadSection;

    const unsigned section = GetCurrentSection();
    const bool oneByteIndexes = HasOneByteIndexes();
    const std::size_t length = data.size();
    std::size_t p = dataStart;
    while (p < length) {
        unsigned index = 0;
        if (oneByteIndexes) {
            index = data[p];
            p += 1;
            if (index == kOneByteEndIndex)
                break;
        } else {
            if (length - p < 2) { // an index cut off by the end of the data
                // Counts the whole index although one byte is there, which puts p past length and
                // so yields the overrun result below.
                p += 2;
                break;
            }
            index = xbyte::ReadLe16(data.data() + p);
            p += 2;
            if (index == kTwoByteEndIndex)
                break;
        }

        // The element is measured first and decoded only when it lies wholly inside
        // the data; the parse always moves on by the element's own length.
        const RegisterBytes rest = data.subspan(std::min(p, length));
        const std::uint32_t elementLength = GetElementLength(rest);
        if (elementLength > rest.size()) {
            // p ends beyond length here, and that is what reports the overrun. If the same block
            // stopped after 5 bytes, p would go from 3 to 7, so consumed can exceed the size of
            // the data.
            p += elementLength;
            break;
        }
        CBasicEntryClass* entry = FindSectionEntry(index);
        // Dropping the pointer instead of leaving the loop keeps the position right: the element
        // is still measured and skipped, just like one with an unregistered index.
        if (firstOnly && !(section == kInfoSectionNumbers && index == 0))
            entry = nullptr;
        if (entry != nullptr) {
            // Section 6 is marked in the top byte of the address, so index 5 becomes 0x06000005;
            // the other sections pass the plain index.
            const std::uint32_t address =
                section == kInfoSectionLongByteFields ? (index | (std::uint32_t{section} << 24)) : index;
            std::uint32_t used = 0;
            entry->Decode(address, rest.first(elementLength), used, changes, true);
        }
        p += elementLength;
    }

    consumed = static_cast<std::uint32_t>(std::min<std::size_t>(p, 0xFFFFFFFFu));
    PublishHardwareType();
    return p > length ? kInfoResultOverrun : kInfoResultOk;
}

int CInfoBaseType::ReadImage(RegisterBytes file, std::uint32_t& consumed, CUpdateObject* changes)
{
    consumed = 0;
    ResetAll();
    if (file.size() < kInfoFileHeaderSize) {
        consumed = static_cast<std::uint32_t>(kInfoFileHeaderSize);
        return kInfoResultOverrun;
    }
    // The header must be stored before the first block is parsed, because the parser takes the
    // index width from it.
    SetHeader(file[0]);
    SetVersion(file[1]);
    m_type = file[2];

    // With a foreign format the blocks are still walked, but only for the hardware type; the other
    // entries keep their reset values.
    const bool firstOnly = GetFormat() != kInfoFileFormat;
    std::size_t p = kInfoFileHeaderSize;
    while (p < file.size()) {
        std::uint32_t blockConsumed = 0;
        const int result = ParseInfoTelegram(file.subspan(p), blockConsumed, changes, firstOnly);
        // A block that parses well consumes at least its section byte, so the loop always
        // advances. A refused section consumes nothing, but the result test then leaves the loop.
        p += blockConsumed;
        if (result != kInfoResultOk) {
            consumed = static_cast<std::uint32_t>(p);
            return result;
        }
    }
    consumed = static_cast<std::uint32_t>(p);
    // Tested after the loop so that the hardware type has been taken by then. An error inside a
    // block returns earlier and takes precedence over this result.
    if (firstOnly)
        return kInfoResultBadFormat;
    return p > file.size() ? kInfoResultOverrun : kInfoResultOk;
}

bool CInfoBaseType::FillWriteTelegram(unsigned kind, unsigned index, CKplTelegram& telegram)
{
    // Only the low 14 bits address the register: 0x8005 looks up and writes index 5.
    const unsigned registerIndex = index & 0x3FFF;
    CBasicEntryClass* entry = FindEntry(kind, registerIndex);
    if (entry == nullptr)
        return false;

    const bool oneByteIndexes = HasOneByteIndexes();
    // Type, command, section and index follow seven leading bytes, so the value starts at 7 + 4 =
    // 11, or at 12 with a second index byte.
    const std::uint32_t valueStart = oneByteIndexes ? 11 : 12;
    const std::uint32_t size = entry->GetEncodedSize(false);
    // Keeps the end of the value within the 16-bit length: with two-byte indexes a value may take
    // up to 65535 - 12 = 65523 bytes.
    if (size > kMaxTelegramLength - valueStart)
        return false;
    const std::uint32_t needed = valueStart + size + kFrameCrcLength;
    // Never asks for less than the present capacity. It has to come before the bytes are set,
    // since it starts the telegram afresh.
    telegram.Reinitialize(std::max(telegram.GetCapacity(), needed));

    telegram.SetByte(7, kTelegramTypeUnitData);
    telegram.SetByte(8, kInfoCommand);
    telegram.SetByte(9, static_cast<std::uint8_t>(kind));
    telegram.SetByte(10, static_cast<std::uint8_t>(registerIndex));
    if (!oneByteIndexes)
        telegram.SetByte(11, static_cast<std::uint8_t>(registerIndex >> 8));

    const int writable = telegram.GetWritableLength();
    // Without this test the unsigned subtraction below would wrap to a huge room.
    if (writable < static_cast<int>(valueStart))
        return false;
    const RegisterBuffer room(telegram.GetData() + valueStart, static_cast<std::size_t>(writable) - valueStart);
    std::uint32_t written = 0;
    if (!entry->Encode(room, written, false))
        return false;
    // The length follows the bytes really written, not the size asked for above: a 4-byte value
    // with a one-byte index gives 15.
    telegram.SetLength(static_cast<int>(valueStart + written));
    return true;
}

void CInfoBaseType::PublishHardwareType()
{
    std::uint32_t value = 0;
    if (CBasicEntryClass* entry = FindEntry(kInfoSectionNumbers, 0)) {
        std::array<std::uint8_t, 4> bytes{};
        std::uint32_t written = 0;
        // A value counts only when it fills exactly four bytes; a missing entry, a failed encode
        // or a shorter value publishes 0.
        if (entry->Encode(bytes, written, false) && written == bytes.size())
            value = xbyte::ReadLe32(bytes.data());
    }
    // The release store pairs with the acquire load in GetPublishedHardwareType, so other threads
    // read this copy and need not touch the entry or the maps.
    m_publishedHardwareType.store(value, std::memory_order_release);
}
