/*
 * Keeps a table of the longest rides in memory and in a file that copies of the game share.
 * enter() puts a ride into table_ at once and into pending_ for saving; start_save() moves
 * pending_ to in_flight_ and runs write(), and take() merges the result or puts the rides back.
 * merged() drops duplicates, orders and cuts for memory and file alike. started_ keeps it to one
 * write at a time, and outcome_ is read only once that write has ended.
 */
#include "engine/core/records_store.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/file_lock.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/prefs_store_disk.h"
#include "platform/background_task.h"
#include "platform/log.h"
#include "platform/number_text.h"

namespace sw {

namespace records_file {

namespace {

using nlohmann::json;

constexpr float kMaxDistance = 1e7f;  // " Km": far past any ride, short of what a float loses

// One entry, or why it is not one.
bool entry(const json& j, RideRecord& r, std::string& why) {
  if (!j.is_object()) return why = "not an object", false;
  auto number = [&](const char* key) -> const json* {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? &*it : nullptr;
  };
  const json *d = number("distance"), *l = number("level"), *m = number("mode"), *t = number("date");
  if (!d || !l || !m || !t) return why = "distance, level, mode and date must all be numbers", false;
  if (!l->is_number_integer() || !m->is_number_integer() || !t->is_number_integer())
    return why = "level, mode and date must be whole numbers", false;
  const double distance = d->get<double>();
  if (!std::isfinite(distance) || distance <= 0 || distance > kMaxDistance)
    return why = "distance " + d->dump() + " is not a ride's", false;
  // Read as 64 bits, so that a value too big for int32_t fails the range checks instead of being
  // cut into a valid one.
  const int64_t level = l->get<int64_t>(), mode = m->get<int64_t>(), date = t->get<int64_t>();
  if (level < 1 || level > kMaxLevel) return why = "level " + l->dump() + " is not between 1 and 1000000", false;
  if (mode != 0 && mode != 1) return why = "mode " + m->dump() + " is neither 0 (Simple) nor 1 (VR)", false;
  if (date < 0) return why = "date " + t->dump() + " is before 1970", false;
  r = {static_cast<float>(distance), static_cast<int32_t>(level), static_cast<int32_t>(mode), date};
  return true;
}

// Longest first; of two equal distances the earlier ride ranks higher.
bool longer(const RideRecord& a, const RideRecord& b) {
  if (a.distance != b.distance) return a.distance > b.distance;
  return a.date < b.date;
}

}  // namespace

// Prints the distance with one decimal and reads it back: 12.34 gives 12.3. Returning a double
// lets the file say 12.3 and not the longer digits of the nearest float. If either step fails, the
// distance comes back unrounded.
double shown_distance(float distance) {
  char text[64];
  auto [end, ec] = fixed_to_chars(text, text + sizeof text, distance, 1);
  double shown = 0;
  if (ec != std::errc() || number_from_chars(text, end, shown).ec != std::errc()) return distance;
  return shown;
}

// `out` is emptied first, so it holds nothing after a failure. A bad entry is left out and noted
// by its position, counted from 1, while the good ones are kept; `dropped` is added to, not
// cleared.
bool parse(std::string_view text, std::vector<RideRecord>& out, std::vector<std::string>& dropped, std::string& why) {
  out.clear();
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return why = "not JSON", false;
  auto rides = j.is_object() ? j.find("rides") : j.end();
  if (!j.is_object() || rides == j.end() || !rides->is_array())
    return why = "no \"rides\" list in one JSON object", false;
  std::vector<RideRecord> read;
  size_t index = 0;
  for (const json& e : *rides) {
    RideRecord r;
    std::string bad;
    if (entry(e, r, bad))
      read.push_back(r);
    else
      dropped.push_back("entry " + std::to_string(index + 1) + ": " + bad);
    ++index;
  }
  // The file's own order and length are not relied on: merging into an empty table sorts, cuts and
  // removes repeats.
  out = merged({}, read);
  return true;
}

std::string to_text(const std::vector<RideRecord>& rides) {
  json list = json::array();
  for (const RideRecord& r : rides)
    list.push_back({{"distance", shown_distance(r.distance)}, {"level", r.level}, {"mode", r.mode}, {"date", r.date}});
  return json{{"rides", list}}.dump(1) + "\n";
}

// The same ride coming from the file and from memory counts once. Cutting comes after sorting, or
// a long ride could fall off before a short one.
std::vector<RideRecord> merged(std::vector<RideRecord> table, const std::vector<RideRecord>& rides) {
  for (const RideRecord& r : rides)
    if (std::find(table.begin(), table.end(), r) == table.end()) table.push_back(r);
  std::stable_sort(table.begin(), table.end(), longer);
  if (table.size() > Records::kKept) table.resize(Records::kKept);
  return table;
}

}  // namespace records_file

namespace {

int64_t seconds_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

RecordsStore::RecordsStore(std::filesystem::path file, Log& log)
    : file_(std::move(file)), log_(log), now_(seconds_now) {}

// This is the last chance for rides not yet written, so the wait for the lock is doubled.
// take(true) and save() leave no thread running, which std::thread needs before it is destroyed.
RecordsStore::~RecordsStore() {
  take(true);
  if (pending_.empty()) return;
  patience_ *= 2;
  save();
}

void RecordsStore::load() {
  // Ends a running write before the file is read; rides it could not save are dropped with
  // pending_.
  take(true);
  table_.clear();
  pending_.clear();
  {
    // Only the holder of the lock knows that no save is half-way; a start never waits for it.
    FileLock lock(file_.parent_path(), std::chrono::milliseconds(0));
    if (lock.state() == FileLock::State::Held) prefs_file::remove_leftovers(file_);
  }
  FileBytes in = read_regular_file(file_, records_file::kMaxBytes);
  if (in.status == FileBytes::Status::Missing) return;
  const std::string name = file_.filename().string();
  if (!in) {
    log_.error("Records file " + name + " cannot be read (" + in.reason + "); the records start empty");
    return;
  }
  std::vector<std::string> dropped;
  std::string why;
  if (!records_file::parse(in.bytes, table_, dropped, why)) {
    auto aside = file_;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    log_.error("Records file " + name + " is corrupt (" + why + "); " +
               (ec ? "it is left as it is" : "moved aside to " + aside.filename().string()) +
               " and the records start empty");
    return;
  }
  for (const std::string& d : dropped) log_.warning("Records file " + name + ": " + d + " is dropped");
}

// Returns true only for a ride that made the table. One that falls off a full table is not queued,
// so it causes no save.
bool RecordsStore::enter(float distance, int32_t level, int32_t mode) {
  if (!std::isfinite(distance)) return false;
  // The table keeps what the player was shown: a ride shown as 0.0 Km is none.
  distance = static_cast<float>(records_file::shown_distance(distance));
  if (distance <= 0) return false;
  // Level, mode and date are brought into the ranges entry() accepts, so they do not cost the ride
  // its place at the next load; a clock before 1970 gives 0.
  RideRecord r{distance, std::clamp(level, 1, records_file::kMaxLevel), mode != 0 ? 1 : 0,
               std::max<int64_t>(0, now_())};
  table_ = records_file::merged(table_, {r});
  if (std::find(table_.begin(), table_.end(), r) == table_.end()) return false;
  pending_.push_back(r);
  return true;
}

// Works on its arguments alone, as it can run off the main thread.
RecordsStore::Outcome RecordsStore::write(const std::filesystem::path& file, std::vector<RideRecord> rides,
                                          std::chrono::milliseconds patience) {
  Outcome out;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  auto stand_in = file.parent_path() / "prefs.json.lock";  // the data folder's one stand-in lock
  // Kept until the return, so the read, the merge and the replacement happen in one turn.
  FileLock lock(file.parent_path(), patience, stand_in);
  if (lock.state() == FileLock::State::Busy) {
    out.trouble = "another copy of the game holds the data folder's lock";
    return out;
  }
  // What another copy saved meanwhile stays: this copy's rides join it.
  std::vector<RideRecord> table;
  FileBytes in = read_regular_file(file, records_file::kMaxBytes);
  if (in) {
    std::vector<std::string> dropped;
    std::string why;
    records_file::parse(in.bytes, table, dropped, why);
  } else if (in.status != FileBytes::Status::Missing) {
    // A file that exists but cannot be read is left alone; writing would lose the rides in it.
    out.trouble = in.reason;
    return out;
  }
  table = records_file::merged(std::move(table), rides);
  std::string reason;
  if (!replace_file(file, records_file::to_text(table), reason)) {
    out.trouble = reason;
    return out;
  }
  out.written = true;
  out.table = std::move(table);
  return out;
}

void RecordsStore::start_save() {
  // Starting again is refused until take() has joined the last thread: assigning over a joinable
  // std::thread ends the program.
  if (started_ || pending_.empty()) return;
  in_flight_ = std::move(pending_);
  pending_.clear();
  started_ = true;
  finished_ = false;
  if constexpr (!kThreadsAvailable) {
    outcome_ = write(file_, in_flight_, patience_);
    finished_ = true;
    return;
  }
  // The thread gets copies of the rides, path and patience; of the object itself it touches only
  // outcome_ and finished_.
  writer_ = std::thread([this, rides = in_flight_, file = file_, patience = patience_] {
    outcome_ = write(file, rides, patience);
    finished_.store(true, std::memory_order_release);
  });
}

void RecordsStore::take(bool wait) {
  if (!started_ || (!wait && !finished_.load(std::memory_order_acquire))) return;
  if (writer_.joinable()) writer_.join();
  started_ = false;
  if (outcome_.written) {
    // Rides entered meanwhile stay in the table shown until their own save.
    table_ = records_file::merged(std::move(outcome_.table), pending_);
    trouble_reported_ = false;
  } else {
    // Returned rides go in front of those entered since, keeping the order of entry.
    pending_.insert(pending_.begin(), in_flight_.begin(), in_flight_.end());
    if (!trouble_reported_)
      log_.warning("Records not saved to " + file_.filename().string() + " yet (" + outcome_.trouble +
                   "); they are kept in memory and saved with the next ride");
    trouble_reported_ = true;
  }
  in_flight_.clear();
  outcome_ = {};
}

void RecordsStore::flush() {
  // Taking a finished write first frees the slot, so waiting rides can leave in the same call.
  take(false);
  start_save();
}

void RecordsStore::save() {
  // Waits twice: for a write already running, whose failed rides join this one, and then for this
  // one.
  take(true);
  start_save();
  take(true);
}

}  // namespace sw
