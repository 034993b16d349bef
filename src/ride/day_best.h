// The day's best ride on the day's course, kept in a file of its own beside the preferences: the
// recording itself (its course names the day, its result holds the figures, its track the ghost).
// Only one day is kept: the first ride of a later day replaces an earlier day's best, whatever.
#pragma once

#include <memory>
#include <string_view>

#include "platform/data_files.h"
#include "platform/log.h"
#include "ride/rules/recording.h"

namespace sw {

class DayBest {
 public:
  static constexpr std::string_view kFile = "daily.ride";

  // The best of that day, when the file holds one; a file that cannot be read or is no ride is
  // logged and counts as none.
  static std::shared_ptr<const Recording> of_day(const DataFiles& files, int32_t day, Log& log);
  // Keeps the ride when it is the day's first or beats the day's best; true when it is kept.
  static bool offer(DataFiles& files, const Recording& ride, Log& log);
};

}  // namespace sw
