#include "ride/rules/daily_course.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

// The day's course of a date is fixed for good: a changed number here changes every player's
// course of that day (and the browser check looks for the same seed).
TEST(DailyCourse, EachDateHasItsOwnFixedCourse) {
  struct Case {
    double utc_seconds;
    CivilDate date;
    uint32_t seed;
    int32_t level;
  };
  const Case cases[] = {
      {1740787200, {2025, 3, 1}, 1350405031u, 1},    // 2025-03-01 00:00:00
      {1740873599.9, {2025, 3, 1}, 1350405031u, 1},  // its last moment
      {1740873600, {2025, 3, 2}, 1204072754u, 1},    // midnight: the next day
      {1704067200, {2024, 1, 1}, 1494240852u, 3},   {2073600000, {2035, 9, 17}, 2310690741u, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utc_seconds);
    const int32_t day = day_of(c.utc_seconds);
    const CivilDate d = date_of(day);
    EXPECT_EQ(d.year, c.date.year);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    const DayCourse course = day_course(day);
    EXPECT_EQ(course.seed, c.seed);
    EXPECT_EQ(course.level, c.level);
  }
}

TEST(DailyCourse, TheBetterRide) {
  auto ride = [](RideEnd end, int32_t metres, int32_t ms, int32_t flags) {
    RideResult r;
    r.end = end;
    r.metres = metres;
    r.ride_ms = ms;
    r.flags = flags;
    return r;
  };
  struct Case {
    const char* what;
    RideResult a, b;
  };
  const Case cases[] = {
      {"completed beats failed further", ride(RideEnd::Completed, 2000, 90000, 0),
       ride(RideEnd::Failed, 5000, 200000, 0)},
      {"a faster completion", ride(RideEnd::Completed, 2000, 80000, 0), ride(RideEnd::Completed, 2100, 81000, 9)},
      {"further when both failed", ride(RideEnd::Failed, 1500, 10000, 0), ride(RideEnd::Failed, 1400, 90000, 3)},
      {"more flags at the same distance", ride(RideEnd::Failed, 1500, 10000, 2), ride(RideEnd::Failed, 1500, 9000, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(better_ride(c.a, c.b));
    EXPECT_FALSE(better_ride(c.b, c.a));
  }
  EXPECT_FALSE(better_ride(cases[0].a, cases[0].a)) << "a ride is not better than itself";
}

}  // namespace
}  // namespace sw::test
