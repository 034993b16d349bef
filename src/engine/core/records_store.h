// The records table on records.json beside prefs.json: the ten longest rides, each with its
// distance, level, mode and date. Read and checked entry by entry at the start (a bad entry is
// dropped with a log line, a file that is not a table at all is moved aside to
// records.json.corrupt); saved the way the preferences are: under the data folder's lock, over what
// is on disk then (so copies of the game sharing the folder keep each other's rides), replaced
// atomically, on a thread of its own so the frame never waits for the lock or the disk.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/records.h"

namespace sw {

class Log;

namespace records_file {

constexpr std::uintmax_t kMaxBytes = 64 << 10;  // ten rides take well under a kilobyte
constexpr int32_t kMaxLevel = 1'000'000;        // as --level allows

// The valid entries of a file's text, longest first and at most Records::kKept; a note for each
// entry dropped. False when the text is no records table at all (`why` says what is wrong).
bool parse(std::string_view text, std::vector<RideRecord>& out, std::vector<std::string>& dropped, std::string& why);
// Distances as the game shows them (shown_distance).
std::string to_text(const std::vector<RideRecord>& rides);
// A distance as the game shows it, to a tenth of a " Km", as the double nearest to that text: the
// file says 2.1 where the float holds 2.0999999046325684.
double shown_distance(float distance);
// The table with the rides added: longest first, the earlier of two alike first, no ride twice.
std::vector<RideRecord> merged(std::vector<RideRecord> table, const std::vector<RideRecord>& rides);

}  // namespace records_file

class RecordsStore : public Records {
 public:
  RecordsStore(std::filesystem::path file, Log& log);
  // Writes the rides not yet saved, waiting for the lock at most twice its patience.
  ~RecordsStore() override;
  RecordsStore(const RecordsStore&) = delete;
  RecordsStore& operator=(const RecordsStore&) = delete;

  // Reads the file, without waiting for the lock.
  void load();

  const std::vector<RideRecord>& longest() const override { return table_; }
  bool enter(float distance, int32_t level, int32_t mode) override;

  // The frame loop's save: hands new rides to the writer and takes back what it finished, never
  // waiting for either.
  void flush();
  // Saves now, waiting for the writer.
  void save();

  // Seconds since 1970 for a ride's date (tests fix it).
  void set_clock(std::function<int64_t()> now) { now_ = std::move(now); }
  void set_lock_patience(std::chrono::milliseconds patience) { patience_ = patience; }

 private:
  struct Outcome {
    bool written = false;
    std::vector<RideRecord> table;  // what the file holds now, when written
    std::string trouble;            // why not, when not
  };
  static Outcome write(const std::filesystem::path& file, std::vector<RideRecord> rides,
                       std::chrono::milliseconds patience);
  void start_save();
  void take(bool wait);

  const std::filesystem::path file_;
  Log& log_;
  std::vector<RideRecord> table_;      // as saved, with this copy's new rides
  std::vector<RideRecord> pending_;    // new rides not yet handed to the writer
  std::vector<RideRecord> in_flight_;  // with the writer now
  std::function<int64_t()> now_;
  std::chrono::milliseconds patience_{2000};
  std::thread writer_;                 // the running or finished save
  std::atomic<bool> finished_{false};  // writer_ has set outcome_
  bool started_ = false;               // a save whose outcome was not taken yet
  Outcome outcome_;                    // written by writer_ before finished_
  bool trouble_reported_ = false;      // a failed save is said once
};

}  // namespace sw
