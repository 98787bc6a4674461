#pragma once
// CDbMessageData: one request to the caller database and its answer. The same
// object travels to the worker and back: the asker fills the arguments, the
// worker's handler writes the answer into it, and it comes back either to the
// asker that waits for it or, as a notification, to the notify window.
#include "callerdb/caller_db_notification.h"
#include "callerdb/caller_info.h"
#include "platform/event.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

enum class DbRequestType : std::int32_t {
    StateNotification = 1,
    LookupCaller = 2,
    WriteCaller = 3,
    FillTelBook = 4,
    FillCities = 5,
    FillZipCodes = 6,
    FillCountries = 7,
    DeleteCaller = 8,
    IsNumberInUse = 9,
    LoadNumberTypes = 10,
    WriteNumberTypes = 11,
    WriteCallHistory = 12,
    WriteCallBackStates = 13,
    GetCityAndCountry = 14,
    SetParam = 15,
    FillCallHistory = 16,
    ErrorNotification = 17,
    NormalizeNumber = 18,
    GenericList = 19,
    DisasterNotification = 20,
};

// Look-up subtypes (request type 2, and the look-ups types 8 and 9 are built as).
namespace db_lookup {
inline constexpr std::int32_t kByNumber = 1;
inline constexpr std::int32_t kByText = 2;
inline constexpr std::int32_t kByCallerId = 3;
inline constexpr std::int32_t kByNumberIdValue = 4;
inline constexpr std::int32_t kByPrefixedText = 5; // "ACF|" or "TEL|" may lead the text
inline constexpr std::int32_t kNumberOfRecord = 10;
} // namespace db_lookup

// Subtypes of the place lists (request types 5, 6, 7).
namespace db_places {
inline constexpr std::int32_t kByName = 5;
inline constexpr std::int32_t kCitiesByAreaCode = 9;
} // namespace db_places

class CDbMessageData {
public:
    CDbMessageData(DbRequestType type, std::int32_t subtype);
    CDbMessageData(const CDbMessageData&) = delete;
    CDbMessageData& operator=(const CDbMessageData&) = delete;

    // A waiting request gets its own auto-reset event when it has none.
    void SetWaiting(bool waiting);
    bool IsWaiting() const { return m_wait != 0; }

    // The data block: owned ones go with the request, borrowed ones stay the asker's.
    void SetOwnedData(std::unique_ptr<CallerDbPayload> data);
    void SetBorrowedData(CallerDbPayload* data);
    CallerDbPayload* GetData() const { return m_ownedData ? m_ownedData.get() : m_borrowedData; }
    bool OwnsData() const { return m_ownedData != nullptr; }
    std::unique_ptr<CallerDbPayload> TakeOwnedData() { return std::move(m_ownedData); }

    // The notification the notify window's handler takes: type, the value as
    // state, the request id, text, record and an owned data block.
    CallerDbNotification ToNotification();

    std::int32_t m_type;
    std::int32_t m_subtype;
    std::int32_t m_wait = 0;
    std::string m_text;
    std::int32_t m_value = 0;
    std::int32_t m_context = 0; // line interface type of the asking line; -1 without unit
    CCallerInfo m_record;
    std::list<CCallerInfo> m_results;
    std::int32_t m_value2 = 0;
    std::int32_t m_requestId = 0;
    std::unique_ptr<platform::Event> m_event; // only waiting requests have one
    std::uint8_t m_result = 0;                // 1 when the handler succeeded
    // Why the handler failed, for the asker (set before the answer); empty: no reason given.
    std::string m_failure;
    std::uint32_t m_tick;                     // creation tick; a waited request's purge deadline
    // The worker's own: when a request it set aside and took up again is given up.
    std::optional<std::uint32_t> m_workDeadline;
    // The worker's own: how often it set this request aside for others.
    int m_timesSetAside = 0;
    // A call-history record's key in the back end's list of waiting writes; empty: none.
    std::string m_writeKey;
    // Answered without its work done (the link to the server was lost, or the
    // server fell silent): the asker gets false, whatever the fields hold.
    std::atomic<bool> m_refused{false};

    // Who has the request, so that an asker that stops waiting withdraws it
    // for good: the worker takes it before its work and answers it only if
    // nobody gave it up meanwhile.
    // The worker: false when the asker withdrew it (it is then dropped, never run).
    bool Take();
    // The worker: the request goes back into the queue, not done.
    void PutBack();
    // The worker, after the work: false when it was given up while in hand
    // (the answer is then dropped).
    bool Complete();
    // The asker or the watchdog: true when the request was withdrawn before
    // the worker took it, or given up while in hand; false once answered.
    bool GiveUp();
    // True when the request was withdrawn before any work was done on it.
    bool WasWithdrawn() const { return m_claim == kWithdrawn; }
    // A data block that stays the asker's (it must not outlive the asker's wait).
    bool BorrowsData() const { return m_borrowedData != nullptr; }

private:
    enum Claim : int { kQueued, kInHand, kWithdrawn, kGivenUp, kAnswered };
    std::atomic<int> m_claim{kQueued};
    std::unique_ptr<CallerDbPayload> m_ownedData;
    CallerDbPayload* m_borrowedData = nullptr;
};

using DbRequest = std::shared_ptr<CDbMessageData>;
DbRequest MakeDbRequest(DbRequestType type, std::int32_t subtype = 0);
// A call-history request carries what its poster asks to run once it is
// written (HistoryWrittenPayload); nothing when written is empty.
void AttachWhenWritten(CDbMessageData& request, std::function<void()> written);
