// prefs.json on the disk: reading it, checking what is written against what can be read back,
// moving a corrupt one aside, and the changes a save carries over to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace sw {

// What one save changes in one preference.
struct PrefChange {
  enum class Op {
    Set,     // to the value
    Remove,  // the key goes
    Raise    // to the value, unless the file already holds a larger number
  };
  Op op = Op::Set;
  nlohmann::json value;  // a number, for Set and Raise
};
using PrefChanges = std::map<std::string, PrefChange, std::less<>>;

// Puts a later change to `key` over what `changes` hold for it already.
void add_change(PrefChanges& changes, const std::string& key, const PrefChange& change);
// Applies a change to the values in memory or read from the file.
void apply_change(nlohmann::json& values, const std::string& key, const PrefChange& change);

// A log line found off the main thread, written by the main thread.
struct LogNote {
  LogLevel level;
  std::string text;
};

namespace prefs_file {

constexpr std::uintmax_t kMaxBytes = 1 << 20;  // preferences are a handful of numbers
constexpr int kKeptCorruptCopies = 5;          // the newest prefs.json.corrupt.N; older ones go

enum class Disk { Read, Missing, Corrupt, Unreadable };
Disk read(const std::filesystem::path& file, nlohmann::json& out, std::string& reason);

// Whether text written to prefs.json would be read back (its size and nesting); the reason if not.
bool readable(std::string_view text, std::string& reason);

// The file's text: floats always carry a decimal point, so they read back as floats.
std::string to_text(const nlohmann::json& values);

// Moves a corrupt file aside to a new prefs.json.corrupt.N, never over an earlier copy, and
// removes copies beyond the newest few. False (noted) when it cannot be moved.
bool move_aside(const std::filesystem::path& file, const std::string& reason, const char* then,
                std::vector<LogNote>& notes);

// Removes the temporary files of saves that were killed half-way.
void remove_leftovers(const std::filesystem::path& file);

// A key as it can be shown on the log: bytes that are not text as \xNN, a long one cut short.
std::string shown_key(std::string_view key);

}  // namespace prefs_file

}  // namespace sw
