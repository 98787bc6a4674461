// The server back end's request handlers: each request becomes calls of the
// access library, whose answers are copied back into the request.
#include "callerdb/call_history_text.h"
#include "callerdb/history_filter.h"
#include "callerdb/search_words.h"
#include "callerdb/sql_caller_database.h"
#include "platform/format.h"
#include "platform/trim.h"
#include "util/field_excerpt.h"
#include "util/scan_int.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

using sqlwrap::CallerRecord;
using sqlwrap::Texts;

// Row limits for the whole call history in HandleFillCallHistory: this one holds when the filter
// text is blank, the next when a date filter narrows the list. A caller's own history brings its
// limit in the request instead.
constexpr int kHistoryRows = 100;
constexpr int kFilteredHistoryRows = 10000;
// Both id vectors of a record start at this size. A vector that comes back longer was grown by the
// library, which is how FromLibrary knows that it has to go back there.
constexpr std::size_t kInitialIds = caller_record::kInitialIdCount;

// Library records carry dates as day numbers, with NaN for "no date". Moment turns them back, so
// the two must agree on that mark.
double DayNumber(const platform::DateTime& when)
{
    return when.IsValid() ? when.GetDays() : std::nan("");
}

platform::DateTime Moment(double days)
{
    // NaN compares unequal even to itself, so the test has to be std::isnan and not a comparison.
    return std::isnan(days) ? platform::DateTime::Null() : platform::DateTime(days);
}

// Keeps the order of the parts. The type ids are matched to the numbers by position, so reordering
// here would give numbers the wrong types.
Texts PartsOf(const CCallerInfo::NumberList& list)
{
    Texts parts;
    for (int i = 0; i < list.GetPartCount(); ++i)
        parts.push_back(list.GetPart(i));
    return parts;
}

CCallerInfo::NumberList ListOf(const Texts& parts)
{
    CCallerInfo::NumberList list;
    for (const std::string& part : parts)
        list.AppendPart(part);
    return list;
}

// Copies the record field by field into the library's form. The id vectors go over at their
// present length, with entry i belonging to part i of the numbers.
CallerRecord ToLibrary(const CCallerInfo& record)
{
    CallerRecord out;
    out.state = record.m_state;
    out.callerId = record.m_callerId;
    out.name = record.m_name;
    out.firstName = record.m_firstName;
    out.street = record.m_street;
    out.zip = record.m_zip;
    out.town = record.m_town;
    out.topic = record.m_topic;
    out.gender = record.m_gender;
    out.mood = record.m_mood;
    out.value1 = record.m_value1;
    out.value2 = record.m_value2;
    out.date1 = DayNumber(record.m_date1);
    out.blockedUntil = DayNumber(record.m_blockedUntil);
    out.date3 = DayNumber(record.m_date3);
    out.date4 = DayNumber(record.m_date4);
    out.flag1 = record.m_flag1;
    out.flag2 = record.m_flag2;
    out.number = record.m_number;
    out.numbers = PartsOf(record.m_numbers);
    out.numberTypes = PartsOf(record.m_numberTypes);
    out.typeIds = record.m_typeIds;
    out.numberIds = record.m_numberIds;
    return out;
}

// A record read by the library, with id vectors of at least 20 entries.
CCallerInfo FromLibrary(CallerRecord& in, const SqlWrapperLibrary::Calls& call)
{
    CCallerInfo record;
    record.m_state = in.state;
    record.m_callerId = in.callerId;
    record.m_name = in.name;
    record.m_firstName = in.firstName;
    record.m_street = in.street;
    record.m_zip = in.zip;
    record.m_town = in.town;
    record.m_topic = in.topic;
    record.m_gender = in.gender;
    record.m_mood = in.mood;
    // The one-byte fields keep the low eight bits of the library's value: 200 stays 200, while 300
    // would arrive as 44.
    record.m_value1 = static_cast<std::uint8_t>(in.value1);
    record.m_value2 = static_cast<std::uint8_t>(in.value2);
    record.m_date1 = Moment(in.date1);
    record.m_blockedUntil = Moment(in.blockedUntil);
    record.m_date3 = Moment(in.date3);
    record.m_date4 = Moment(in.date4);
    record.m_flag1 = static_cast<std::uint8_t>(in.flag1);
    record.m_flag2 = static_cast<std::uint8_t>(in.flag2);
    record.m_number = in.number;
    record.m_numbers = ListOf(in.numbers);
    record.m_numberTypes = ListOf(in.numberTypes);
    // The ids are copied out before the cleanup further down, which hands the library's vectors
    // back. After this function the caller must not read the id vectors of its library record
    // again.
    record.m_typeIds = in.typeIds;
    record.m_numberIds = in.numberIds;
    // Pads but never cuts: 3 ids become 20, 25 stay 25. Code that sets an entry by position, such
    // as typeIds[0], can then count on the first 20 being there.
    record.m_typeIds.resize(std::max(record.m_typeIds.size(), kInitialIds), caller_record::kDefaultTypeId);
    record.m_numberIds.resize(std::max(record.m_numberIds.size(), kInitialIds), 0);
    // Vectors the library grew past their first 20 entries go back to it.
    if (in.typeIds.size() > kInitialIds)
        call.CleanupVector(&in.typeIds);
    if (in.numberIds.size() > kInitialIds)
        call.CleanupVector(&in.numberIds);
    return record;
}

// A fresh record as the library reads into: vectors of 20 entries.
CallerRecord FreshRecord()
{
    CallerRecord record;
    record.typeIds.assign(kInitialIds, caller_record::kDefaultTypeId);
    record.numberIds.assign(kInitialIds, 0);
    return record;
}

// A text read with "%d": 0 when it holds no number.
int Number(std::string_view text)
{
    int value = 0;
    ScanInt(text, value);
    return value;
}

// Fields count from 1, as in the record texts. A field past the end reads as 0, so a shorter text
// still gives a value for every position asked for.
int ReadField(const std::vector<std::string>& fields, std::size_t n)
{
    return n <= fields.size() ? Number(fields[n - 1]) : 0;
}

// Splits at each bar and keeps empty fields, so that positions do not shift: "5||2" gives "5", ""
// and "2". An empty text gives one empty field.
std::vector<std::string> SplitBars(std::string_view text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('|', start);
        fields.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        // After a bar at the very end, start equals the length of the text. The next search finds
        // nothing and substr at that position gives the empty last field: "5|" becomes "5" and "".
        start = end + 1;
    }
}

// A list the library fills, gathered into a vector of rows.
struct Rows {
    std::vector<Texts> rows;
    // The sink holds the address of this object, so the Rows must stay in place and alive until
    // the library call that uses it has returned. The lambda captures nothing and finds its object
    // through the context pointer.
    sqlwrap::RowSink Sink()
    {
        return {this, [](void* context, const Texts& fields) {
                    // The row is copied, because the library passes it by reference for the length
                    // of this call.
                    static_cast<Rows*>(context)->rows.push_back(fields);
                }};
    }
    // Each row's fields joined by "|".
    std::vector<std::string> Joined() const
    {
        std::vector<std::string> joined;
        for (const Texts& row : rows) {
            std::string text;
            // The bar goes before every field but the first: "12" and "Bonn" become "12|Bonn", and
            // a row without fields becomes an empty text.
            for (std::size_t i = 0; i < row.size(); ++i)
                text += (i == 0 ? "" : "|") + row[i];
            joined.push_back(std::move(text));
        }
        return joined;
    }
    // The rows of a history list [start, number, name, duration, flags, caller id]
    // as the call-history list shows them.
    std::vector<std::string> HistoryRows() const
    {
        // Rows with fewer than six fields are left out, since all six are read below. The start is
        // a day number as text; strtod also reads "nan", which Moment turns into no date.
        std::vector<std::string> list;
        for (const Texts& row : rows)
            if (row.size() >= 6)
                list.push_back(FormatHistoryListRow(Moment(std::strtod(row[0].c_str(), nullptr)), row[1], row[2],
                                                    Number(row[3]), Number(row[4]), Number(row[5])));
        return list;
    }
};

} // namespace

// Finds the callers of a number in steps: format the number, ask for the caller ids, then read
// each caller. True means that at least one was read; false covers both an unknown number and a
// lost link, which m_lostInCall tells apart. HandleWriteCallHistory uses it too, with a request of
// its own.
bool CSqlDatabase::LookupByNumber(CDbMessageData& request)
{
    const std::string& number = request.m_text;
    const int flag = request.m_value;
    const int lineKind = request.m_context;
    request.m_results.clear();
    Texts normed;
    // The second part of the library's answer is the formatted number used in the records below.
    // With fewer than two parts, or after a failed call, the number stays as it was asked for.
    const bool normalised =
        Call().GetNormedAndFormattedPhoneNumber(Index(), number.c_str(), flag, lineKind, &normed) && normed.size() > 1;
    const std::string formatted = normalised ? normed[1] : number;
    // The library makes this list, so it goes back through CleanupList on both ways out: the early
    // return after a lost link and the normal path after the loop.
    sqlwrap::IdList* ids = nullptr;
    const int count = Call().GetIdFromPhoneNumber(Index(), number.c_str(), flag, lineKind, &ids);
    // This must come before the count is judged. A call cut short by the lost link would otherwise
    // pass for a number without callers and be answered "not found".
    if (m_lostInCall) {
        // The request runs again once the server is back.
        if (ids != nullptr)
            Call().CleanupList(ids);
        return false;
    }
    bool found = false;
    if (count > 0 && ids != nullptr) {
        // The town depends on the number and not on the caller, so the library is asked for it at
        // most once, when the first caller without a town turns up. Later ones share the answer.
        bool areaAsked = false;
        Texts area;
        bool mobile = false;
        std::string guessedTown;
        int taken = 0;
        for (const std::int32_t id : *ids) {
            // taken counts the callers accepted, not the ids passed. With a count of 2 and the ids
            // 5, 8 and 9, where 8 cannot be read, callers 5 and 9 are taken.
            if (taken >= count)
                break;
            CallerRecord read = FreshRecord();
            // State 0 marks a record that was not filled, even if the call itself succeeded. Such
            // an id is skipped and the others still count.
            if (!Call().GetCallerInfoFromId(Index(), id, &read) || read.state == 0)
                continue;
            CCallerInfo record = FromLibrary(read, Call());
            // The record shows the number that was asked for, in its formatted form, whatever
            // current number the library put there.
            record.m_number = formatted;
            if (record.m_town.empty()) {
                if (!areaAsked) {
                    areaAsked = true;
                    // The question mark sets a town worked out from the number apart from a stored
                    // one: "Bonn" becomes "Bonn?". If the library knows no town, the guess and so
                    // the record's town stay empty.
                    if (Call().GetCityAndCountryNameFromPhoneNumber(Index(), number.c_str(), lineKind, &area,
                                                                    &mobile) &&
                        !area.empty())
                        guessedTown = platform::Format("%s?", area[0]);
                }
                record.m_town = guessedTown;
            }
            // A mobile number still typed as private is shown as mobile; a type of another kind is
            // left as it is. This changes the answer and writes nothing to the server.
            if (mobile && record.GetNumberTypeId(formatted) == number_type_id::kPrivate)
                record.SetNumberTypeId(formatted, number_type_id::kMobile);
            // The request's own record stays the first caller's. From the second caller on, its
            // state becomes kHasRecord, so the state tells one caller from several;
            // HandleWriteCallHistory relies on this. The entries in m_results keep their own
            // states.
            if (taken == 0)
                request.m_record = record;
            else
                request.m_record.m_state = caller_record::kHasRecord;
            request.m_results.push_back(std::move(record));
            ++taken;
            found = true;
        }
    }
    if (ids != nullptr)
        Call().CleanupList(ids);
    // The not-found record below is built when the server named no caller at all. If it did name
    // some, the answer depends on whether one of them could be read.
    if (count > 0)
        return found;
    CCallerInfo record;
    record.m_state = caller_record::kNotFound;
    record.m_callerId = 0;
    Texts area;
    bool mobile = false;
    if (Call().GetCityAndCountryNameFromPhoneNumber(Index(), number.c_str(), lineKind, &area, &mobile) && !area.empty())
        record.m_town = platform::Format("%s?", area[0]);
    record.m_number = formatted;
    // The unknown number becomes the one entry of the list, so type id 0 set below is its type.
    // The vector is filled to its usual length first, which makes that entry exist.
    record.m_numbers.Clear();
    record.m_numbers.AppendPart(formatted);
    record.m_typeIds.assign(kInitialIds, caller_record::kDefaultTypeId);
    record.m_typeIds[0] = mobile ? number_type_id::kMobile : number_type_id::kPrivate;
    // An unknown number may still have called before; the time of that call goes into m_date3. NaN
    // means that there was none, and the date is then left unset.
    double lastCall = 0;
    if (Call().GetLastCallerInfoFromPhoneNumber(Index(), number.c_str(), 0, 8, &lastCall) && !std::isnan(lastCall))
        record.m_date3 = platform::DateTime(lastCall);
    request.m_record = record;
    return false;
}

// The subtype decides what m_value means and which part of the record carries the answer. An
// unknown subtype is refused and leaves the request as it was.
bool CSqlDatabase::HandleLookupCaller(CDbMessageData& request)
{
    switch (request.m_subtype) {
    case db_lookup::kByNumber:
        return LookupByNumber(request);
    case db_lookup::kByCallerId:
    case db_lookup::kByNumberIdValue: {
        // The old results go before the call, so a failed look-up cannot leave an earlier caller
        // in the list. On failure the record is replaced by an empty one marked as not found.
        request.m_results.clear();
        CCallerInfo notFound;
        notFound.m_state = caller_record::kNotFound;
        CallerRecord read = FreshRecord();
        const bool ok = request.m_subtype == db_lookup::kByCallerId
                            ? Call().GetCallerInfoFromId(Index(), request.m_value, &read)
                            : Call().GetCallerInfoFromPhnId(Index(), request.m_value, &read);
        if (ok && read.state != 0) {
            request.m_record = FromLibrary(read, Call());
            request.m_results.push_back(request.m_record);
            return true;
        }
        request.m_record = notFound;
        return false;
    }
    case 7:
    case 8:
    case 9: {
        // These subtypes answer with a town name and touch m_town alone; subtype 8 differs by the
        // flag handed to the library. An empty answer counts as a failure.
        Texts out;
        if (!Call().GetCityNameFromId(Index(), request.m_value, request.m_subtype == 8, &out) || out.empty())
            return false;
        request.m_record.m_town = out[0];
        return true;
    }
    case 10: {
        Texts out;
        if (!Call().GetAreaCodeStringFromCityId(Index(), request.m_value, &out) || out.empty())
            return false;
        // The area code comes back in the number field of the record, not in the town.
        request.m_record.m_number = out[0];
        return true;
    }
    default:
        return false;
    }
}

bool CSqlDatabase::HandleWriteCaller(CDbMessageData& request)
{
    // The current number belongs to the numbers; the caller and its numbers go
    // in one transaction, so a failed save leaves nothing behind.
    CCallerInfo caller = request.m_record;
    // Both refusals here come before anything is sent. They put the reason into the request for
    // the asker and report it as an error as well.
    if (caller.m_name.empty() && caller.m_firstName.empty()) {
        request.m_failure = caller_record::kNamelessRefused;
        ReportError(request.m_failure);
        return false;
    }
    // A topic of exactly 1048576 bytes still passes. One of 1572864 bytes is refused, and the
    // message gives its size as 1.5 MB.
    if (caller.m_topic.size() > kMaxTopicBytes) {
        request.m_failure =
            platform::Format("The caller's topic has %.1f MB; the caller database server takes a topic of at most "
                             "%.0f MB. The caller was not saved.",
                             static_cast<double>(caller.m_topic.size()) / (1 << 20U),
                             static_cast<double>(kMaxTopicBytes) / (1 << 20U));
        ReportError(request.m_failure);
        return false;
    }
    // A current number not yet in the list is appended, and the type entry at its position is
    // reset to 0. With three numbers listed it lands at index 3, so typeIds[3] is cleared. The
    // bounds test covers a failed append and a type vector shorter than the list.
    if (!caller.m_number.empty() && caller.m_numbers.FindPart(caller.m_number, true) < 0) {
        const int index = caller.m_numbers.AppendPart(caller.m_number);
        if (index >= 0 && static_cast<std::size_t>(index) < caller.m_typeIds.size())
            caller.m_typeIds[static_cast<std::size_t>(index)] = 0;
    }
    CallerRecord record = ToLibrary(caller);
    // The library puts the caller's id into the record, which is how a new caller gets one.
    // Success without a positive id counts as a failure, and the request's record is then still as
    // the asker sent it.
    if (!Call().WriteOrAddCallerInfo(Index(), caller.m_callerId, &record) || record.callerId <= 0)
        return false;
    // First the answer is put together from what was sent and the ids that the write returned. It
    // stands if the reading back below fails.
    request.m_record = caller;
    request.m_record.m_callerId = record.callerId;
    request.m_record.m_typeIds = record.typeIds;
    request.m_record.m_numberIds = record.numberIds;
    // The caller is read back so that the asker sees it as the server stored it. A failure here
    // does not make the save fail: the write was a transaction of its own and is already done.
    CallerRecord stored = FreshRecord();
    if (Call().GetCallerInfoFromId(Index(), record.callerId, &stored) && stored.state != 0)
        request.m_record = FromLibrary(stored, Call());
    return true;
}

// Runs the search on the worker's own library connection. The index chooses both the connection
// and the text in which a failure is gathered, so it must be the one that belongs to the calling
// thread.
bool CSqlDatabase::HandleFillTelBook(CDbMessageData& request)
{
    return SearchTelBook(request, Index());
}

bool CSqlDatabase::SearchTelBook(CDbMessageData& request, int index)
{
    if (request.m_subtype != db_lookup::kByPrefixedText)
        return false;
    request.m_results.clear();
    // The library tells of a failure only by its message, on this thread.
    std::string& failure = index == SearchIndex() ? m_searchFailure : m_callFailure;
    // Emptied right before the call, so that a message left from an earlier one is not taken for a
    // failure of this search.
    failure.clear();
    Rows rows;
    const sqlwrap::RowSink sink = rows.Sink();
    Call().FillTelBookCtrlBySearchString(index, StripSearchPrefix(request.m_text).c_str(), &sink);
    if (!failure.empty()) {
        // No rows are the answer of a search that failed.
        request.m_failure = "The caller database server could not search: " + failure;
        return false;
    }
    for (const Texts& row : rows.rows) {
        // A row needs the id, the name and the first name; a shorter one is passed over.
        if (row.size() < 3)
            continue;
        CCallerInfo caller;
        caller.m_state = caller_record::kFound;
        caller.m_callerId = Number(row[0]);
        caller.m_name = row[1];
        caller.m_firstName = row[2];
        // Ids of 1 and below are left out. That includes the 0 which Number gives for an id that
        // is no number.
        if (caller.m_callerId > 1)
            request.m_results.push_back(std::move(caller));
    }
    return true;
}

bool CSqlDatabase::HandleFillCities(CDbMessageData& request)
{
    // The asker supplies the block for the rows. The cast gives null for a missing block as well
    // as for one of another type, so both are refused before the library is called.
    auto* answer = dynamic_cast<TextRowsPayload*>(request.GetData());
    if (answer == nullptr)
        return false;
    Rows rows;
    const sqlwrap::RowSink sink = rows.Sink();
    Call().FillCityNameCtrlBySearchString(Index(), request.m_text.c_str(), request.m_value,
                                          request.m_subtype == db_places::kCitiesByAreaCode, &sink,
                                          (request.m_context & 1) != 0);
    answer->rows = rows.Joined();
    return true;
}

bool CSqlDatabase::HandleFillZipCodes(CDbMessageData& request)
{
    auto* answer = dynamic_cast<TextRowsPayload*>(request.GetData());
    // Zip codes can be searched by name alone; another subtype is refused like a missing block.
    if (request.m_subtype != db_places::kByName || answer == nullptr)
        return false;
    Rows rows;
    const sqlwrap::RowSink sink = rows.Sink();
    Call().FillZipCtrlBySearchString(Index(), request.m_text.c_str(), &sink, request.m_value != 0);
    answer->rows = rows.Joined();
    return true;
}

bool CSqlDatabase::HandleFillCountries(CDbMessageData& request)
{
    auto* answer = dynamic_cast<TextRowsPayload*>(request.GetData());
    if (answer == nullptr)
        return false;
    Rows rows;
    const sqlwrap::RowSink sink = rows.Sink();
    Call().FillCountryNameCtrlBySearchString(Index(), request.m_text.c_str(), request.m_value, &sink,
                                             (request.m_context & 1) != 0);
    answer->rows = rows.Joined();
    return true;
}

bool CSqlDatabase::HandleDeleteCaller(CDbMessageData& request)
{
    return Call().DeleteCallerInfoFromId(Index(), request.m_value);
}

bool CSqlDatabase::HandleIsNumberInUse(CDbMessageData& request)
{
    // All numbers, joined by bars (the library splits them again).
    std::string numbers;
    // Joins the numbers with a bar before every one but the first, so that an empty list gives an
    // empty text and no stray bar.
    for (const std::string& number : PartsOf(request.m_record.m_numbers))
        numbers += (numbers.empty() ? "" : "|") + number;
    Texts inUse;
    Call().IsPhoneNumberInUse(Index(), numbers.c_str(), request.m_value, &inUse);
    // The asker's list of numbers is replaced by those found in use. This happens before the
    // failure test, so the list means something only when the handler returns true.
    request.m_record.m_numbers = ListOf(inUse);
    // A check the server failed is no "none in use" (the library says so only by its message).
    if (!m_callFailure.empty()) {
        request.m_failure = m_callFailure;
        return false;
    }
    return true;
}

bool CSqlDatabase::HandleLoadNumberTypes(CDbMessageData& request)
{
    auto* types = dynamic_cast<NumberTypeMapPayload*>(request.GetData());
    if (types == nullptr)
        return false;
    types->map.clear();
    // The library fills a map of its own type, and the entries are copied into the asker's. The
    // map goes back through CleanupMap whatever the count was, so what the library put in is
    // released by the library.
    sqlwrap::TypeMap read;
    const int count = Call().GetPhoneTypes(Index(), &read, request.m_value != 0);
    if (count > 0)
        types->map.insert(read.begin(), read.end());
    Call().CleanupMap(&read);
    // A count of 0 is a good answer: the server has no types and the asker's map is empty. A
    // negative count is a failure, also with an empty map.
    return count >= 0;
}

bool CSqlDatabase::HandleWriteNumberTypes(CDbMessageData& request)
{
    const auto* types = dynamic_cast<NumberTypeMapPayload*>(request.GetData());
    if (types == nullptr)
        return false;
    // The library takes its own map type, so the asker's entries are copied into one that lives
    // until the call has returned.
    const sqlwrap::TypeMap ordered(types->map.begin(), types->map.end());
    return Call().WritePhoneTypes(Index(), &ordered);
}

// Writes one call from its text form, whose fields count from 1: the number is field 1, the caller
// id field 2 and the name field 13. A record without a caller id is first completed by a look-up.
// False after a lost link means that the record was not taken.
bool CSqlDatabase::HandleWriteCallHistory(CDbMessageData& request)
{
    const std::vector<std::string> fields = SplitCallHistoryText(request.m_text);
    const auto text = [&](std::size_t n) {
        return n <= fields.size() ? fields[n - 1] : std::string();
    };
    std::int32_t callerId = ReadField(fields, 2);
    std::string name = text(13);
    if (callerId == 0 && !text(1).empty()) {
        // A call whose look-up the server did not answer (it was away) is
        // written as a ring with the server there would have been: with the
        // one caller of its number.
        const DbRequest lookup = MakeDbRequest(DbRequestType::LookupCaller, db_lookup::kByNumber);
        // This request is local to the handler and nobody waits for it. It serves to carry the
        // number and line kind into LookupByNumber and the caller back out.
        lookup->m_text = text(1);
        lookup->m_context = ReadField(fields, 5);
        const bool found = LookupByNumber(*lookup);
        if (m_lostInCall)
            return false; // the record waits for the server
        // What the look-up met is no answer to the write.
        m_refusedInCall = false;
        m_callFailure.clear();
        // The state kFound stands for exactly one caller. With two or more, LookupByNumber has set
        // kHasRecord, and the call is written without a caller id and with the name it came with.
        if (found && lookup->m_record.m_state == caller_record::kFound && lookup->m_record.m_callerId != 0) {
            callerId = lookup->m_record.m_callerId;
            name = CallHistoryName(lookup->m_record.m_name, lookup->m_record.m_firstName, text(1));
        }
    }
    // The dates go over in one fixed form, whatever form the record had.
    const std::string start = FormatStoredDate(ParseRecordDate(text(7)));
    const std::string end = FormatStoredDate(ParseRecordDate(text(8)));
    return Call().WriteCallHistoryForId(Index(), text(1).c_str(), callerId, ReadField(fields, 3), ReadField(fields, 4),
                                        ReadField(fields, 5), ReadField(fields, 6), start.c_str(), end.c_str(),
                                        ReadField(fields, 9) != 0, ReadField(fields, 10), ReadField(fields, 11),
                                        ReadField(fields, 12), name.c_str(), text(14).c_str());
}

bool CSqlDatabase::HandleWriteCallBackStates(CDbMessageData& request)
{
    // The positions must match the text that the asker built: fields 1 to 4 are numbers, and 5 to
    // 9 are flags, where anything but 0 means set.
    const std::vector<std::string> fields = SplitBars(request.m_text);
    std::int16_t out1 = 0;
    std::int16_t out2 = 0;
    const bool ok =
        Call().WriteCallBackListStates(Index(), ReadField(fields, 1), ReadField(fields, 2), ReadField(fields, 3),
                                       ReadField(fields, 4), ReadField(fields, 5) != 0, ReadField(fields, 6) != 0,
                                       ReadField(fields, 7) != 0, ReadField(fields, 8) != 0, ReadField(fields, 9) != 0,
                                       &out1, &out2);
    // On failure the request keeps its own value and context, so the two outputs count only
    // together with a true result.
    if (ok) {
        request.m_value = ReadField(fields, 1);
        // Two 16-bit outputs share one 32-bit field, out2 in the upper half and out1 in the lower:
        // out1 = 3 and out2 = 2 give 0x00020003, that is 131075. The casts to unsigned make the
        // shift work on plain bits.
        request.m_context =
            static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(out2)) << 16U) |
                                      static_cast<std::uint32_t>(static_cast<std::int32_t>(out1)));
    }
    return ok;
}

bool CSqlDatabase::HandleGetCityAndCountry(CDbMessageData& request)
{
    auto* answer = dynamic_cast<NumberListPayload*>(request.GetData());
    if (answer == nullptr)
        return false;
    Texts out;
    bool mobile = false;
    const bool ok =
        Call().GetCityAndCountryNameFromPhoneNumber(Index(), request.m_text.c_str(), request.m_value, &out, &mobile);
    // The block is filled whatever the call returned. The asker has to go by the handler's result
    // and not by the parts.
    answer->parts = ListOf(out);
    answer->flag = mobile ? 1 : 0;
    return ok;
}

bool CSqlDatabase::HandleSetParam(CDbMessageData& request)
{
    const auto* data = dynamic_cast<NumberListPayload*>(request.GetData());
    // A request without a block sets the parameter set to empty rather than failing.
    const Texts values = data != nullptr ? PartsOf(data->parts) : Texts();
    const int number = request.m_value;
    // The number is used as an index into m_params, which has four entries, so the range must be
    // checked before the store below.
    if (number < 0 || number > 3)
        return false;
    {
        // The block ends the lock before the library is called, so a slow call does not hold up
        // other threads that want the settings. The call works on the local copy and needs no
        // lock.
        platform::MutexLock lock(m_settingsLock);
        m_params[static_cast<std::size_t>(number)] = values;
    }
    Call().SetParam(Index(), number, &values);
    return true;
}

bool CSqlDatabase::HandleFillCallHistory(CDbMessageData& request)
{
    auto* rows = dynamic_cast<CallHistoryRows*>(request.GetData());
    if (rows == nullptr) {
        // An asker that brought no block gets one, which the request then owns. The cast below
        // needs no check, because the type was fixed one line above.
        request.SetOwnedData(std::make_unique<CallHistoryRows>());
        rows = static_cast<CallHistoryRows*>(request.GetData());
    }
    rows->rows.clear();
    // Set first, so that an unknown filter leaves an empty list and the result 0.
    request.m_result = 0;
    const std::optional<HistoryDateRange> range = ParseHistoryFilter(request.m_text, platform::DateTime::Now());
    if (!range) {
        ReportError(platform::Format("The call history filter \"%s\" is not known.", FieldExcerpt(request.m_text)));
        return false;
    }
    // A filter of nothing but white space counts as none and gets the smaller row limit.
    const bool filtered = !TrimWhiteSpace(request.m_text).empty();
    // An open end becomes an empty text. Nine decimals of a day are steps of about 0.09 ms, so the
    // time of day survives: a range from day 45000.5 with no end becomes "45000.500000000|".
    const auto bound = [](const platform::DateTime& when) {
        return when.IsValid() ? platform::Format("%.9f", when.GetDays()) : std::string();
    };
    const std::string rangeText = bound(range->from) + "|" + bound(range->until);
    Rows read;
    const sqlwrap::RowSink sink = read.Sink();
    // The -1 stands where HandleGenericList passes a caller id, so this list is not tied to one
    // caller. The dates travel in the range text, and the plain start day is given as 0.
    const int result = Call().FillCallHistoryListCtrl(Index(), -1, 0, filtered ? kFilteredHistoryRows : kHistoryRows,
                                                      &sink, 1, rangeText.c_str());
    rows->rows = read.HistoryRows();
    request.m_result = result != 0 ? 1 : 0;
    // With nobody waiting and nothing read, the block is of no use and is freed here. After a good
    // read it stays with the request.
    if (!request.IsWaiting() && request.m_result == 0)
        request.TakeOwnedData().reset();
    // The outcome is in m_result, 1 or 0; the return value is false after a good read too and says
    // nothing about it.
    return false;
}

bool CSqlDatabase::HandleNormalizeNumber(CDbMessageData& request)
{
    auto* answer = dynamic_cast<NumberListPayload*>(request.GetData());
    if (answer == nullptr)
        return false;
    Texts out;
    // Here the context goes in where LookupByNumber passes the flag, and the value where it passes
    // the line kind. In that request the two fields are used the other way round.
    const bool ok = Call().GetNormedAndFormattedPhoneNumber(Index(), request.m_text.c_str(), request.m_context,
                                                            request.m_value, &out);
    answer->parts = ListOf(out);
    return ok;
}

// Chooses the library call by the subtype and the type of the asker's block, which must fit
// together. If they do not, no call is made and m_result ends as 0.
bool CSqlDatabase::HandleGenericList(CDbMessageData& request)
{
    Rows rows;
    const sqlwrap::RowSink sink = rows.Sink();
    int result = 0;
    auto* answer = dynamic_cast<TextRowsPayload*>(request.GetData());
    if (auto* history = dynamic_cast<CallerHistoryListArguments*>(answer);
        history != nullptr && request.m_subtype == db_generic_list::kCallerHistory) {
        result = Call().FillCallHistoryListCtrl(Index(), history->callerId, history->fromDays, history->maxRows, &sink,
                                                0, "");
        // A caller's history is shaped into display rows like the whole call history, while the
        // other lists hand out their fields joined by bars.
        history->rows = rows.HistoryRows();
    } else if (auto* messages = dynamic_cast<MessageListArguments*>(answer);
               messages != nullptr && request.m_subtype == db_generic_list::kMessages) {
        result = Call().FillSocialMediaMsgListCtrl(Index(), messages->value, messages->text.c_str(), messages->value2,
                                                   messages->fromDays, messages->value3, &sink);
        messages->rows = rows.Joined();
    } else if (answer != nullptr && request.m_subtype == db_generic_list::kAccounts) {
        result = Call().FillSocialMediaAccountsCtrl(Index(), request.m_value, request.m_text.c_str(), &sink);
        answer->rows = rows.Joined();
    } else if (request.m_subtype == 13 || request.m_subtype == 14) {
        // For these two subtypes the library gets the asker's block as it is. The rows are copied
        // back only if the block is one that holds text rows.
        result = Call().FillGenericListCtrl(Index(), request.m_subtype, request.GetData(), &sink);
        if (answer != nullptr)
            answer->rows = rows.Joined();
    }
    request.m_result = result != 0 ? 1 : 0;
    // A list that was not given has nothing for anybody: its block goes at once.
    if (!request.IsWaiting() && request.m_result == 0)
        request.TakeOwnedData().reset();
    // As with the call history, the outcome is in m_result and not in the return value.
    return false;
}
