#pragma once
// A moment as the caller database and its records keep it: a day count since
// 30 December 1899, midnight, whose fraction is the time of day, with a status.
// The count is local time, like the dates the databases store.
//
// Before that day the whole days count backwards while the fraction still
// counts forward (-1.25 is 29 December 1899, 06:00), so arithmetic and
// comparisons go through a linear form of the count.
//
// "Now" is the system clock's local time; tests replace it with
// ScopedDateTimeSource.
#include <cstdint>
#include <functional>

namespace platform {

class DateTime {
public:
    enum class Status : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

    // Valid years run from 100 to 9999; a count outside them, or not a number, is invalid.
    static constexpr double kMinDays = -657434.0;      // 1 January 100
    static constexpr double kMaxDays = 2958465.999995; // 31 December 9999, 23:59:59

    // 0.0, valid: a moment long past.
    DateTime() = default;
    // The day count as stored; Invalid when it lies outside the valid years.
    explicit DateTime(double days);
    static DateTime Null();
    static DateTime Invalid();
    // The moment of the calendar date and time of day; Invalid when a part is out of range.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // The current local time, or what a ScopedDateTimeSource gives.
    static DateTime Now();

    double GetDays() const { return m_days; }
    Status GetStatus() const { return m_status; }
    bool IsValid() const { return m_status == Status::Valid; }

    // This moment moved by a number of days (negative: earlier). A moment that is
    // not valid stays as it is; a result outside the valid years is Invalid.
    DateTime PlusDays(double days) const;

    // Equal when both are valid and less than half a second apart, or when neither
    // is valid and both have the same status.
    bool operator==(const DateTime& other) const;
    // Order of valid moments; a moment that is not valid is neither before nor
    // after anything.
    bool operator<(const DateTime& other) const;
    bool operator<=(const DateTime& other) const;
    bool operator>(const DateTime& other) const { return other < *this; }
    bool operator>=(const DateTime& other) const { return other <= *this; }

private:
    DateTime(double days, Status status) : m_days(days), m_status(status) {}
    double Linear() const;

    double m_days = 0.0;
    Status m_status = Status::Valid;
};

// Replaces the source of DateTime::Now for the lifetime of the object (tests
// only; install it before starting threads).
class ScopedDateTimeSource {
public:
    explicit ScopedDateTimeSource(std::function<DateTime()> source);
    ~ScopedDateTimeSource();
    ScopedDateTimeSource(const ScopedDateTimeSource&) = delete;
    ScopedDateTimeSource& operator=(const ScopedDateTimeSource&) = delete;

private:
    std::function<DateTime()> m_previous;
};

} // namespace platform
