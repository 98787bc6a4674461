/*
 * Checks a moment held as a count of days in a double, where 0.0 is midnight on 30 December 1899,
 * beside a status of valid, null or invalid. The tests go from calendar parts to counts, then to
 * range limits, arithmetic and comparison. Below zero the whole part counts days back while the
 * fraction still runs forward through the day, so numeric order and time order differ there. The
 * last test swaps the clock behind Now for a fixed one.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::DateTime;

namespace {

constexpr double kSecond = 1.0 / 86400.0;

TEST(DateTime, CountsDaysFromTheEndOf1899)
{
    struct Case {
        int year, month, day, hour;
        double days;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0.0},
        {1900, 1, 1, 0, 2.0},
        {1900, 3, 1, 0, 61.0}, // 1900 has no 29 February
        {2000, 1, 1, 12, 36526.5},
        {2024, 2, 29, 6, 45351.25},
        {1899, 12, 29, 6, -1.25}, // whole days back, time of day forward
        {100, 1, 1, 0, DateTime::kMinDays},
    };
    for (const Case& c : cases) {
        const DateTime date = DateTime::FromParts(c.year, c.month, c.day, c.hour);
        EXPECT_TRUE(date.IsValid()) << c.year;
        EXPECT_DOUBLE_EQ(date.GetDays(), c.days) << c.year << "-" << c.month << "-" << c.day;
    }
    // The end of the range is matched to within one second, since the parts given here stop at
    // whole seconds.
    EXPECT_NEAR(DateTime::FromParts(9999, 12, 31, 23, 59, 59).GetDays(), DateTime::kMaxDays, kSecond);

    for (const auto& bad : {DateTime::FromParts(2023, 2, 29), DateTime::FromParts(99, 12, 31),
                            DateTime::FromParts(2023, 13, 1), DateTime::FromParts(2023, 1, 1, 24),
                            DateTime::FromParts(2023, 1, 1, 0, 60), DateTime::FromParts(2023, 4, 31)})
        EXPECT_EQ(bad.GetStatus(), DateTime::Status::Invalid);
}

TEST(DateTime, CountsOutsideTheValidYearsAreInvalid)
{
    EXPECT_EQ(DateTime(DateTime::kMaxDays + 1).GetStatus(), DateTime::Status::Invalid);
    EXPECT_EQ(DateTime(DateTime::kMinDays - 1).GetStatus(), DateTime::Status::Invalid);
    EXPECT_EQ(DateTime(std::numeric_limits<double>::quiet_NaN()).GetStatus(), DateTime::Status::Invalid);
    // A sum that leaves the range turns invalid too, not only a count given to the constructor.
    EXPECT_EQ(DateTime(DateTime::kMaxDays).PlusDays(1).GetStatus(), DateTime::Status::Invalid);
    EXPECT_EQ(DateTime::Null().PlusDays(1).GetStatus(), DateTime::Status::Null);
}

TEST(DateTime, ArithmeticAndOrderFollowTheTimeLineBeforeDayZero)
{
    // Midnight on 30 December less 18 hours is 29 December 06:00: one day back, a quarter forward,
    // hence -1.25.
    EXPECT_DOUBLE_EQ(DateTime(0.0).PlusDays(-0.75).GetDays(), -1.25);
    // One day after 29 December 06:00 is 30 December 06:00, so 0.25, where plain addition would
    // give -0.25.
    EXPECT_DOUBLE_EQ(DateTime(-1.25).PlusDays(1.0).GetDays(), 0.25);
    EXPECT_DOUBLE_EQ(DateTime(-1.25).PlusDays(-1.0).GetDays(), -2.25);
    EXPECT_DOUBLE_EQ(DateTime(-3.0).PlusDays(2.0).GetDays(), -1.0);
    // -1.75 is 29 December 18:00, later than -1.25 (06:00) though the smaller count.
    EXPECT_TRUE(DateTime(-1.25) < DateTime(-1.75));
    EXPECT_TRUE(DateTime(-1.75) < DateTime(0.0));
    EXPECT_TRUE(DateTime(2.0) <= DateTime(2.0));
    EXPECT_TRUE(DateTime(3.0) > DateTime(2.0));
}

TEST(DateTime, EqualWithinHalfASecondAndByStatus)
{
    const DateTime noon(45000.5);
    EXPECT_EQ(noon, noon.PlusDays(0.4 * kSecond));
    EXPECT_NE(noon, noon.PlusDays(0.6 * kSecond));
    EXPECT_EQ(DateTime::Null(), DateTime::Null());
    EXPECT_EQ(DateTime::Invalid(), DateTime::Invalid());
    EXPECT_NE(DateTime::Null(), DateTime::Invalid());
    EXPECT_NE(DateTime(0.0), DateTime::Null());
    // A moment that is not valid is neither before nor after anything.
    EXPECT_FALSE(DateTime::Null() < noon);
    EXPECT_FALSE(noon <= DateTime::Null());
    EXPECT_FALSE(DateTime::Invalid() >= DateTime::Invalid());
}

TEST(DateTime, NowComesFromTheReplaceableSource)
{
    const DateTime real = DateTime::Now();
    EXPECT_TRUE(real.IsValid());
    EXPECT_GT(real.GetDays(), DateTime::FromParts(2020, 1, 1).GetDays());
    {
        const platform::ScopedDateTimeSource source([] { return DateTime(1234.5); });
        EXPECT_DOUBLE_EQ(DateTime::Now().GetDays(), 1234.5);
    }
    // 1234.5 falls in 1903, so a later moment shows that leaving the block ended the replacement.
    EXPECT_GT(DateTime::Now().GetDays(), 1234.5);
}

} // namespace
