/*
 * Represents a moment as a count of days from 30 December 1899, with the time of day as a
 * fraction, beside a status of valid, null or invalid. Calendar parts and the system clock are
 * turned into this count. Encode and Linear convert between the stored form and an evenly running
 * one, which arithmetic and comparisons need. The current time comes from a replaceable shared
 * source, or from the local system time when none is set.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace platform {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// Days from 1 January 1970 back to 30 December 1899.
constexpr long kEpochOffsetDays = 25569;

// Days since 1 January 1970 of a proleptic Gregorian date.
long DaysFromCivil(long year, unsigned month, unsigned day)
{
    // Years are counted from March, which puts the leap day at the end. 1 January 1970 becomes
    // year 1969, era 4, day of era 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    // The month must be 1..12, since it indexes the table; FromParts checks it before calling.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The stored count of a linear day count: before day 0 the whole days are
// negative and the time of day is added as a positive fraction.
double Encode(double linear)
{
    if (linear >= 0.0)
        return linear;
    // -1.25 has the floor -2 and the fraction 0.75, so it is stored as -2.75. Linear turns that
    // back into -1.25.
    const double whole = std::floor(linear);
    const double fraction = linear - whole;
    return fraction == 0.0 ? whole : whole - fraction;
}

bool InValidRange(double days)
{
    return !std::isnan(days) && days >= DateTime::kMinDays && days <= DateTime::kMaxDays;
}

std::function<DateTime()>& Source()
{
    static std::function<DateTime()> source;
    return source;
}

DateTime SystemNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return DateTime::Invalid();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const DateTime day = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                             local.tm_min, local.tm_sec);
    // FromParts takes whole seconds, so the milliseconds are added afterwards. A negative
    // remainder is shifted into range: -250 becomes 750.
    return day.PlusDays(static_cast<double>(millis < 0 ? millis + 1000 : millis) / 1000.0 / kSecondsPerDay);
}

} // namespace

DateTime::DateTime(double days) : m_days(days), m_status(InValidRange(days) ? Status::Valid : Status::Invalid)
{
    if (m_status != Status::Valid)
        m_days = 0.0;
}

// The count 0.0 also stands for midnight of 30 December 1899, so only the status tells a null
// value apart.
DateTime DateTime::Null()
{
    return DateTime(0.0, Status::Null);
}

DateTime DateTime::Invalid()
{
    return DateTime(0.0, Status::Invalid);
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return Invalid();
    // 1 January 1970, 06:00 gives 0 + 25569 + 0.25 = 25569.25. 29 December 1899, 18:00 is -0.25 on
    // the linear scale and is stored as -1.75.
    const long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffsetDays;
    const double timeOfDay = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
    return DateTime(Encode(static_cast<double>(days) + timeOfDay));
}

DateTime DateTime::Now()
{
    const auto& source = Source();
    return source ? source() : SystemNow();
}

double DateTime::Linear() const
{
    if (m_days >= 0.0)
        return m_days;
    const double whole = std::ceil(m_days);
    return whole + (whole - m_days);
}

DateTime DateTime::PlusDays(double days) const
{
    if (!IsValid())
        return *this;
    // Adding to the stored number directly would go wrong before day 0: -1.75 plus one day must
    // give 0.75, not -0.75. A sum outside the valid range becomes Invalid in the constructor.
    return DateTime(Encode(Linear() + days));
}

bool DateTime::operator==(const DateTime& other) const
{
    // Half a second of tolerance absorbs rounding in the day fractions. Without two valid values
    // only the status counts, so two nulls are equal.
    if (IsValid() && other.IsValid())
        return std::fabs(Linear() - other.Linear()) * kSecondsPerDay < 0.5;
    return m_status == other.m_status;
}

bool DateTime::operator<(const DateTime& other) const
{
    // False whenever either side is not valid, so a false result does not imply the opposite
    // order. Two nulls are equal, yet neither < nor <= holds.
    return IsValid() && other.IsValid() && Linear() < other.Linear();
}

bool DateTime::operator<=(const DateTime& other) const
{
    return IsValid() && other.IsValid() && Linear() <= other.Linear();
}

// Nested objects must end in reverse order, because each one puts back the source it found. An
// empty function selects the system clock.
ScopedDateTimeSource::ScopedDateTimeSource(std::function<DateTime()> source)
    : m_previous(std::exchange(Source(), std::move(source)))
{
}

ScopedDateTimeSource::~ScopedDateTimeSource()
{
    Source() = std::move(m_previous);
}

} // namespace platform
