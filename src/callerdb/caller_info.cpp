/*
 * Keeps one caller's marks, block date and telephone numbers consistent while callers edit them or
 * a line's state block is taken over. Number operations turn a text or database id into an index
 * of the number list, then use that index in the type and id vectors, which may be longer or
 * shorter than the list. The setters for the flags and the block act only once m_state says there
 * is a record, so the state has to be set first. SetCurrentNumber joins the pieces: it selects,
 * renames or appends a number and keeps its ids in step.
 */
#include "callerdb/caller_info.h"

#include "registers/caller_state_view.h"

#include <algorithm>

namespace {

using namespace caller_record;

// Folds only A to Z. The sizes are compared first because std::equal takes its length from a alone
// and would read past the end of a shorter b.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Only ever lengthens, so ids already stored keep their places and no index becomes invalid.
void GrowTo(std::vector<std::int32_t>& ids, std::size_t size, std::int32_t fill)
{
    if (ids.size() < size)
        ids.resize(size, fill);
}

} // namespace

// The 20 entries exist before there is a number; they hold the same 1 and 0 that an index beyond
// the vectors reads as.
CCallerInfo::CCallerInfo() : m_typeIds(kInitialIdCount, kDefaultTypeId), m_numberIds(kInitialIdCount, 0) {}

bool CCallerInfo::IsEqual(const CCallerInfo& other) const
{
    // The lists compare by their parts, not by their buffers' sizes: two lists of
    // the same numbers are equal however far either buffer has grown.
    return m_state == other.m_state && m_callerId == other.m_callerId && m_name == other.m_name &&
           m_firstName == other.m_firstName && m_street == other.m_street && m_zip == other.m_zip &&
           m_town == other.m_town && m_topic == other.m_topic && m_number == other.m_number &&
           m_gender == other.m_gender && m_mood == other.m_mood && m_blockedUntil == other.m_blockedUntil &&
           m_flag1 == other.m_flag1 && m_numbers.IsEqual(other.m_numbers) &&
           m_numberTypes.IsEqual(other.m_numberTypes) && m_typeIds == other.m_typeIds;
}

bool CCallerInfo::HasRecord() const
{
    return m_state == kFound || m_state == kHasRecord || m_state == kEdited;
}

// Being blocked is worked out from the clock at each call, so a block ends by itself once its time
// has passed.
bool CCallerInfo::IsBlocked() const
{
    return HasRecord() && platform::DateTime::Now() <= m_blockedUntil;
}

void CCallerInfo::SetBlocked(bool on, const platform::DateTime& until)
{
    // Blocking a caller who is already blocked changes nothing, not even the end date: a later
    // until is ignored unless the block is taken off first.
    if (!HasRecord() || IsBlocked() == on)
        return;
    if (!on) {
        m_blockedUntil = platform::DateTime(0.0);
        return;
    }
    const platform::DateTime now = platform::DateTime::Now();
    m_blockedUntil = until.IsValid() && until > now ? until : now.PlusDays(kDefaultBlockDays);
}

// Without a record the call is dropped silently, so code that fills a record sets m_state before
// the flags.
void CCallerInfo::SetFlag1(bool on)
{
    if (HasRecord())
        m_flag1 = on ? 1 : 0;
}

void CCallerInfo::SetFlag2(bool on)
{
    if (HasRecord())
        m_flag2 = on ? 1 : 0;
}

std::int32_t CCallerInfo::TypeIdAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_typeIds.size() ? m_typeIds[static_cast<std::size_t>(index)]
                                                                            : kDefaultTypeId;
}

std::int32_t CCallerInfo::NumberIdAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_numberIds.size()
               ? m_numberIds[static_cast<std::size_t>(index)]
               : 0;
}

// An empty text is turned away before the search, so it cannot match an empty part of the list.
int CCallerInfo::FindNumber(std::string_view number) const
{
    return number.empty() ? -1 : m_numbers.FindPart(number, false);
}

std::string CCallerInfo::GetNumberById(std::int32_t numberId) const
{
    // The loop runs over the number texts, not the id vector, so unused id entries are never hits.
    // Id 0 finds the first number without a database id.
    const int count = m_numbers.GetPartCount();
    for (int i = 0; i < count; ++i) {
        if (NumberIdAt(i) == numberId)
            return m_numbers.GetPart(i);
    }
    return {};
}

bool CCallerInfo::SelectNumberById(std::int32_t numberId)
{
    // The current number is overwritten even when no number has the id; it is then empty.
    m_number = GetNumberById(numberId);
    return !m_number.empty();
}

std::int32_t CCallerInfo::GetNumberTypeId(std::string_view number) const
{
    const int index = FindNumber(number);
    return index < 0 ? kDefaultTypeId : TypeIdAt(index);
}

bool CCallerInfo::SetNumberTypeId(std::string_view number, std::int32_t typeId)
{
    const int index = FindNumber(number);
    if (index < 0)
        return false;
    GrowTo(m_typeIds, static_cast<std::size_t>(index) + 1, kDefaultTypeId);
    m_typeIds[static_cast<std::size_t>(index)] = typeId;
    return true;
}

std::int32_t CCallerInfo::GetNumberId(std::string_view number) const
{
    const int index = FindNumber(number);
    return index < 0 ? 0 : NumberIdAt(index);
}

// Changes only the text in the list. The ids and type text stay, and so does m_number, which a
// caller renaming the current number has to set itself.
bool CCallerInfo::SetNumberText(std::int32_t numberId, std::string_view text)
{
    const int count = m_numbers.GetPartCount();
    for (int i = 0; i < count; ++i) {
        if (NumberIdAt(i) == numberId) {
            m_numbers.SetPart(i, text);
            return true;
        }
    }
    return false;
}

// Example: the list holds "123" with id 7 and the call is ("456", 0). No entry matches and none
// has id 0, so "456" is appended at index 1 with type text "?", type id 1 and id 0. A following
// ("789", 0) finds that id 0 and renames the entry instead of adding a third.
void CCallerInfo::SetCurrentNumber(std::string_view text, std::int32_t numberId)
{
    if (numberId > 0 && SelectNumberById(numberId))
        return;
    // After a positive id that no number has, SelectNumberById has already emptied m_number; with
    // an id of 0 or less the current number is still the old one.
    if (text.empty())
        return;
    int index = -1;
    if (numberId <= 0) {
        // A number already in the list is used as it is; otherwise the number this
        // PC added without a database id takes the new text. (Renaming first would
        // turn that number into a second copy of a listed one.)
        index = FindNumber(text);
        if (index < 0 && SetNumberText(0, text))
            index = FindNumber(text);
    }
    // Noted before index is reassigned, since the condition below still has to tell a new entry
    // from one found.
    const bool appended = index < 0;
    if (appended) {
        index = m_numbers.AppendPart(text);
        m_numberTypes.SetPart(index, kUnknownTypeText);
    }
    // The list can be longer than either id vector, so both grow before they are indexed.
    const auto at = static_cast<std::size_t>(index);
    GrowTo(m_typeIds, at + 1, kDefaultTypeId);
    GrowTo(m_numberIds, at + 1, 0);
    // A number the database knows keeps its type and id: a number id of 0 or
    // less only says that the caller of this function does not know it.
    if (appended || m_numberIds[at] <= 0) {
        m_typeIds[at] = kDefaultTypeId;
        m_numberIds[at] = numberId;
    }
    // Takes the given spelling, which may differ in case from the listed one.
    m_number = std::string(text);
}

bool CCallerInfo::IsHdNumber(int index, const NumberTypeKinds* database) const
{
    // The type text is tried first, so HD numbers are recognised without a database too.
    if (EqualsIgnoringAsciiCase(m_numberTypes.GetPart(index), kHdTypeText))
        return true;
    return database != nullptr && static_cast<std::size_t>(index) < m_typeIds.size() &&
           database->GetNumberTypeKind(m_typeIds[static_cast<std::size_t>(index)]) == number_type_kind::kHd;
}

bool CCallerInfo::PickByHdNumbers(bool includeOrdinary, bool includeHd, const NumberTypeKinds* database) const
{
    const int count = m_numbers.GetPartCount();
    // A record without any number counts as an ordinary one here.
    if (count <= 1)
        return count == 1 && IsHdNumber(0, database) ? includeHd : includeOrdinary;
    for (int i = 0; i < count; ++i) {
        if (IsHdNumber(i, database) == includeHd)
            return true;
    }
    return false;
}

bool CCallerInfo::HasExtendedNumber(const NumberTypeKinds* database) const
{
    if (database == nullptr)
        return false;
    // The id vector normally has more entries than there are numbers; the smaller count keeps both
    // lookups in range.
    const int count = std::min(m_numbers.GetPartCount(), static_cast<int>(m_typeIds.size()));
    for (int i = 0; i < count; ++i) {
        if (m_numbers.GetPart(i).empty())
            continue;
        const int kind = database->GetNumberTypeKind(m_typeIds[static_cast<std::size_t>(i)]);
        if (kind >= number_type_kind::kFirstExtended && kind <= number_type_kind::kLastExtended)
            return true;
    }
    return false;
}

std::string CCallerInfo::GetDisplayName(bool nameOnly, std::string_view number, std::string_view fallback) const
{
    return CallerDisplayName(m_name, m_firstName, nameOnly, m_number.empty() ? number : m_number, fallback);
}

// Copies the flags directly instead of through the setters, so they are stored whatever the new
// state is. Street, ZIP, the dates and the blocked-until time stay as they were, and without a
// given number so do the number lists and the current number.
void CCallerInfo::AssignFromState(const CCallerStateView& view, std::optional<std::string_view> number)
{
    if (m_state == kEdited)
        return;
    m_state = view.GetState();
    m_callerId = view.GetCallerId();
    m_mood = view.GetMood();
    m_value1 = static_cast<std::uint8_t>(view.GetValue1());
    m_value2 = static_cast<std::uint8_t>(view.GetValue2());
    m_gender = view.GetGender();
    m_flag1 = view.GetFlag1Bit() ? 1 : 0;
    m_flag2 = view.GetFlag2Bit() ? 1 : 0;
    m_name = view.GetName();
    m_firstName = view.GetFirstName();
    m_topic = view.GetTopic();
    m_town = view.GetTown();
    if (number) {
        m_number = std::string(*number);
        m_numbers.Clear();
        m_numbers.SetPart(0, *number);
        // Both vectors are replaced whole, so no id of an earlier number stays behind; only entry
        // 0 belongs to a number now.
        m_typeIds.assign(kInitialIdCount, 0);
        m_typeIds[0] = kDefaultTypeId;
        m_numberIds.assign(kInitialIdCount, 0);
        m_numberIds[0] = view.GetNumberId();
    }
}
