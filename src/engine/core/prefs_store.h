// Preferences on prefs.json: one JSON object of key to number, replaced atomically.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/prefs.h"

namespace sw {

class Log;

class PrefsStore : public Prefs {
 public:
  PrefsStore(std::filesystem::path file, Log& log);
  // Reads the file; a corrupt one is reported, moved aside as prefs.json.corrupt and read as empty.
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
  std::filesystem::path file_;
  Log& log_;
  nlohmann::json values_ = nlohmann::json::object();  // non-numbers read from the file are kept
  bool dirty_ = false;
  bool save_failed_ = false;  // reported once
};

}  // namespace sw
