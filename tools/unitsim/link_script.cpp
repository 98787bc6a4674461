/*
 * Keeps each scripted fault as a countdown under one mutex: the setters overwrite it, and the Take
 * calls use it up one matching frame at a time.
 */
#include "unitsim/link_script.h"

namespace unitsim {

bool LinkScript::Rule::Applies(bool forPoll) const
{
    if (count == 0)
        return false;
    switch (scope) {
    case AckScope::Polls:
        return forPoll;
    case AckScope::Data:
        return !forPoll;
    case AckScope::Any:
        break;
    }
    return true;
}

bool LinkScript::Rule::Take(bool forPoll)
{
    if (!Applies(forPoll))
        return false;
    // Only positive counts run down, so kForever (-1) keeps matching.
    if (count > 0)
        --count;
    return true;
}

void LinkScript::WithholdAcknowledges(int count, AckScope scope)
{
    std::lock_guard lock(m_lock);
    // Replaces what is left of the earlier rule rather than adding to it; count 0 switches it off.
    m_withhold = Rule{count, scope};
}

void LinkScript::DuplicateAcknowledges(int count, AckScope scope)
{
    std::lock_guard lock(m_lock);
    m_duplicate = Rule{count, scope};
}

void LinkScript::RejectData(int count)
{
    std::lock_guard lock(m_lock);
    m_rejectData = count;
}

void LinkScript::Clear()
{
    std::lock_guard lock(m_lock);
    m_withhold = Rule{};
    m_duplicate = Rule{};
    m_rejectData = 0;
}

LinkScript::AckAction LinkScript::TakeAcknowledgeAction(bool forPoll)
{
    std::lock_guard lock(m_lock);
    if (m_withhold.Take(forPoll))
        return AckAction::Withhold;
    // Reached only when nothing was withheld, so with both counts at 1 and scope Any, the first
    // acknowledge is withheld and the second duplicated.
    if (m_duplicate.Take(forPoll))
        return AckAction::Duplicate;
    return AckAction::Send;
}

bool LinkScript::TakeDataReject()
{
    std::lock_guard lock(m_lock);
    if (m_rejectData == 0)
        return false;
    if (m_rejectData > 0)
        --m_rejectData;
    return true;
}

} // namespace unitsim
