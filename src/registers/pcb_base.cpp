/*
 * Holds a board's identification texts in a small table of places and fills them from a board
 * file. Each record's place byte selects the entry that decodes the text following it. The table
 * keeps plain pointers to entries that live elsewhere, here as members of the set itself. Reading
 * does not clear earlier texts, so a place missing from the file keeps its old value unless
 * ResetAll runs first.
 */
#include "registers/pcb_base.h"

#include "util/scan_int.h"

#include <cstring>

// --- policyArray -----------------------------------------------------------------------

bool policyArray::AddEntry(unsigned place, CBasicEntryClass* entry)
{
    // The first entry of a place stays; a second one is refused rather than replacing it.
    if (place >= kPlaces || entry == nullptr || m_places[place] != nullptr)
        return false;
    m_places[place] = entry;
    return true;
}

bool policyArray::BeginIteration(int& slot)
{
    // The slot number is the nesting depth, so a seventh open iteration is refused and slot is
    // left unset.
    if (m_depth >= kIterationSlots)
        return false;
    slot = m_depth++;
    m_positions[static_cast<std::size_t>(slot)] = 0;
    return true;
}

bool policyArray::GetNextEntry(int slot, CBasicEntryClass*& entry, unsigned& place)
{
    // A slot works only while its iteration is open.
    if (slot < 0 || slot >= m_depth)
        return false;
    unsigned& position = m_positions[static_cast<std::size_t>(slot)];
    if (position >= kPlaces)
        return false;
    place = position;
    entry = m_places[position++];
    return true;
}

// Closes the innermost iteration, so nested ones must end in reverse order of their start. An
// extra call does nothing.
void policyArray::EndIteration()
{
    if (m_depth > 0)
        --m_depth;
}

// --- CPcbBaseType ----------------------------------------------------------------------

CPcbBaseType::CPcbBaseType(std::uint32_t expectedType) : m_expectedType(expectedType)
{
    SetHeader(kPcbFileHeader);
    SetVersion(kPcbFileVersion);
}

bool CPcbBaseType::ResetAll()
{
    // When the base refuses the reset, type, header and version keep their values.
    if (!TBasicSetBase::ResetAll())
        return false;
    m_type = 0;
    SetHeader(kPcbFileHeader);
    SetVersion(kPcbFileVersion);
    return true;
}

int CPcbBaseType::ReadImage(RegisterBytes file, std::uint32_t& consumed)
{
    consumed = 0;
    if (file.size() < 3) {
        consumed = 3;
        return kPcbResultOverrun;
    }
    SetHeader(file[0]);
    SetVersion(file[1]);
    m_type = file[2];
    consumed = 3;
    if (file[0] != kPcbFileHeader || (m_expectedType != 0 && m_type != m_expectedType))
        return kPcbResultBadHeader;

    std::size_t p = 3;
    while (p < file.size()) {
        const unsigned place = file[p];
        // p is below the size here, so p + 1 is at most the size and the text may be empty but
        // never out of range.
        const RegisterBytes text = file.subspan(p + 1);
        const void* zero = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
        if (zero == nullptr) { // the last text runs to the end of the file unterminated
            // One more than the file holds: the terminator that was not found.
            consumed = static_cast<std::uint32_t>(file.size() + 1);
            return kPcbResultOverrun;
        }
        // Counts the terminator too: the text "12" has length 3, and with its place byte the
        // record takes 4 bytes.
        const auto textLength = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - text.data()) + 1;
        // A record for a place without an entry is skipped. The step to the next record relies on
        // the terminator found above, not on what the decoder reports, so a text that fails to
        // decode does not shift the records after it.
        if (CBasicEntryClass* entry = GetEntry(place)) {
            std::uint32_t used = 0;
            entry->Decode(place, text.first(textLength), used, nullptr, true);
        }
        p += 1 + textLength;
    }
    consumed = static_cast<std::uint32_t>(p);
    return kPcbResultOk;
}

void CPcbBaseType::AssignFrom(CPcbBaseType& other)
{
    // Without this check the reset below would wipe the source as well.
    if (&other == this)
        return;
    ResetAll();
    SetHeader(other.GetHeader());
    SetVersion(other.GetVersion());
    // Places that only this set holds stay as the reset left them. The expected type is not taken
    // over, so this set goes on checking files against its own.
    for (unsigned place = 0; place < kPlaces; ++place) {
        CBasicEntryClass* mine = GetEntry(place);
        CBasicEntryClass* theirs = other.GetEntry(place);
        if (mine != nullptr && theirs != nullptr)
            mine->CopyFrom(*theirs);
    }
    m_type = other.m_type;
}

// --- CPcbBase --------------------------------------------------------------------------

CPcbBase::CPcbBase(std::uint32_t expectedType) : CPcbBaseType(expectedType) {}

bool CPcbBase::IsBoardArticle731906() const
{
    int article = 0;
    // A text that does not convert gives false, whatever article holds.
    return ScanInt(m_articleNumber.GetValue(), article) == ScanIntResult::Converted && article == 731906;
}

const std::string& CPcbBase::GetText(unsigned place) const
{
    // Static, so the returned reference stays valid after the call for a place outside 1..5.
    static const std::string kEmpty;
    switch (place) {
    case 1:
        return m_articleNumber.GetValue();
    case 2:
        return m_text2.GetValue();
    case 3:
        return m_text3.GetValue();
    case 4:
        return m_text4.GetValue();
    case 5:
        return m_maskedText.GetValue();
    default:
        return kEmpty;
    }
}
