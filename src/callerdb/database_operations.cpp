// The operations users call on the caller database: each builds one request,
// queues it and waits for the answer (synchronous) or returns at once
// (asynchronous: the answer comes back as a notification).
#include "callerdb/database.h"

#include "callerdb/call_history_text.h"
#include "platform/format.h"
#include "util/dial_string.h"

namespace {

// Puts each argument where its subtype carries it and drops the rest without notice. Subtype 3
// with value 57 gives m_value 57 and an empty text; subtype 2 with the same value carries only the
// text and leaves m_value at 0.
DbRequest MakeLookup(DbRequestType type, int subtype, std::string_view text, std::int32_t value, bool flag, int context)
{
    DbRequest request = MakeDbRequest(type, subtype);
    using namespace db_lookup;
    if (subtype == kByNumber || subtype == kByText || subtype == kByPrefixedText)
        request->m_text = std::string(text);
    // A look-up by number sends the flag in m_value, as -1 for true and 1 for false, so the value
    // argument has no effect here.
    if (subtype == kByNumber)
        request->m_value = flag ? -1 : 1;
    else if (subtype == kByCallerId || subtype == kByNumberIdValue || subtype == kNumberOfRecord)
        request->m_value = value;
    request->m_context = context;
    return request;
}

} // namespace

// Queues a look-up and returns without its answer; the notification carries the same request id,
// by which the asker can match the two. On false nothing was queued and requestId keeps its old
// content.
bool CDatabase::PostRequest(int subtype, std::string_view text, std::int32_t value, bool flag, int context,
                            std::int32_t& requestId)
{
    if (!Usable())
        return false;
    DbRequest request = MakeLookup(DbRequestType::LookupCaller, subtype, text, value, flag, context);
    request->m_requestId = NextRequestId();
    // The id is handed out before the request is queued, because the answer may arrive at once and
    // because the move below empties the local pointer.
    requestId = request->m_requestId;
    QueueRequest(std::move(request));
    return true;
}

// Reports refusal only through requestId, which then stays unchanged, so a caller that must notice
// it has to preset a value it can recognise. The flag is fixed to false, so a look-up by number
// goes out with m_value 1.
void CDatabase::PostRequest(int kind, std::string_view number, std::int32_t callerId, int lineKind, int& requestId)
{
    std::int32_t id = requestId;
    if (PostRequest(kind, number, callerId, false, lineKind, id))
        requestId = id;
}

// Waits for a look-up that may match several callers. When the worker answers without success,
// record and callers are still overwritten with what the request holds, so only the return value
// tells whether they count.
bool CDatabase::FindCallers(int subtype, std::string_view text, std::int32_t value, bool flag, int context,
                            CCallerInfo& record, std::list<CCallerInfo>& callers)
{
    if (!Usable())
        return false;
    // Cleared after the Usable check: an unusable database leaves the old list in place, while a
    // wait without an answer leaves it empty.
    callers.clear();
    const DbRequest request = MakeLookup(DbRequestType::LookupCaller, subtype, text, value, flag, context);
    if (!Ask(request, caller_db_wait::kDefaultMs))
        return false;
    record = request->m_record;
    callers.insert(callers.end(), request->m_results.begin(), request->m_results.end());
    return request->m_result != 0;
}

// Same look-up as FindCallers, but for the single record. Without an answer the record stays as it
// was; with an unsuccessful answer it is overwritten and false is returned.
bool CDatabase::FindCaller(int subtype, std::string_view text, std::int32_t value, bool flag, int context,
                           CCallerInfo& record)
{
    if (!Usable())
        return false;
    const DbRequest request = MakeLookup(DbRequestType::LookupCaller, subtype, text, value, flag, context);
    if (!Ask(request, caller_db_wait::kDefaultMs))
        return false;
    record = request->m_record;
    return request->m_result != 0;
}

// Writes the record and takes back the caller id and the number fields from the answer, so that a
// later save of the same object uses the stored ids. Other fields keep the caller's own content.
bool CDatabase::WriteCallerSync(CCallerInfo& record)
{
    if (!Usable())
        return false;
    const DbRequest request = MakeDbRequest(DbRequestType::WriteCaller);
    // The worker gets a copy, so a failed or unanswered write leaves the caller's record
    // untouched.
    request->m_record = record;
    if (!Ask(request, caller_db_wait::kDefaultMs) || request->m_result == 0)
        return false;
    const CCallerInfo& answer = request->m_record;
    record.m_callerId = answer.m_callerId;
    record.m_numbers = answer.m_numbers;
    record.m_numberTypes = answer.m_numberTypes;
    record.m_typeIds = answer.m_typeIds;
    record.m_numberIds = answer.m_numberIds;
    record.m_number = answer.m_number;
    record.m_state = caller_record::kFound;
    return true;
}

bool CDatabase::SaveCaller(CCallerInfo& record)
{
    return WriteCallerSync(record);
}

// The request is built like a look-up by caller id, which puts the id into m_value. False covers
// both a refused deletion and a missing answer.
bool CDatabase::DeleteCaller(std::int32_t callerId)
{
    if (!Usable())
        return false;
    const DbRequest request = MakeLookup(DbRequestType::DeleteCaller, db_lookup::kByCallerId, {}, callerId, false, 0);
    return Ask(request, caller_db_wait::kDefaultMs) && request->m_result != 0;
}

// The number id travels in m_value, and the answer comes back in the number field of the request's
// record. The output is written only on success.
bool CDatabase::GetNumberOfRecord(std::int32_t numberId, std::string& number)
{
    if (!Usable())
        return false;
    const DbRequest request =
        MakeLookup(DbRequestType::LookupCaller, db_lookup::kNumberOfRecord, {}, numberId, false, 0);
    if (!Ask(request, caller_db_wait::kDefaultMs) || request->m_result == 0)
        return false;
    number = request->m_record.m_number;
    return true;
}

// Fills rows and, on every false return, a reason that can be shown to the user. True with no rows
// means the search ran and found nothing; why is then empty.
bool CDatabase::FillTelBookCombo(std::string_view searchText, std::vector<TelBookListRow>& rows, std::string& why)
{
    rows.clear();
    why.clear();
    if (!Usable()) {
        why = "The caller database is not open.";
        return false;
    }
    const DbRequest request = MakeDbRequest(DbRequestType::FillTelBook, db_lookup::kByPrefixedText);
    request->m_text = std::string(searchText);
    if (!Ask(request, caller_db_wait::kTelBookMs)) {
        // A request refused or given up is answered by another thread than
        // the one that has it: its reason field is not read.
        why = "The caller database did not answer the search (it is away or did not answer in time).";
        return false;
    }
    // The worker has answered here, so m_failure may be read; a general sentence stands in when it
    // gave no reason.
    if (request->m_result == 0) {
        why = request->m_failure.empty() ? std::string("The caller database could not search.") : request->m_failure;
        return false;
    }
    // Name "Meier" with first name "Anna" becomes "Meier, Anna"; an empty first name leaves
    // "Meier, " with its comma and blank. The caller id goes along so that a chosen row leads back
    // to its record.
    for (const CCallerInfo& caller : request->m_results)
        rows.push_back({platform::Format("%s, %s", caller.m_name, caller.m_firstName), caller.m_callerId});
    return true;
}

// byAreaCode selects subtype 9, otherwise subtype 5 is used. The value and the flag are sent in
// both cases, and AskForRows adds the text and the wait.
bool CDatabase::FillCityCombo(std::string_view searchText, std::int32_t value, bool byAreaCode, int flag,
                              std::vector<std::string>& rows)
{
    DbRequest request =
        MakeDbRequest(DbRequestType::FillCities, byAreaCode ? db_places::kCitiesByAreaCode : db_places::kByName);
    request->m_value = value;
    request->m_context = flag;
    return AskForRows(request, searchText, rows);
}

// The choice between an exact and a looser match travels as 1 or 0 in m_value, since the subtype
// is the same for both.
bool CDatabase::FillZipCombo(std::string_view searchText, bool exact, std::vector<std::string>& rows)
{
    DbRequest request = MakeDbRequest(DbRequestType::FillZipCodes, db_places::kByName);
    request->m_value = exact ? 1 : 0;
    return AskForRows(request, searchText, rows);
}

bool CDatabase::FillCountryCombo(std::string_view searchText, std::int32_t value, int flag,
                                 std::vector<std::string>& rows)
{
    DbRequest request = MakeDbRequest(DbRequestType::FillCountries, db_places::kByName);
    request->m_value = value;
    request->m_context = flag;
    return AskForRows(request, searchText, rows);
}

// Common second half of the city, zip code and country lists: the caller sets type, subtype and
// numbers, and this adds the search text and the block for the rows. The const applies to the
// shared pointer, not to the request, which is still filled here.
bool CDatabase::AskForRows(const DbRequest& request, std::string_view searchText, std::vector<std::string>& rows)
{
    if (!Usable())
        return false;
    rows.clear();
    request->m_text = std::string(searchText);
    // The request owns this block, so it lives as long as the request does, even if the asker
    // stops waiting while the worker is still filling it.
    request->SetOwnedData(std::make_unique<TextRowsPayload>());
    if (!Ask(request, caller_db_wait::kTelBookMs) || request->m_result == 0)
        return false;
    // The cast relies on the block type attached above; both have to change together.
    rows = static_cast<const TextRowsPayload*>(request->GetData())->rows;
    return true;
}

// False means either that no number is in use or that the check failed. Code that must tell these
// apart before saving calls FindNumbersInUse. inUse is written only after a completed check.
bool CDatabase::IsNumberInUse(const CCallerInfo::NumberList& numbers, std::int32_t callerId,
                              CCallerInfo::NumberList* inUse)
{
    const std::optional<CCallerInfo::NumberList> found = FindNumbersInUse(numbers, callerId);
    if (!found)
        return false;
    if (inUse != nullptr)
        *inUse = *found;
    return found->GetPartCount() > 0;
}

// An empty optional means there is no answer; an optional with an empty list means the check ran
// and found no number in use.
std::optional<CCallerInfo::NumberList> CDatabase::FindNumbersInUse(const CCallerInfo::NumberList& numbers,
                                                                   std::int32_t callerId)
{
    if (!Usable())
        return std::nullopt;
    const DbRequest request = MakeLookup(DbRequestType::IsNumberInUse, db_lookup::kByCallerId, {}, callerId, false, 0);
    // The same field carries the question and the answer: the handler replaces the numbers asked
    // about with those in use.
    request->m_record.m_numbers = numbers;
    // A failed check leaves the numbers asked about, or none: neither is its answer.
    if (!Ask(request, caller_db_wait::kDefaultMs) || request->m_result == 0)
        return std::nullopt;
    return request->m_record.m_numbers;
}

bool CDatabase::ReloadNumberTypes()
{
    if (!Usable())
        return false;
    NumberTypeMapPayload types;
    const DbRequest request = MakeDbRequest(DbRequestType::LoadNumberTypes);
    // The block is a local variable lent to the request, so the worker may write to it only while
    // this method waits.
    request->SetBorrowedData(&types);
    request->m_value = 1;
    if (!Ask(request, caller_db_wait::kDefaultMs))
        return false;
    // An empty map counts as failure, so the number types in use are not replaced by nothing.
    if (types.map.empty())
        return false;
    SetNumberTypes(types.map);
    return true;
}

bool CDatabase::WriteNumberTypes(NumberTypeMapPayload& types)
{
    if (!Usable())
        return false;
    const DbRequest request = MakeDbRequest(DbRequestType::WriteNumberTypes);
    request->SetBorrowedData(&types);
    request->m_value = 1;
    const bool written = Ask(request, caller_db_wait::kDefaultMs) && request->m_result != 0;
    // Reloads even after a failed write, so that the types in memory follow what the database
    // really holds. The outcome of the reload does not change the return value.
    ReloadNumberTypes();
    return written;
}

// True means the record was queued, not that it is stored; only the callback tells that. On false
// the callback is discarded without being run.
bool CDatabase::PostCallHistory(const CallHistoryRecord& record, std::function<void()> written)
{
    if (!Usable())
        return false;
    DbRequest request = MakeDbRequest(DbRequestType::WriteCallHistory);
    request->m_text = FormatCallHistoryText(record);
    // Has to come before queueing, after which the worker may already be at the request and the
    // local pointer is empty.
    AttachWhenWritten(*request, std::move(written));
    QueueRequest(std::move(request));
    return true;
}

bool CDatabase::WriteCallBackStates(const std::array<std::int32_t, 4>& v, const std::array<std::uint8_t, 5>& b)
{
    if (!Usable())
        return false;
    DbRequest request = MakeDbRequest(DbRequestType::WriteCallBackStates);
    // Sends nine numbers in fixed order, the four of v before the five of b. With v 1, 2, 3, 4 and
    // b 0, 1, 0, 1, 0 the text is "1|2|3|4|0|1|0|1|0". The bytes are widened to int so that they
    // are formatted as numbers, not characters.
    request->m_text = platform::Format("%d|%d|%d|%d|%d|%d|%d|%d|%d", v[0], v[1], v[2], v[3], int{b[0]}, int{b[1]},
                                       int{b[2]}, int{b[3]}, int{b[4]});
    QueueRequest(std::move(request));
    return true;
}

bool CDatabase::GetCityAndCountry(std::string_view number, std::int32_t value, std::string& city, std::string& country,
                                  std::uint8_t& flag)
{
    if (!Usable())
        return false;
    const DbRequest request = MakeDbRequest(DbRequestType::GetCityAndCountry);
    request->m_text = std::string(number);
    request->m_value = value;
    request->SetOwnedData(std::make_unique<NumberListPayload>());
    if (!Ask(request, caller_db_wait::kDefaultMs) || request->m_result == 0)
        return false;
    const auto* answer = static_cast<const NumberListPayload*>(request->GetData());
    // The handler's parts are positional: 0 is the city, 1 the country. None of the three outputs
    // is touched on failure.
    city = answer->parts.GetPart(0);
    country = answer->parts.GetPart(1);
    flag = answer->flag;
    return true;
}

int CDatabase::SetParam(std::int32_t value, CallerDbPayload* data)
{
    if (!Usable())
        return 0;
    const DbRequest request = MakeDbRequest(DbRequestType::SetParam);
    request->m_value = value;
    request->SetBorrowedData(data);
    Ask(request, caller_db_wait::kDefaultMs);
    return 0;
}

bool CDatabase::NormalizeNumber(std::string_view number, int context, std::int32_t value, std::string& normalised,
                                std::string& formatted)
{
    if (!Usable())
        return false;
    // Text that is not a dial string needs no worker: it comes back unchanged in both outputs and
    // counts as success. The Usable check comes first, so an unusable database gives false even
    // for such text.
    if (!IsValidDialString(number, false)) {
        normalised = std::string(number);
        formatted = std::string(number);
        return true;
    }
    const DbRequest request = MakeDbRequest(DbRequestType::NormalizeNumber);
    request->m_text = std::string(number);
    request->m_value = value;
    request->m_context = context;
    request->SetOwnedData(std::make_unique<NumberListPayload>());
    if (!Ask(request, caller_db_wait::kDefaultMs) || request->m_result == 0)
        return false;
    const auto* answer = static_cast<const NumberListPayload*>(request->GetData());
    normalised = answer->parts.GetPart(0);
    formatted = answer->parts.GetPart(1);
    return true;
}

bool CDatabase::RequestGenericList(std::int32_t callerId, const platform::DateTime& from, bool noDate,
                                   std::int32_t maxRows, std::int32_t target)
{
    auto arguments = std::make_unique<CallerHistoryListArguments>();
    arguments->callerId = callerId;
    // With noDate set, 0.0 is sent whatever the date argument holds.
    arguments->fromDays = noDate ? 0.0 : from.GetDays();
    arguments->maxRows = maxRows;
    return PostList(db_generic_list::kCallerHistory, std::move(arguments), {}, 0, target);
}

// All filters travel inside the argument block, so the request's own text stays empty and its
// value 0.
bool CDatabase::RequestListType11(std::int32_t value, std::string_view text, std::int32_t value2,
                                  const platform::DateTime& from, bool noDate, std::int32_t value3, std::int32_t target)
{
    auto arguments = std::make_unique<MessageListArguments>();
    arguments->value = value;
    arguments->text = std::string(text);
    arguments->value2 = value2;
    arguments->fromDays = noDate ? 0.0 : from.GetDays();
    arguments->value3 = value3;
    return PostList(db_generic_list::kMessages, std::move(arguments), {}, 0, target);
}

bool CDatabase::RequestListType12(std::int32_t value, std::string_view text, std::int32_t target)
{
    // This list has no argument block of its own: its text and value go in the request's fields,
    // and the plain block only receives rows.
    return PostList(db_generic_list::kAccounts, std::make_unique<TextRowsPayload>(), text, value, target);
}

// Queues a list request whose data block serves both ways: the argument types derive from
// TextRowsPayload, so the rows can come back in the block that brought the filters.
bool CDatabase::PostList(std::int32_t subtype, std::unique_ptr<TextRowsPayload> data, std::string_view text,
                         std::int32_t value, std::int32_t target)
{
    if (!Usable())
        return false;
    DbRequest request = MakeDbRequest(DbRequestType::GenericList, subtype);
    request->m_text = std::string(text);
    request->m_value = value;
    request->m_value2 = target;
    // Must be owned, because nobody waits for the answer and a notification hands over only owned
    // data.
    request->SetOwnedData(std::move(data));
    QueueRequest(std::move(request));
    return true;
}

// Asynchronous twin of FillCallHistory: the same request, but the rows arrive as the payload of a
// notification.
bool CDatabase::RequestCallHistory(std::string_view filter)
{
    if (!Usable())
        return false;
    DbRequest request = MakeDbRequest(DbRequestType::FillCallHistory, db_lookup::kByPrefixedText);
    request->m_text = std::string(filter);
    request->SetOwnedData(std::make_unique<CallHistoryRows>());
    QueueRequest(std::move(request));
    return true;
}

bool CDatabase::FillCallHistory(std::string_view filter, std::vector<std::string>& rows)
{
    if (!Usable())
        return false;
    const DbRequest request = MakeDbRequest(DbRequestType::FillCallHistory, db_lookup::kByPrefixedText);
    request->m_text = std::string(filter);
    request->SetOwnedData(std::make_unique<CallHistoryRows>());
    if (!Ask(request, caller_db_wait::kDefaultMs) || request->m_result == 0)
        return false;
    // Replaced only on success; unlike the place lists, a failed request leaves the previous rows
    // standing.
    rows = static_cast<const CallHistoryRows*>(request->GetData())->rows;
    return true;
}
