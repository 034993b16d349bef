/*
 * Keeps the preferences in memory and merges them into a shared JSON file. The setters go through
 * change(), which updates values_ for reading and notes the edit in changes_ for saving. save()
 * reads the file again under the folder's lock, applies those edits and replaces the file. Once
 * keep_off_ is set, saving does nothing until load() runs again.
 */
#include "engine/core/prefs_store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/core/file_lock.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/json_depth.h"
#include "engine/core/utf8.h"
#include "platform/log.h"

namespace sw {

namespace {

constexpr std::uintmax_t kMaxFileSize = 1 << 20;  // preferences are a handful of numbers
constexpr int kMaxCorruptCopies = 1000;           // prefs.json.corrupt, .corrupt.1, ...

// Floats always carry a decimal point so they read back as floats.
std::string to_text(const nlohmann::json& values) {
  std::string text = "{";
  bool first = true;
  for (auto it = values.begin(); it != values.end(); ++it) {
    text += first ? "\n  " : ",\n  ";
    first = false;
    text += nlohmann::json(it.key()).dump() + ": ";
    const auto& v = it.value();
    if (v.is_number_float()) {
      // The game's floats in 9 digits; any other number read from the file in full, so it reads back the same.
      double d = v.get<double>();
      // The range is tested first because converting a double beyond a float's range is undefined.
      bool is_float =
          std::fabs(d) <= std::numeric_limits<float>::max() && static_cast<double>(static_cast<float>(d)) == d;
      char num[64];
      // Nine digits are enough to restore any float and seventeen any double. A float 0.1 is
      // written as 0.100000001, which converts back to the same float.
      std::snprintf(num, sizeof num, is_float ? "%.9g" : "%.17g", d);
      std::string s = num;
      // 3 becomes "3.0", while "1e+20" already reads as a float.
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      text += s;
    } else {
      text += v.dump();
    }
  }
  text += first ? "}\n" : "\n}\n";
  return text;
}

// A key as it can be shown: bytes that are not text written as \xNN.
std::string shown(std::string_view key) {
  std::string out;
  // An unsigned char keeps bytes from 0x80 up from turning negative and printing as more than two
  // hex digits.
  for (unsigned char c : key) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    }
  }
  return out;
}

}  // namespace

// Reads nothing yet; load() does that. The log is held by reference and must outlive the store.
PrefsStore::PrefsStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

// Sorts the outcome by what the caller may do next: a corrupt file may be moved aside, an
// unreadable one must be left alone. out is written only when the result is Read.
PrefsStore::Disk PrefsStore::read_disk(nlohmann::json& out, std::string& reason) const {
  auto read = read_regular_file(file_, kMaxFileSize);
  switch (read.status) {
    case FileBytes::Status::Ok:
      break;
    case FileBytes::Status::Missing:
      return Disk::Missing;
    case FileBytes::Status::TooLarge:
      reason = read.reason + " for preferences";
      return Disk::Corrupt;
    case FileBytes::Status::NotAFile:
    case FileBytes::Status::Unreadable:
      reason = read.reason;
      return Disk::Unreadable;
  }
  if (json_too_deep(read.bytes)) {
    reason = "it is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return Disk::Corrupt;
  }
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  auto parsed = nlohmann::json::parse(read.bytes, nullptr, false);
  if (parsed.is_discarded()) {
    reason = "it is not valid JSON";
    return Disk::Corrupt;
  }
  if (!parsed.is_object()) {
    reason = "it is not a JSON object";
    return Disk::Corrupt;
  }
  out = std::move(parsed);
  return Disk::Read;
}

bool PrefsStore::move_aside(const std::string& reason, const char* then) {
  std::string head = "Preferences file " + file_.filename().string() + " is corrupt (" + reason + ")";
  // Remains the reported reason when every name tried is taken.
  int err = EEXIST;
  for (int n = 0; n < kMaxCorruptCopies; ++n) {
    auto aside = file_;
    aside += ".corrupt";
    if (n) aside += "." + std::to_string(n);
    // symlink_status does not follow links, so a dangling link also counts as a taken name. The
    // check matters because rename would silently replace an existing file.
    std::error_code ec;
    // An earlier corrupt copy is never replaced.
    if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found) continue;
    if (std::rename(file_.c_str(), aside.c_str()) == 0) {
      log_.error(head + "; moved aside to " + aside.filename().string() + " and " + then);
      return true;
    }
    err = errno;
    break;
  }
  log_.error(head + "; it cannot be moved aside (" + std::generic_category().message(err) +
             "), so it is left as it is and the preferences are not saved over it");
  return false;
}

void PrefsStore::remove_leftovers() const {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file_.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (is_replace_leftover(it->path(), file_)) std::filesystem::remove(it->path(), ec);
}

// Starts afresh: edits not yet saved are dropped, and a file that was kept off gets another
// chance.
void PrefsStore::load() {
  values_ = nlohmann::json::object();
  changes_.clear();
  keep_off_ = false;
  FileLock lock(file_.parent_path());
  // Only the holder of the lock knows that no other copy is half-way through a save.
  if (lock.held()) remove_leftovers();
  std::string reason;
  switch (read_disk(values_, reason)) {
    case Disk::Read:
      break;
    case Disk::Missing:
      return;
    case Disk::Corrupt:
      values_ = nlohmann::json::object();
      keep_off_ = !move_aside(reason, "starting with empty preferences");
      return;
    case Disk::Unreadable:
      keep_off_ = true;
      log_.error("Cannot read the preferences file " + file_.filename().string() + " (" + reason +
                 "); starting with empty preferences, and the file is left as it is: nothing is saved over it");
      return;
  }
  // These values stay in values_, so a later save writes them back instead of losing them.
  for (auto it = values_.begin(); it != values_.end(); ++it)
    if (!it.value().is_number())
      log_.warning("Preference \"" + it.key() + "\" is not a number; it is kept but not used");
}

// A number outside the range of int gives the fallback and is not clamped, so 3000000000 does.
// Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
int PrefsStore::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return fallback;
  if (it->is_number_integer()) {
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
  }
  double d = it->get<double>();
  // Must come before the cast, which is undefined for values that do not fit.
  if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return fallback;
  return static_cast<int>(d);
}

float PrefsStore::get_float(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return fallback;
  double d = it->get<double>();
  // Beyond a float's range the conversion is undefined; in practice it gives infinity.
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max() ? static_cast<float>(d) : fallback;
}

// True also for a key whose value is not a number, although the getters then return the fallback.
bool PrefsStore::has_key(std::string_view key) const { return values_.contains(key); }

// The JSON library throws when it writes a string that is not UTF-8, so such a key has to be
// stopped here, before it reaches to_text().
bool PrefsStore::valid_key(std::string_view key) const {
  if (is_utf8(key)) return true;
  log_.warning("Preference \"" + shown(key) + "\" not stored: its name is not UTF-8 text");
  return false;
}

// No value means a deletion. It is recorded rather than just forgotten, so that save() can erase
// the key from what is on disk. A later change to the same key replaces the earlier one.
void PrefsStore::change(std::string_view key, std::optional<nlohmann::json> value) {
  if (value)
    values_[std::string(key)] = *value;
  else
    values_.erase(std::string(key));
  changes_[std::string(key)] = std::move(value);
  dirty_ = true;
}

void PrefsStore::set_int(std::string_view key, int value) {
  if (valid_key(key)) change(key, nlohmann::json(value));
}

void PrefsStore::set_float(std::string_view key, float value) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(value)) {
    log_.warning("Preference \"" + shown(key) + "\" not stored: the value is not a finite number");
    return;
  }
  if (valid_key(key)) change(key, nlohmann::json(static_cast<double>(value)));
}

void PrefsStore::delete_key(std::string_view key) {
  // Deleting a key that is not in memory changes nothing and causes no save.
  if (values_.contains(key)) change(key, std::nullopt);
}

void PrefsStore::save() {
  // Cleared before anything can fail, so flush() does not retry a failing save every frame.
  // changes_ is kept, and the next edit or direct call to save() tries again.
  dirty_ = false;
  if (keep_off_) return;  // reported when it was read
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  FileLock lock(file_.parent_path());
  // What another copy saved meanwhile stays; this copy's own changes go over it.
  nlohmann::json merged = nlohmann::json::object();
  std::string reason;
  switch (read_disk(merged, reason)) {
    case Disk::Read:
      // If this copy set a to 1 and another has since saved b as 2, the file ends up with both.
      for (const auto& [key, value] : changes_) {
        if (value)
          merged[key] = *value;
        else
          merged.erase(key);
      }
      break;
    case Disk::Missing:
      // With no file to merge into, everything in memory is written, not just the recent edits.
      merged = values_;
      break;
    case Disk::Corrupt:
      if (!move_aside(reason, "the preferences in memory are saved in its place")) {
        // The corrupt file is still in place, so later saves must not replace it.
        keep_off_ = true;
        return;
      }
      merged = values_;
      break;
    case Disk::Unreadable:
      if (!save_failed_)
        log_.error("Cannot save preferences: " + file_.filename().string() + " cannot be read (" + reason +
                   ") and is left as it is; they are kept in memory");
      // Silences repeats of this error until a save succeeds.
      save_failed_ = true;
      return;
  }
  if (!replace_file(file_, to_text(merged), reason)) {
    if (!save_failed_)
      log_.error("Cannot save preferences to " + file_.filename().string() + " in the data folder (" + reason +
                 "); they are kept in memory");
    save_failed_ = true;
    return;
  }
  // Only after the file is replaced does memory take the merged values, which brings in what other
  // copies saved, and forget its edits.
  values_ = std::move(merged);
  changes_.clear();
  save_failed_ = false;
}

}  // namespace sw
