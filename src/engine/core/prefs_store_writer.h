// The preferences' writer: a save waits for the data folder's lock, reads prefs.json, puts the
// changes over it and replaces it, all on a thread of its own, so the frame loop never waits for
// another copy of the game or for the disk. Where there are no threads (the browser, which has
// no locks either) a save runs at once on the caller's thread.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/prefs_store_disk.h"

namespace sw {

struct PrefsSave {
  PrefChanges changes;                               // this copy's changes since its last save
  nlohmann::json values = nlohmann::json::object();  // everything it holds, for a file that is missing or corrupt
  std::chrono::milliseconds patience{2000};          // the longest wait for the lock
};

struct PrefsSaveOutcome {
  enum class Result {
    Written,  // `values` is what the file holds now
    Busy,     // the lock stayed held for the whole wait
    Failed,   // the file could not be read or written; `reason` says why
    KeepOff   // the file is corrupt and cannot be moved aside: nothing may be saved over it
  };
  Result result = Result::Failed;
  nlohmann::json values;
  std::string reason;
  std::string lock_trouble;  // why the folder's own lock could not be used, when it could not
  std::vector<LogNote> notes;
};

// One save, from lock to rename.
PrefsSaveOutcome save_prefs(const std::filesystem::path& file, const PrefsSave& save);

class PrefsWriter {
 public:
  explicit PrefsWriter(std::filesystem::path file) : file_(std::move(file)) {}
  ~PrefsWriter() { wait(); }
  PrefsWriter(const PrefsWriter&) = delete;
  PrefsWriter& operator=(const PrefsWriter&) = delete;

  // Whether a save was started and its outcome not yet taken.
  bool busy() const { return started_; }
  // Starts a save; the writer must not be busy.
  void start(PrefsSave save);
  // The started save's outcome once it has finished, without waiting.
  std::optional<PrefsSaveOutcome> take();
  // Waits for the started save and gives its outcome (none when nothing was started).
  std::optional<PrefsSaveOutcome> wait();

 private:
  const std::filesystem::path file_;
  std::thread thread_;                 // the running or finished save
  std::atomic<bool> finished_{false};  // thread_ has set outcome_
  bool started_ = false;               // a save whose outcome was not taken yet
  PrefsSaveOutcome outcome_;           // written by thread_ before finished_
};

}  // namespace sw
