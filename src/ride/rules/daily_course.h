// The day's course: drawn from the UTC date alone, so every player on every build rides the same
// course and mission that day; and which of two rides on it is the better.
#pragma once

#include <cstdint>

#include "ride/rules/recording.h"

namespace sw {

// Days since 1970-01-01 in UTC, for a time in seconds since then.
int32_t day_of(double utc_seconds);

struct CivilDate {
  int32_t year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
};
CivilDate date_of(int32_t day);

// Its seed for the shared generator and its level (1 to 3, so some days ask for more); the same
// in either mode.
struct DayCourse {
  uint32_t seed = 0;
  int32_t level = 1;
};
DayCourse day_course(int32_t day);

// A completed ride beats one that was not, a faster completion a slower one, a longer ride a
// shorter one; then more flags.
bool better_ride(const RideResult& a, const RideResult& than);

}  // namespace sw
