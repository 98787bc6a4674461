/*
 * Moves a caller's numbers between the record's parallel lists and a form's fields. Edits unpack
 * the lists into one entry per number, change the entries and pack them again, so that number,
 * type text, type id and number id stay together. Both edits then see to it that the record's
 * current number is not left on one they took out. Further helpers compare number lists, derive
 * the record's state after editing and join texts for a sentence.
 */
#include "callerdb/caller_form.h"

#include "callerdb/database.h"

#include <algorithm>

// The list of numbers decides how many entries there are. The other three lists may be shorter; an
// entry past their end gets an empty type text and keeps its default ids.
std::vector<CallerNumberEntry> CallerNumbers(const CCallerInfo& record)
{
    std::vector<CallerNumberEntry> entries;
    const int count = record.m_numbers.GetPartCount();
    for (int i = 0; i < count; ++i) {
        CallerNumberEntry entry;
        entry.number = record.m_numbers.GetPart(i);
        entry.typeText = i < record.m_numberTypes.GetPartCount() ? record.m_numberTypes.GetPart(i) : std::string();
        const auto index = static_cast<std::size_t>(i);
        if (index < record.m_typeIds.size())
            entry.typeId = record.m_typeIds[index];
        if (index < record.m_numberIds.size())
            entry.numberId = record.m_numberIds[index];
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Replaces all four lists together, since they are matched by index alone.
void SetCallerNumbers(CCallerInfo& record, const std::vector<CallerNumberEntry>& entries)
{
    record.m_numbers.Clear();
    record.m_numberTypes.Clear();
    const std::size_t count = entries.size();
    // The type ids are padded with the default type to at least the form's number of fields, so
    // there is one for each field even when fewer numbers exist.
    record.m_typeIds.assign(std::max(count, std::size_t{kCallerFormNumberCount}), caller_record::kDefaultTypeId);
    // The list of number ids never shrinks: with five old ids and two entries it stays five long,
    // and the last three become 0.
    record.m_numberIds.assign(std::max(count, record.m_numberIds.size()), 0);
    for (std::size_t i = 0; i < count; ++i) {
        record.m_numbers.AppendPart(entries[i].number);
        // A type text keeps its place even when it is empty.
        record.m_numberTypes.AppendPart(entries[i].typeText.empty() ? std::string(caller_record::kUnknownTypeText)
                                                                    : entries[i].typeText);
        record.m_typeIds[i] = entries[i].typeId;
        record.m_numberIds[i] = entries[i].numberId;
    }
}

void ReadCallerFormNumbers(CCallerInfo& record, const std::array<CallerFormNumber, kCallerFormNumberCount>& fields,
                           const CDatabase* database)
{
    const std::vector<CallerNumberEntry> before = CallerNumbers(record);
    std::vector<CallerNumberEntry> after;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].number.empty())
            continue;
        CallerNumberEntry entry;
        entry.number = fields[i].number;
        entry.typeText = fields[i].typeName;
        entry.typeId =
            database != nullptr ? database->FindNumberTypeIdByName(fields[i].typeName) : caller_record::kDefaultTypeId;
        // The id comes from the field's own position, not from the position in the new list. If
        // field 0 is empty and field 1 filled, the number becomes entry 0 but keeps the id that
        // old entry 1 had.
        if (i < before.size())
            entry.numberId = before[i].numberId;
        after.push_back(std::move(entry));
    }
    // The form shows only its fixed count of fields, so numbers beyond them are carried over
    // unchanged; otherwise storing the form would drop them.
    for (std::size_t i = fields.size(); i < before.size(); ++i)
        after.push_back(before[i]);
    SetCallerNumbers(record, after);
    // The current number stays only if an entry has exactly the same text; otherwise the first
    // entry takes its place, or an empty text when no numbers remain.
    const bool currentKept =
        !record.m_number.empty() && std::any_of(after.begin(), after.end(), [&](const CallerNumberEntry& entry) {
            return entry.number == record.m_number;
        });
    if (!currentKept)
        record.m_number = after.empty() ? std::string() : after.front().number;
}

void RemoveCallerNumbers(CCallerInfo& record, const CCallerInfo::NumberList& numbers)
{
    std::vector<CallerNumberEntry> entries = CallerNumbers(record);
    std::erase_if(entries, [&](const CallerNumberEntry& entry) { return numbers.FindPart(entry.number, true) >= 0; });
    SetCallerNumbers(record, entries);
    // Tested against the removed numbers, not the remaining ones: a current number that is in
    // neither list stays as it is.
    if (numbers.FindPart(record.m_number, true) >= 0)
        record.m_number = entries.empty() ? std::string() : entries.front().number;
}

// Order counts and the texts must match exactly, so "1", "2" differs from "2", "1". Type texts and
// ids are not compared.
bool SameCallerNumbers(const CCallerInfo::NumberList& a, const CCallerInfo::NumberList& b)
{
    if (a.GetPartCount() != b.GetPartCount())
        return false;
    for (int i = 0; i < a.GetPartCount(); ++i)
        if (a.GetPart(i) != b.GetPart(i))
            return false;
    return true;
}

// Completeness is tested first: without a number, or with both names empty, the record counts as
// empty even if it was changed. An edited state is kept when nothing differs from before, so an
// earlier edit is not forgotten.
std::int32_t EditedCallerState(const CCallerInfo& record, const CCallerInfo& before)
{
    if (record.m_number.empty() || (record.m_name.empty() && record.m_firstName.empty()))
        return caller_record::kEmpty;
    if (record.IsDifferent(before) || before.m_state == caller_record::kEdited)
        return caller_record::kEdited;
    return caller_record::kFound;
}

std::string JoinWithAnd(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the last part is preceded by "and": three parts give "a, b and c", two give "a and
        // b", one stands alone.
        if (i > 0)
            text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}
