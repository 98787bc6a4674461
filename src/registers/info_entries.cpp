/*
 * Turns the raw bytes held in information entries into numbers, dates and display texts, without
 * changing an entry. Dates and times pass through std::tm to one locale formatter, and "-" stands
 * for a time that cannot be shown. IPv4 bytes are first joined into a 32-bit number, whose
 * formatter also serves callers that already hold the address as a number. The stream and
 * preselection members only search or strip the stored value.
 */
#include "registers/info_entries.h"

#include "platform/format.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace {

// strftime's "%c": the date and time in the program's locale.
std::string FormatLocaleDateTime(const std::tm& dateTime)
{
    // strftime returns 0 when the text and its zero byte do not fit, and leaves the array's
    // contents unspecified, so the buffer is not read in that case.
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, "%c", &dateTime);
    return length == 0 ? std::string("-") : std::string(text, length);
}

int CurrentCenturyStart()
{
    // tm_year counts from 1900 and the integer division drops the last two digits: 125 gives 2025,
    // then 20, then 2000.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 2000;
    return ((local.tm_year + 1900) / 100) * 100;
}

} // namespace

std::string FormatIpv4Address(std::uint32_t address, bool suppressZero)
{
    if (suppressZero && address == 0)
        return {};
    return platform::Format("%d.%d.%d.%d", (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                            address & 0xFF);
}

std::string CSoftwareVersionEntry::Format(std::string_view suffix) const
{
    // The zero padding keeps the thousandths readable: 4007 gives "4.007", not "4.7".
    return platform::Format("%d.%03d%s", m_value / 1000, m_value % 1000, suffix);
}

std::uint32_t CIpAddressEntry::GetValue() const
{
    return (std::uint32_t{m_value[0]} << 24) | (std::uint32_t{m_value[1]} << 16) | (std::uint32_t{m_value[2]} << 8) |
           m_value[3];
}

std::string CIpAddressEntry::Format(bool suppressZero) const
{
    return FormatIpv4Address(GetValue(), suppressZero);
}

bool CKplDateTimeEntry::GetDateTime(int centuryStart, std::tm& dateTime) const
{
    using namespace std::chrono;
    const unsigned day = m_value[0];
    const unsigned month = m_value[1];
    const unsigned yearInCentury = m_value[2];
    const unsigned hour = m_value[3];
    const unsigned minute = m_value[4];
    const unsigned second = m_value[5];
    // The bytes are unsigned, so upper limits are enough. Day and month are left to date.ok(),
    // which knows month lengths and leap years: 29 February passes for 2024 and fails for 2023. On
    // false, dateTime keeps its old contents.
    if (yearInCentury > 99 || hour > 23 || minute > 59 || second > 59)
        return false;
    const year_month_day date{year{centuryStart + static_cast<int>(yearInCentury)}, std::chrono::month{month},
                              std::chrono::day{day}};
    if (!date.ok())
        return false;
    dateTime = std::tm{};
    dateTime.tm_year = static_cast<int>(date.year()) - 1900;
    dateTime.tm_mon = static_cast<int>(month) - 1;
    dateTime.tm_mday = static_cast<int>(day);
    dateTime.tm_hour = static_cast<int>(hour);
    dateTime.tm_min = static_cast<int>(minute);
    dateTime.tm_sec = static_cast<int>(second);
    dateTime.tm_wday = static_cast<int>(weekday{sys_days{date}}.c_encoding());
    dateTime.tm_yday = (sys_days{date} - sys_days{date.year() / January / 1}).count();
    // A negative value marks daylight saving time as not known.
    dateTime.tm_isdst = -1;
    return true;
}

std::string CKplDateTimeEntry::Format() const
{
    return Format(CurrentCenturyStart());
}

std::string CKplDateTimeEntry::Format(int centuryStart) const
{
    std::tm dateTime{};
    if (!GetDateTime(centuryStart, dateTime))
        return "-";
    return FormatLocaleDateTime(dateTime);
}

std::string CPortAndIpAddressEntry::Format() const
{
    return platform::Format("%d.%d.%d.%d:%d", m_value[2], m_value[3], m_value[4], m_value[5], m_value[0]);
}

std::uint64_t CGmtTimeEntry::GetMilliseconds() const
{
    std::uint64_t milliseconds = 0;
    for (const unsigned char byte : m_value)
        milliseconds = (milliseconds << 8) | byte;
    return milliseconds;
}

std::string CGmtTimeEntry::Format() const
{
    const std::uint64_t milliseconds = GetMilliseconds();
    if (milliseconds == 0)
        return "-";
    // The milliseconds are cut off, not rounded: 1999 gives second 1. A count of 1 to 999
    // therefore shows the start of 1970, not "-".
    const auto seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return "-";
    return FormatLocaleDateTime(local);
}

int CIpAudioStreamOccupationInfo::FindStream(unsigned code) const
{
    // Without this test, code 0 would find the first free stream. A code above 255 equals no byte
    // and also ends in -1.
    if (code == 0)
        return -1;
    const auto found = std::find(m_value.begin(), m_value.end(), code);
    return found == m_value.end() ? -1 : static_cast<int>(found - m_value.begin());
}

bool CPreselectionInfo::IsHd() const
{
    return m_value.find_first_of("Hh") != std::string::npos;
}

std::string CPreselectionInfo::GetNumberWithoutHdMark() const
{
    if (!IsHd())
        return m_value;
    std::string number;
    for (const char c : m_value) {
        if (c != 'H' && c != 'h')
            number += c;
    }
    // Removing the mark can expose a space: "H 0123" becomes " 0123", then "0123". The cast is
    // needed because isspace is undefined for negative char values.
    const auto firstShown =
        std::find_if(number.begin(), number.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    number.erase(number.begin(), firstShown);
    return number;
}
