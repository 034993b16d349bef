/*
 * Builds the short texts that describe a ride, from its result or a day number. mission_words
 * gives the aim and figures_words what was reached, without a leading word, so that the caller can
 * put its own before it.
 */
#include "ride/ride_words.h"

#include <array>
#include <cstdio>

#include "ride/rules/daily_course.h"

namespace sw {

namespace {
// Part seconds are dropped and negative times read 0:00: 72900 ms gives 1:12. Minutes run on past
// an hour, as in 60:00.
std::string clock_words(int32_t ms) {
  const int32_t s = std::max(0, ms) / 1000;
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}
}  // namespace

std::string mission_words(const RideResult& r) {
  switch (r.mission) {
    case MissionKind::RedFlags:
      return "Pick " + std::to_string(r.target) + " RED flags";
    case MissionKind::BlueFlags:
      return "Pick " + std::to_string(r.target) + " BLUE flags";
    case MissionKind::Distance:
      break;
  }
  // Also reached by a mission value that matches no case, so a text is returned either way.
  return "Ride " + std::to_string(r.target) + " Km";
}

std::string figures_words(const RideResult& r) {
  char km[32];
  std::snprintf(km, sizeof km, "%.1f Km", static_cast<double>(std::max(0, r.metres)) / 1000);
  std::string text = r.end == RideEnd::Completed ? "done in " + clock_words(r.ride_ms)
                                                 : std::string(km) + " in " + clock_words(r.ride_ms);
  if (r.mission != MissionKind::Distance) text += ", " + std::to_string(r.flags) + (r.flags == 1 ? " flag" : " flags");
  return text;
}

std::string date_words(int32_t day) {
  static constexpr std::array<const char*, 12> kMonths = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
  const CivilDate d = date_of(day);
  // Months count from 1 and the table from 0, so month 3 reads entry 2, MARCH.
  return std::to_string(d.day) + " " + kMonths[static_cast<size_t>(d.month - 1)];
}

}  // namespace sw
