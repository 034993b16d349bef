/*
 * Reads and replaces the one kept recording of a day's course. offer() asks of_day() for the ride
 * to beat, and a missing, unreadable or other day's file all come back as null, which lets the new
 * ride in.
 */
#include "ride/day_best.h"

#include <string>

#include "ride/rules/daily_course.h"
#include "ride/rules/recording_codec.h"

namespace sw {

std::shared_ptr<const Recording> DayBest::of_day(const DataFiles& files, int32_t day, Log& log) {
  DataFile file = files.read(kFile, kMaxRecordingBytes + 64);
  if (file.status == DataFile::Status::Missing) return nullptr;
  if (file.status == DataFile::Status::Failed) {
    log.warning("The day's best ride cannot be read from " + std::string(kFile) + " (" + file.reason +
                "); the day starts without it");
    return nullptr;
  }
  RecordingRead read = decode_recording(file.bytes);
  if (!read || read.recording.course.day == 0) {
    log.warning("The day's best ride in " + std::string(kFile) + " is left out: " +
                std::string(read ? "it is not a ride of the day's course" : problem_text(read.problem)));
    return nullptr;
  }
  // A sound recording of another day is no fault, so it is passed over without a warning.
  if (read.recording.course.day != day) return nullptr;
  return std::make_shared<const Recording>(std::move(read.recording));
}

bool DayBest::offer(DataFiles& files, const Recording& ride, Log& log) {
  if (ride.course.day == 0 || ride.result.end == RideEnd::None) return false;
  auto best = of_day(files, ride.course.day, log);
  if (best && !better_ride(ride.result, best->result)) return false;
  std::string bytes = encode_recording(ride);
  // Encoded before the file is touched: a ride that yields no bytes leaves the earlier best in
  // place.
  if (bytes.empty()) {
    log.info("The day's ride is too long to keep as its best");
    return false;
  }
  files.replace(kFile, std::move(bytes));
  return true;
}

}  // namespace sw
