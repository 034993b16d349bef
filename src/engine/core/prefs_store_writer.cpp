/*
 * Runs one save at a time for its owner. start() moves the job into a thread, save_prefs() works
 * there from the file and its arguments alone, and take() or wait() hands the outcome over once.
 * started_ belongs to the calling thread; outcome_ passes between the two, guarded by finished_
 * and the join.
 */
#include "engine/core/prefs_store_writer.h"

#include "engine/core/file_lock.h"
#include "engine/core/file_write.h"
#include "platform/background_task.h"

namespace sw {

PrefsSaveOutcome save_prefs(const std::filesystem::path& file, const PrefsSave& save) {
  // The result starts as Failed, so a return that sets only a reason reports a failure.
  PrefsSaveOutcome out;
  using Result = PrefsSaveOutcome::Result;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  auto stand_in = file;
  stand_in += ".lock";
  // The lock object lives until the function returns, so reading, merging and replacing form one
  // turn.
  FileLock lock(file.parent_path(), save.patience, stand_in);
  if (lock.state() == FileLock::State::Busy) {
    out.result = Result::Busy;
    return out;
  }
  if (lock.state() != FileLock::State::Held) out.lock_trouble = lock.reason();
  // What another copy saved meanwhile stays; this copy's own changes go over it.
  nlohmann::json merged = nlohmann::json::object();
  std::string reason;
  switch (prefs_file::read(file, merged, reason)) {
    case prefs_file::Disk::Read:
      for (const auto& [key, change] : save.changes) apply_change(merged, key, change);
      break;
    case prefs_file::Disk::Missing:
      // With nothing on disk to merge into, the changes alone would lose the other preferences, so
      // everything in memory is written.
      merged = save.values;
      break;
    case prefs_file::Disk::Corrupt:
      if (!prefs_file::move_aside(file, reason, "the preferences in memory are saved in its place", out.notes)) {
        out.result = Result::KeepOff;
        return out;
      }
      merged = save.values;
      break;
    case prefs_file::Disk::Unreadable:
      out.reason = ": " + file.filename().string() + " cannot be read (" + reason + ") and is left as it is";
      return out;
  }
  std::string text = prefs_file::to_text(merged);
  // Never a file the next start would call corrupt and move aside.
  if (!prefs_file::readable(text, reason)) {
    out.reason = ": " + file.filename().string() + " would not read back (" + reason + ")";
    return out;
  }
  if (!replace_file(file, text, reason)) {
    out.reason = " to " + file.filename().string() + " in the data folder (" + reason + ")";
    return out;
  }
  out.result = Result::Written;
  out.values = std::move(merged);
  return out;
}

void PrefsWriter::start(PrefsSave save) {
  started_ = true;
  if constexpr (!kThreadsAvailable) {
    outcome_ = save_prefs(file_, save);
    finished_ = true;
    return;
  }
  if (thread_.joinable()) thread_.join();
  finished_ = false;
  thread_ = std::thread([this, save = std::move(save)] {
    outcome_ = save_prefs(file_, save);
    // The release pairs with the acquire in take(), making outcome_ visible before the flag.
    finished_.store(true, std::memory_order_release);
  });
}

std::optional<PrefsSaveOutcome> PrefsWriter::take() {
  if (!started_ || !finished_.load(std::memory_order_acquire)) return std::nullopt;
  // The thread has nothing left to do after setting the flag, so this join is short.
  return wait();
}

std::optional<PrefsSaveOutcome> PrefsWriter::wait() {
  if (thread_.joinable()) thread_.join();
  if (!started_) return std::nullopt;
  started_ = false;
  return std::move(outcome_);
}

}  // namespace sw
