/*
 * Turns a UTC time into a day number, and that number into a calendar date or a seed and level; it
 * also ranks two rides. The functions share no state, and the course comes from integer arithmetic
 * on the day alone.
 */
#include "ride/rules/daily_course.h"

#include <cmath>

namespace sw {

namespace {
constexpr double kSecondsPerDay = 86400;
constexpr int32_t kDayLevels = 3;
constexpr uint64_t kDayStream = 0x5157A7E5D41Cull;  // this game's days, apart from other seeds

uint64_t mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

int32_t day_of(double utc_seconds) {
  // NaN or infinity has no integer value to cast to, so it counts as day 0.
  if (!std::isfinite(utc_seconds)) return 0;
  // Rounds down rather than towards zero: one second before the epoch is day -1.
  return static_cast<int32_t>(std::floor(utc_seconds / kSecondsPerDay));
}

// The proleptic Gregorian calendar from a day count (days_from_civil inverted).
CivilDate date_of(int32_t day) {
  // Counts from 1 March of year 0, so a leap day falls at a year's end. Day 0 becomes 719468, in
  // era 4, and comes out as 1970-01-01.
  const int64_t z = int64_t{day} + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  CivilDate d;
  d.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int32_t>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

DayCourse day_course(int32_t day) {
  const uint64_t h = mix(kDayStream ^ static_cast<uint64_t>(static_cast<uint32_t>(day)));
  // The seed takes the low 32 bits and the level the bits from 40 up, so the two share none.
  return {static_cast<uint32_t>(h), 1 + static_cast<int32_t>((h >> 40) % kDayLevels)};
}

bool better_ride(const RideResult& a, const RideResult& than) {
  const bool done = a.end == RideEnd::Completed, other_done = than.end == RideEnd::Completed;
  if (done != other_done) return done;
  if (done && a.ride_ms != than.ride_ms) return a.ride_ms < than.ride_ms;
  if (a.metres != than.metres) return a.metres > than.metres;
  return a.flags > than.flags;
}

}  // namespace sw
