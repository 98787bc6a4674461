#include "callerdb/sqlite_caller_database.h"

#include "callerdb/call_history_text.h"
#include "callerdb/caller_db_store.h"
#include "platform/format.h"
#include "platform/quotable_text.h"
#include "platform/tick.h"
#include "util/tick_math.h"

#include <sqlite3.h>

#include <unistd.h>

namespace {

// The store reads the database's number-type map through this.
class NumberTypesOf final : public CallerDbNumberTypes {
public:
    explicit NumberTypesOf(const CDatabase& database) : m_database(database) {}
    int GetNumberTypeKind(std::int32_t typeId) const override { return m_database.GetNumberTypeKind(typeId); }
    std::int32_t FindNumberTypeIdByName(std::string_view name) const override
    {
        return m_database.FindNumberTypeIdByName(name);
    }

private:
    const CDatabase& m_database;
};

// A search gives way to other requests this often at most, then reads on to
// its end: each turn starts from the beginning (the file may have changed
// meanwhile), so with lines ringing again and again it would never end.
constexpr int kSearchGiveWays = 3;

// The engine refused the record itself: it would refuse it again.
bool IsContentRefusal(int code)
{
    return code == SQLITE_CONSTRAINT || code == SQLITE_TOOBIG || code == SQLITE_MISMATCH || code == SQLITE_RANGE;
}

// Why records wait while the file is open, for the panel's count.
std::string WhyRecordsWait(int code)
{
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "locked by another program";
    case SQLITE_READONLY:
        return "read-only";
    case SQLITE_FULL:
        return "full";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "damaged";
    default:
        return "cannot be written";
    }
}

} // namespace

CQx4SqliteDatabase::CQx4SqliteDatabase(CallerDbWaitServices waits)
    : CWorkerDatabase(std::move(waits)), m_store(std::make_unique<CallerDbStore>())
{
    // The file is left alone for a while after each step (UpkeepPause()).
    m_store->SetSearchUpkeepBudget(caller_db_search_index::StationStepBudget());
    // A compaction's copy back gives way to every request at once: a ringing
    // line's look-up waits for one piece of it at most.
    caller_db_compaction::Settings compaction;
    compaction.giveWay = [this] {
        return IsRequestQueued() || !IsEnabled();
    };
    m_store->SetCompaction(std::move(compaction));
}

CQx4SqliteDatabase::~CQx4SqliteDatabase()
{
    // The worker uses the store and the handlers: it ends before they go.
    StopWorker();
}

bool CQx4SqliteDatabase::OpenBackend(const std::string& path)
{
    m_store->Close();
    m_damageReported = false;
    switch (m_store->Open(path, UsesOldTables())) {
    case CallerDbOpenStatus::Opened:
        m_usable = true;
        // The default file is created on the first start without a word; a
        // file the settings name and that was missing is perhaps mistyped.
        if (const std::string notice = m_store->OpenNotice();
            !notice.empty() && !(m_store->WasCreated() && !IsPathNamed()))
            ReportNews(notice);
        return true;
    case CallerDbOpenStatus::NoHistory:
        // The worker runs on without a usable database: requests are refused.
        m_usable = false;
        ReportNews(m_store->GetLastError());
        return true;
    case CallerDbOpenStatus::NotSqlite:
    case CallerDbOpenStatus::Damaged:
        m_openFailurePassing = false;
        break;
    case CallerDbOpenStatus::Failed:
        m_openFailurePassing = true;
        break;
    }
    m_usable = false;
    ReportError(m_store->GetLastError());
    return false;
}

void CQx4SqliteDatabase::CloseBackend()
{
    m_usable = false;
    m_store->Close();
}

bool CQx4SqliteDatabase::DoUpkeepStep()
{
    // A step ends at once when the worker is told to stop.
    return m_usable && Guarded([&] {
               return m_store->MaintainSearchIndex([this] { return !IsEnabled(); }) ||
                      (m_store->IsDamaged() && Failed());
           });
}

std::chrono::milliseconds CQx4SqliteDatabase::UpkeepPause() const
{
    // The step waited for the last one's checkpoint, which began after that
    // step's pause had begun: it is tried again soon, the file having been
    // left to others since.
    if (m_store->IsCheckpointRunning())
        return std::chrono::milliseconds(10);
    // A step holds the file's write lock. Another station's writer waits for
    // it in the engine's busy handler, which does not queue: it sleeps and
    // tries again, sleeping up to 100 ms once it has waited a quarter of a
    // second. Only a pause longer than that sleep is sure to hold the
    // writer's next try, with room for a late wake-up on a loaded machine;
    // without one the steps follow each other within microseconds and the
    // writer's tries all meet a held lock until its 2 s are up.
    return std::chrono::milliseconds(120);
}

void CQx4SqliteDatabase::DoUpkeepPauseWork()
{
    if (m_usable)
        Guarded([&] { return m_store->CheckpointAfterUpkeep(); });
}

bool CQx4SqliteDatabase::Failed()
{
    if (!m_store->IsDamaged()) {
        ReportError(m_store->GetLastError());
        return false;
    }
    // A file found damaged while in use is said once; the database then counts
    // as not open, so the lines stop asking it and no ringing line brings a
    // message of its own.
    m_usable = false;
    if (!m_damageReported.exchange(true))
        ReportError(platform::Format("The caller database \"%s\" is damaged: %s\nThe console works on without "
                                     "caller look-ups. Restore the file from a copy or choose another file in the "
                                     "database settings.",
                                     platform::QuotableText(m_store->GetPath().string()), m_store->GetLastError()));
    return false;
}

template <class Payload>
Payload* CQx4SqliteDatabase::DataOf(const CDbMessageData& request)
{
    return dynamic_cast<Payload*>(request.GetData());
}

template <class Body>
bool CQx4SqliteDatabase::Guarded(Body&& body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        ReportException(&error);
    } catch (...) {
        ReportException(nullptr);
    }
    return false;
}

bool CQx4SqliteDatabase::HandleLookupCaller(CDbMessageData& request)
{
    if (request.m_subtype == db_lookup::kNumberOfRecord) {
        // The local database gives its records no number ids, so it knows no
        // number of one: it says so instead of answering with an empty number.
        request.m_record.m_state = caller_record::kNotFound;
        return false;
    }
    return Guarded([&] {
        const NumberTypesOf types(*this);
        return m_store->LookupCaller(request.m_subtype, request.m_text, request.m_value, request.m_record, &types) ||
               Failed();
    });
}

bool CQx4SqliteDatabase::HandleWriteCaller(CDbMessageData& request)
{
    // A caller the store refuses (one without any name, say) is not written,
    // and the asker learns why.
    const bool written = Guarded([&] { return m_store->WriteCaller(request.m_record) || Failed(); });
    if (!written)
        request.m_failure = m_store->GetLastError();
    return written;
}

bool CQx4SqliteDatabase::HandleFillTelBook(CDbMessageData& request)
{
    if (request.m_subtype != db_lookup::kByPrefixedText)
        return false;
    // The asker waits no longer than the phone-book time: a search that has
    // run that long, in one go or in turns, has nobody left to read its answer.
    if (!request.m_workDeadline)
        request.m_workDeadline = platform::GetTickCount() + caller_db_wait::kTelBookMs;
    const std::uint32_t deadline = *request.m_workDeadline;
    const auto pastDeadline = [deadline] {
        return TickDistance(platform::GetTickCount(), deadline) < 0;
    };
    const bool mayGiveWay = request.m_timesSetAside < kSearchGiveWays;
    m_store->SetSearchStop([&] {
        return !IsEnabled() || pastDeadline() ||
               (mayGiveWay ? IsRequestQueued() : IsRequestQueued(DbRequestType::FillTelBook));
    });
    const bool found = Guarded([&] {
        const NumberTypesOf types(*this);
        request.m_results.clear();
        return m_store->SearchPhoneBook(request.m_text, IncludesOrdinary(), IncludesHd(), &types, request.m_results) ||
               m_store->WasSearchStopped() || Failed();
    });
    m_store->SetSearchStop({});
    if (!m_store->WasSearchStopped()) {
        if (!found)
            request.m_failure = m_store->GetLastError();
        return found;
    }
    // A search gives way to every other request, a ringing line's look-up
    // above all, and starts again behind them. A newer search, the end of the
    // worker or the end of the asker's wait ends it for good.
    request.m_results.clear();
    if (IsEnabled() && !pastDeadline() && !IsRequestQueued(DbRequestType::FillTelBook)) {
        ++request.m_timesSetAside;
        SetAsideRequestInHand();
    }
    return false;
}

bool CQx4SqliteDatabase::HandleFillCities(CDbMessageData& request)
{
    PurgeExpiredReplies();
    auto* rows = DataOf<TextRowsPayload>(request);
    return rows != nullptr && Guarded([&] {
               return m_store->ListCities(request.m_text, request.m_value,
                                          request.m_subtype == db_places::kCitiesByAreaCode, rows->rows) ||
                      Failed();
           });
}

bool CQx4SqliteDatabase::HandleFillZipCodes(CDbMessageData& request)
{
    PurgeExpiredReplies();
    auto* rows = DataOf<TextRowsPayload>(request);
    return request.m_subtype == db_places::kByName && rows != nullptr &&
           Guarded([&] { return m_store->ListZipCodes(request.m_text, request.m_value != 0, rows->rows) || Failed(); });
}

bool CQx4SqliteDatabase::HandleFillCountries(CDbMessageData& request)
{
    PurgeExpiredReplies();
    auto* rows = DataOf<TextRowsPayload>(request);
    return rows != nullptr && Guarded([&] { return m_store->ListCountries(request.m_text, rows->rows) || Failed(); });
}

bool CQx4SqliteDatabase::HandleDeleteCaller(CDbMessageData& request)
{
    // Only the caller of exactly this id goes, with its numbers.
    return Guarded([&] { return m_store->DeleteCaller(request.m_value) || Failed(); });
}

bool CQx4SqliteDatabase::HandleIsNumberInUse(CDbMessageData& request)
{
    return Guarded([&] {
        CCallerInfo::NumberList inUse;
        if (!m_store->FindNumbersInUse(request.m_record.m_numbers, request.m_value, inUse))
            return Failed();
        request.m_record.m_numbers = inUse;
        return true;
    });
}

bool CQx4SqliteDatabase::HandleLoadNumberTypes(CDbMessageData& request)
{
    auto* types = DataOf<NumberTypeMapPayload>(request);
    return types != nullptr && Guarded([&] { return m_store->LoadNumberTypes(types->map) || Failed(); });
}

bool CQx4SqliteDatabase::HandleFillCallHistory(CDbMessageData& request)
{
    if (request.m_subtype != db_lookup::kByPrefixedText)
        return false;
    return Guarded([&] {
        auto* rows = dynamic_cast<CallHistoryRows*>(request.GetData());
        if (rows == nullptr) {
            request.SetOwnedData(std::make_unique<CallHistoryRows>());
            rows = static_cast<CallHistoryRows*>(request.GetData());
        }
        rows->rows.clear();
        return m_store->ListCallHistory(request.m_text, rows->rows) || Failed();
    });
}

bool CQx4SqliteDatabase::HandleWriteNumberTypes(CDbMessageData& request)
{
    PurgeExpiredReplies();
    const auto* types = DataOf<NumberTypeMapPayload>(request);
    return types != nullptr && Guarded([&] { return m_store->WriteNumberTypes(types->map) || Failed(); });
}

bool CQx4SqliteDatabase::HandleWriteCallHistory(CDbMessageData& request)
{
    const bool kept = !request.m_writeKey.empty();
    if (kept && HasHeldWrites()) {
        // Behind the records that wait to be tried again, in its order.
        HoldRequestInHand();
        return false;
    }
    // A file opened read-only is opened anew once it may be written.
    if (m_usable && m_store->IsReadOnly() && ::access(m_store->GetPath().c_str(), W_OK) == 0)
        ReopenForWriting();
    const bool written = m_usable && !m_store->IsReadOnly() && Guarded([&] {
                             return m_store->WriteCallHistory(WithCallerLookedUp(request.m_text), request.m_writeKey);
                         });
    if (written) {
        NoteHistoryWritten(request);
        return true;
    }
    if (!kept)
        return m_usable && !m_store->IsReadOnly() && Failed();
    const int code = m_store->IsReadOnly() ? SQLITE_READONLY : !m_usable ? SQLITE_CANTOPEN : m_store->GetFailureCode();
    if (IsContentRefusal(code)) {
        ReportError(m_store->GetLastError());
        RefuseHistoryWrite(request);
        return false;
    }
    // A read-only file was announced at the open, a damaged one by Failed():
    // the first record held for another reason says why.
    const bool said = !m_usable || m_store->IsReadOnly() || (m_store->IsDamaged() && !Failed());
    const std::string why = m_store->GetLastError();
    if (HoldHistoryWrite(WhyRecordsWait(code)) && !said)
        ReportError(platform::Format("A call-history record could not be written to the caller database \"%s\": %s\n"
                                     "It waits with the calls after it and is tried again.",
                                     platform::QuotableText(m_store->GetPath().string()), why));
    return false;
}

std::string CQx4SqliteDatabase::WithCallerLookedUp(const std::string& text)
{
    const CallHistoryFields fields = ParseCallHistoryText(text);
    if (fields.callerId != 0 || fields.number.empty())
        return text;
    // A call whose look-up the database did not answer (it was away) is
    // written as a ring with the database open would have been: with the
    // one caller of its number.
    const NumberTypesOf types(*this);
    CCallerInfo caller;
    if (!m_store->LookupCaller(db_lookup::kByNumber, fields.number, 0, caller, &types) ||
        caller.m_state != caller_record::kFound || caller.m_callerId == 0)
        return text;
    return WithCallHistoryCaller(text, caller.m_callerId,
                                 CallHistoryName(caller.m_name, caller.m_firstName, fields.number));
}

void CQx4SqliteDatabase::ReopenForWriting()
{
    const std::filesystem::path path = m_store->GetPath();
    // Quietly: the file was announced at the first open.
    m_usable = m_store->Open(path, UsesOldTables()) == CallerDbOpenStatus::Opened;
    if (!m_usable)
        ReportError(m_store->GetLastError());
}

bool CQx4SqliteDatabase::HandleWriteCallBackStates(CDbMessageData& request)
{
    return Guarded([&] { return m_store->WriteCallBackStates(request.m_text, request.m_value) || Failed(); });
}

bool CQx4SqliteDatabase::HandleGetCityAndCountry(CDbMessageData& request)
{
    auto* answer = DataOf<NumberListPayload>(request);
    return answer != nullptr && Guarded([&] {
               caller_db_places::NumberPlace place;
               bool found = false;
               if (!m_store->LocateNumber(request.m_text, place, found))
                   return Failed();
               // A number of no known country has no answer: false, without an error.
               if (!found)
                   return false;
               answer->parts.Clear();
               answer->parts.SetPart(0, place.city);
               answer->parts.SetPart(1, place.country);
               answer->flag = place.mobile ? 1 : 0;
               return true;
           });
}

bool CQx4SqliteDatabase::HandleSetParam(CDbMessageData&)
{
    // The local database takes its home location and places from its own
    // tables; it has no parameter the program could set.
    return true;
}

bool CQx4SqliteDatabase::HandleNormalizeNumber(CDbMessageData& request)
{
    auto* answer = DataOf<NumberListPayload>(request);
    return answer != nullptr && Guarded([&] {
               caller_db_places::FormattedNumber number;
               if (!m_store->FormatNumber(request.m_text, number))
                   return Failed();
               answer->parts.Clear();
               answer->parts.SetPart(0, number.normalised);
               answer->parts.SetPart(1, number.formatted);
               return true;
           });
}

bool CQx4SqliteDatabase::HandleGenericList(CDbMessageData& request)
{
    if (request.m_subtype != db_generic_list::kCallerHistory) {
        // The local database keeps no messages or accounts: the list cannot be
        // given, and an argument block nobody waits for goes at once.
        if (!request.IsWaiting())
            request.TakeOwnedData().reset();
        return false;
    }
    auto* list = DataOf<CallerHistoryListArguments>(request);
    return list != nullptr && Guarded([&] {
               const platform::DateTime from =
                   list->fromDays == 0.0 ? platform::DateTime::Null() : platform::DateTime(list->fromDays);
               return m_store->ListCallerHistory(list->callerId, from, list->maxRows, list->rows) || Failed();
           });
}
