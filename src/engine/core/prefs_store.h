// Preferences on prefs.json: one JSON object of key to number, replaced atomically. Copies of
// the game sharing a data folder take turns through a lock on it, and each save writes its own
// changes over what is on disk then, so no copy undoes another's. Saves run on the writer's
// thread: the frame loop hands them over and goes on.
#pragma once

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/prefs_store_disk.h"
#include "engine/core/prefs_store_writer.h"
#include "platform/prefs.h"

namespace sw {

class Log;

class PrefsStore : public Prefs {
 public:
  PrefsStore(std::filesystem::path file, Log& log);
  // Writes what is still unsaved.
  ~PrefsStore() override;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Reads the file, without waiting for the lock. A corrupt one is reported, moved aside as
  // prefs.json.corrupt.N and read as empty; one that cannot be read at all, or cannot be moved
  // aside, is reported and left in place, and nothing is saved over it.
  void load();

  int get_int(std::string_view key, int fallback = 0) const override;
  float get_float(std::string_view key, float fallback = 0.0f) const override;
  bool has_key(std::string_view key) const override;
  void set_int(std::string_view key, int value) override;
  void set_float(std::string_view key, float value) override;
  void raise_float(std::string_view key, float value) override;
  void delete_key(std::string_view key) override;
  // Writes the changes now, waiting for the writer (and for the lock, up to its patience).
  void save() override;
  // The frame loop's save: hands what changed to the writer and takes back what it finished,
  // never waiting for either.
  void flush();

  // Values for this run only: read back like any other, never saved. A later change of the
  // same key by the game is saved as usual.
  void hold_int(std::string_view key, int value);
  void hold_float(std::string_view key, float value);

  // The longest a save waits for another copy to let go of the lock before it gives up until
  // the next save.
  void set_lock_patience(std::chrono::milliseconds patience) { patience_ = patience; }
  const std::filesystem::path& file() const { return file_; }

 private:
  const nlohmann::json* find(std::string_view key) const;
  bool valid_key(std::string_view key) const;
  void change(std::string_view key, PrefChange change);
  bool fits(nlohmann::json& candidate, std::string_view key, const char* what) const;
  void hold(std::string_view key, nlohmann::json value);
  void start_save();
  void adopt(PrefsSaveOutcome outcome);

  std::filesystem::path file_;
  Log& log_;
  nlohmann::json values_ = nlohmann::json::object();  // as saved, with the changes since; non-numbers read are kept
  nlohmann::json held_ = nlohmann::json::object();    // this run's values, over values_ and never saved
  PrefChanges pending_;                               // not yet handed to the writer
  PrefChanges in_flight_;                             // with the writer now
  PrefsWriter writer_;
  std::chrono::milliseconds patience_{2000};
  bool dirty_ = false;          // pending_ changed since the last hand-over
  bool save_failed_ = false;    // reported once
  bool lock_reported_ = false;  // the folder's own lock could not be used; said once
  bool keep_off_ = false;       // the file on disk must not be replaced: it could not be read or moved aside
};

}  // namespace sw
