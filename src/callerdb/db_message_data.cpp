/*
 * Tracks who holds a request through one atomic claim, so that an answer is either delivered or
 * dropped. The worker calls Take before its work and Complete after it, or PutBack to return it;
 * the asker calls GiveUp when it stops waiting. Each step is a compare-and-exchange from an
 * expected state, so the side that comes too late learns it from the result.
 */
#include "callerdb/db_message_data.h"

#include "platform/tick.h"

CDbMessageData::CDbMessageData(DbRequestType type, std::int32_t subtype)
    : m_type(static_cast<std::int32_t>(type)), m_subtype(subtype), m_tick(platform::GetTickCount())
{
}

void CDbMessageData::SetWaiting(bool waiting)
{
    m_wait = waiting ? 1 : 0;
    if (waiting && !m_event)
        m_event = std::make_unique<platform::Event>(false);
}

bool CDbMessageData::Take()
{
    int expected = kQueued;
    return m_claim.compare_exchange_strong(expected, kInHand);
}

void CDbMessageData::PutBack()
{
    int expected = kInHand;
    m_claim.compare_exchange_strong(expected, kQueued);
}

bool CDbMessageData::Complete()
{
    int expected = kInHand;
    // A failed exchange loads the current state into expected, so a request answered without
    // having been taken also counts as completed.
    return m_claim.compare_exchange_strong(expected, kAnswered) || expected == kQueued;
}

bool CDbMessageData::GiveUp()
{
    int expected = kQueued;
    if (m_claim.compare_exchange_strong(expected, kWithdrawn))
        return true;
    if (expected == kInHand && m_claim.compare_exchange_strong(expected, kGivenUp))
        return true;
    // Giving up twice stays true, so the asker and the watchdog may both call this.
    return expected == kWithdrawn || expected == kGivenUp;
}

void CDbMessageData::SetOwnedData(std::unique_ptr<CallerDbPayload> data)
{
    m_ownedData = std::move(data);
    m_borrowedData = nullptr;
}

void CDbMessageData::SetBorrowedData(CallerDbPayload* data)
{
    m_ownedData.reset();
    m_borrowedData = data;
}

CallerDbNotification CDbMessageData::ToNotification()
{
    CallerDbNotification notification;
    notification.type = m_type;
    notification.state = m_value;
    notification.subtype = m_subtype;
    notification.requestId = static_cast<std::uint32_t>(m_requestId);
    notification.done = m_result != 0;
    notification.text = m_text;
    if (m_type == static_cast<std::int32_t>(DbRequestType::LookupCaller))
        notification.caller = std::make_unique<CCallerInfo>(m_record);
    // Moved, not copied: a second notification would have no payload, and a borrowed block is not
    // passed on.
    notification.payload = std::move(m_ownedData);
    return notification;
}

DbRequest MakeDbRequest(DbRequestType type, std::int32_t subtype)
{
    return std::make_shared<CDbMessageData>(type, subtype);
}

void AttachWhenWritten(CDbMessageData& request, std::function<void()> written)
{
    if (!written)
        return;
    auto payload = std::make_unique<HistoryWrittenPayload>();
    payload->written = std::move(written);
    request.SetOwnedData(std::move(payload));
}
