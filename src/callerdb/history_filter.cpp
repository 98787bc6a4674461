/*
 * Recognises a filter text by comparing it with fixed spellings and works out the matching date
 * range. ParseHistoryFilter squeezes the text, turns a server spelling into the file database's
 * one and compares the result with the five fixed filters. Whatever matches none of them goes to
 * CustomRange, which cuts two dates out of the original text and checks what is left around them.
 * The spellings here must agree with those LastCallsFilter::QueryText writes, or a chosen filter
 * gives no range.
 */
#include "callerdb/history_filter.h"

#include "callerdb/call_history_text.h"
#include "platform/trim.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace {

// The text without blanks, in lower case: the known filters differ in their
// spacing and in the way they name the column.
std::string Squeeze(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\t')
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

platform::DateTime Midnight(const DateTimeParts& parts, int dayOffset = 0)
{
    return platform::DateTime::FromParts(parts.year, parts.month, parts.day).PlusDays(dayOffset);
}

platform::DateTime EndOfDay(const platform::DateTime& midnight)
{
    // A day less one second, so the bound is 23:59:59 of the same day.
    return midnight.PlusDays(1.0 - 1.0 / 86400.0);
}

// 0 Sunday .. 6 Saturday.
int Weekday(const DateTimeParts& parts)
{
    static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day comes last in the
    // counted year. 1 March 2024 gives 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a
    // Friday.
    const int year = parts.month < 3 ? parts.year - 1 : parts.year;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[parts.month - 1] + parts.day) % 7;
}

std::optional<HistoryDateRange> CustomRange(std::string_view text)
{
    // "where<column>>=#<start>#and<column><=#<end>#" after squeezing, or the
    // server's "callend>='<start>'andcallend<='<end>'"; the dates are taken
    // from the original text between the marks.
    const char mark = text.find('#') != std::string_view::npos ? '#' : '\'';
    std::size_t marks[4];
    std::size_t pos = 0;
    // Marks 0 and 1 enclose the start, marks 2 and 3 the end. Fewer than four marks, or a fifth
    // one after them, is no custom range.
    for (std::size_t& at : marks) {
        at = text.find(mark, pos);
        if (at == std::string_view::npos)
            return std::nullopt;
        pos = at + 1;
    }
    if (text.find(mark, pos) != std::string_view::npos)
        return std::nullopt;
    HistoryDateRange range;
    range.from = ParseRecordDate(text.substr(marks[0] + 1, marks[1] - marks[0] - 1));
    range.until = ParseRecordDate(text.substr(marks[2] + 1, marks[3] - marks[2] - 1));
    if (!range.from.IsValid() || !range.until.IsValid())
        return std::nullopt;
    // The text with both dates cut out but their marks kept, so each pair of marks stands together
    // as "##" or "''". Only this remainder is squeezed: the dates were parsed above with the blank
    // between day and time still in them.
    const std::string shape =
        Squeeze(std::string(text.substr(0, marks[0] + 1)) +
                std::string(text.substr(marks[1], marks[2] - marks[1] + 1)) + std::string(text.substr(marks[3])));
    if (shape != "whereqx4_history.letzter_anruf>=##andqx4_history.letzter_anruf<=##" &&
        shape != "wheret_history.letzter_anruf>=##andt_history.letzter_anruf<=##" &&
        shape != "callend>=''andcallend<=''")
        return std::nullopt;
    return range;
}

// The server back end's form of a fixed filter as the file database's form.
std::string FileDatabaseForm(const std::string& squeezed)
{
    static constexpr std::pair<std::string_view, std::string_view> kForms[] = {
        {"datediff(\"d\",callend,getdate())=1", "wheredatediff(\"d\",qx4_history.letzter_anruf,date())=1"},
        {"callend>=dateadd(\"d\",-7,getdate())", "where[letzter_anruf]>=dateadd(\"d\",-7,date())"},
        {"callend>=dateadd(\"d\",-30,getdate())", "whereqx4_history.letzter_anruf>=dateadd(\"d\",-30,date())"},
        {"datediff(\"ww\",callend,getdate())=1", "wheredatediff(\"ww\",qx4_history.letzter_anruf,date())=1"},
        {"datediff(\"m\",callend,getdate())=1", "wheredatediff(\"m\",qx4_history.letzter_anruf,date())=1"},
    };
    for (const auto& [server, file] : kForms) {
        if (squeezed == server)
            return std::string(file);
    }
    return squeezed;
}

} // namespace

std::optional<HistoryDateRange> ParseHistoryFilter(std::string_view filter, const platform::DateTime& now)
{
    const std::string_view trimmed = TrimWhiteSpace(filter);
    if (trimmed.empty())
        return HistoryDateRange{};
    const auto today = SplitDateTime(now);
    if (!today)
        return std::nullopt;
    // For example, "CallEnd >= DATEADD("d", -7, GETDATE() )" becomes
    // "where[letzter_anruf]>=dateadd("d",-7,date())", so the comparisons below need only one
    // spelling for each filter.
    std::string text = FileDatabaseForm(Squeeze(trimmed));
    // The old tables' history carries its own name in the texts.
    for (std::size_t at = text.find("t_history."); at != std::string::npos; at = text.find("t_history.", at))
        text.replace(at, 10, "qx4_history."), at += 12;
    HistoryDateRange range;
    if (text == "wheredatediff(\"d\",qx4_history.letzter_anruf,date())=1") {
        range.from = Midnight(*today, -1);
        range.until = EndOfDay(range.from);
    } else if (text == "where[letzter_anruf]>=dateadd(\"d\",-7,date())") {
        // The upper bound stays open here and for the 30 days, so today's calls are in the range.
        range.from = Midnight(*today, -7);
    } else if (text == "whereqx4_history.letzter_anruf>=dateadd(\"d\",-30,date())") {
        range.from = Midnight(*today, -30);
    } else if (text == "wheredatediff(\"ww\",qx4_history.letzter_anruf,date())=1") {
        // On Wednesday 15 May 2024 Weekday gives 3, so this week began on Sunday 12 May and the
        // range runs from 5 May to 11 May, 23:59:59.
        const platform::DateTime thisSunday = Midnight(*today, -Weekday(*today));
        range.from = thisSunday.PlusDays(-7);
        range.until = EndOfDay(thisSunday.PlusDays(-1));
    } else if (text == "wheredatediff(\"m\",qx4_history.letzter_anruf,date())=1") {
        const int month = today->month == 1 ? 12 : today->month - 1;
        const int year = today->month == 1 ? today->year - 1 : today->year;
        range.from = platform::DateTime::FromParts(year, month, 1);
        // The day before the first of this month, which needs no table of month lengths: in March
        // 2024 it is 29 February.
        range.until = EndOfDay(platform::DateTime::FromParts(today->year, today->month, 1).PlusDays(-1));
    } else {
        // Takes the trimmed original and not the squeezed text, which has lost the blanks inside
        // the dates. The name replacement above does not reach it either, so CustomRange compares
        // with both table names itself.
        return CustomRange(trimmed);
    }
    if (!range.from.IsValid())
        return std::nullopt;
    return range;
}
