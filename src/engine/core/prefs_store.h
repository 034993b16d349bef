// Preferences on prefs.json: one JSON object of key to number, replaced atomically. Copies of
// the game sharing a data folder take turns through a lock on it, and each save writes its own
// changes over what is on disk then, so no copy undoes another's.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/prefs.h"

namespace sw {

class Log;

class PrefsStore : public Prefs {
 public:
  PrefsStore(std::filesystem::path file, Log& log);
  // Reads the file. A corrupt one is reported, moved aside as prefs.json.corrupt (or the first
  // free prefs.json.corrupt.N) and read as empty; one that cannot be read at all, or cannot be
  // moved aside, is reported and left in place, and nothing is saved over it.
  void load();

  int get_int(std::string_view key, int fallback = 0) const override;
  float get_float(std::string_view key, float fallback = 0.0f) const override;
  bool has_key(std::string_view key) const override;
  void set_int(std::string_view key, int value) override;
  void set_float(std::string_view key, float value) override;
  void delete_key(std::string_view key) override;
  void save() override;
  // Saves when something changed since the last save (the engine calls it every frame).
  void flush() {
    if (dirty_) save();
  }
  const std::filesystem::path& file() const { return file_; }

 private:
  enum class Disk { Read, Missing, Corrupt, Unreadable };
  Disk read_disk(nlohmann::json& out, std::string& reason) const;
  // Renames a corrupt file to the first free prefs.json.corrupt[.N]; false (reported) when it cannot.
  bool move_aside(const std::string& reason, const char* then);
  void remove_leftovers() const;
  bool valid_key(std::string_view key) const;
  void change(std::string_view key, std::optional<nlohmann::json> value);

  std::filesystem::path file_;
  Log& log_;
  nlohmann::json values_ = nlohmann::json::object();  // non-numbers read from the file are kept
  std::map<std::string, std::optional<nlohmann::json>, std::less<>> changes_;  // since the last save; none: deleted
  bool dirty_ = false;
  bool save_failed_ = false;  // reported once
  bool keep_off_ = false;     // the file on disk must not be replaced: it could not be read or moved aside
};

}  // namespace sw
