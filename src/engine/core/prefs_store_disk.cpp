/*
 * Handles the preferences file and the changes meant for it. add_change() folds a later change
 * into a list, and apply_change() plays one onto a JSON object. read() sorts a file into states
 * that tell the caller whether it may be replaced, while readable() sets the same limits for text
 * read and text about to be written. move_aside() gathers its log lines as notes because it can
 * run on the writer's thread.
 */
#include "engine/core/prefs_store_disk.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/json_depth.h"

namespace sw {

// A set or a removal replaces whatever was listed. A raise is folded in and an earlier set or
// raise keeps its kind: Set 3 then Raise 5 becomes Set 5, and Raise 5 then Raise 3 stays Raise 5.
void add_change(PrefChanges& changes, const std::string& key, const PrefChange& change) {
  auto it = changes.find(key);
  if (it == changes.end() || change.op != PrefChange::Op::Raise) {
    changes[key] = change;
    return;
  }
  PrefChange& earlier = it->second;
  // A raise after a removal or a set raises what they left; two raises keep the larger.
  if (earlier.op == PrefChange::Op::Remove) {
    // It has to become a Set: a Raise to 5 would lose to a 9 still in the file, though that 9 was
    // removed first.
    earlier = {PrefChange::Op::Set, change.value};
  } else if (!earlier.value.is_number() || earlier.value.get<double>() < change.value.get<double>()) {
    earlier.value = change.value;
  }
}

void apply_change(nlohmann::json& values, const std::string& key, const PrefChange& change) {
  switch (change.op) {
    case PrefChange::Op::Set:
      values[key] = change.value;
      break;
    case PrefChange::Op::Remove:
      values.erase(key);
      break;
    case PrefChange::Op::Raise: {
      auto it = values.find(key);
      // A missing key or a value that is not a number does not count as larger, so the raise
      // replaces it.
      bool larger = it != values.end() && it->is_number() && it->get<double>() >= change.value.get<double>();
      if (!larger) values[key] = change.value;
      break;
    }
  }
}

namespace prefs_file {

namespace {

// The number of a corrupt copy's name: 0 for prefs.json.corrupt, N for prefs.json.corrupt.N.
bool corrupt_copy_number(const std::string& name, const std::string& base, uint64_t& n) {
  const std::string head = base + ".corrupt";
  if (name.compare(0, head.size(), head) != 0) return false;
  if (name.size() == head.size()) {
    n = 0;
    return true;
  }
  // The rest must be a dot and 1 to 18 characters; that many digits fit in 64 bits and leave room
  // to add one.
  if (name[head.size()] != '.' || name.size() == head.size() + 1 || name.size() > head.size() + 19) return false;
  const char* first = name.data() + head.size() + 1;
  const char* last = name.data() + name.size();
  auto [end, ec] = std::from_chars(first, last, n);
  // A leading zero is refused, so an accepted number leads back to the same name in
  // corrupt_copy(): .corrupt.12 is 12, while .corrupt.07 and .corrupt.0 are not copies.
  return ec == std::errc() && end == last && *first != '0';
}

std::filesystem::path corrupt_copy(const std::filesystem::path& file, uint64_t n) {
  auto aside = file;
  aside += ".corrupt";
  if (n) aside += "." + std::to_string(n);
  return aside;
}

}  // namespace

// `out` is set only on Read. A file that is too large counts as Corrupt and may be moved aside,
// while one that cannot be read is Unreadable and stays where it is.
Disk read(const std::filesystem::path& file, nlohmann::json& out, std::string& reason) {
  auto bytes = read_regular_file(file, kMaxBytes);
  switch (bytes.status) {
    case FileBytes::Status::Ok:
      break;
    case FileBytes::Status::Missing:
      return Disk::Missing;
    case FileBytes::Status::TooLarge:
      reason = bytes.reason + " for preferences";
      return Disk::Corrupt;
    case FileBytes::Status::NotAFile:
    case FileBytes::Status::Unreadable:
      reason = bytes.reason;
      return Disk::Unreadable;
  }
  if (!readable(bytes.bytes, reason)) return Disk::Corrupt;
  auto parsed = nlohmann::json::parse(bytes.bytes, nullptr, false);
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

bool readable(std::string_view text, std::string& reason) {
  if (text.size() > kMaxBytes) {
    reason = "it would be " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(kMaxBytes) +
             " read back as preferences";
    return false;
  }
  if (json_too_deep(text)) {
    reason = "it is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  return true;
}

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
      bool is_float =
          std::fabs(d) <= std::numeric_limits<float>::max() && static_cast<double>(static_cast<float>(d)) == d;
      char num[64];
      // Nine digits are enough to bring a float back: 0.1f, held as 0.10000000149011612, is
      // written as 0.100000001.
      std::snprintf(num, sizeof num, is_float ? "%.9g" : "%.17g", d);
      std::string s = num;
      // 3 becomes "3.0"; without the point it would be read back as an integer.
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      text += s;
    } else {
      text += v.dump();
    }
  }
  text += first ? "}\n" : "\n}\n";
  return text;
}

bool move_aside(const std::filesystem::path& file, const std::string& reason, const char* then,
                std::vector<LogNote>& notes) {
  const std::string base = file.filename().string();
  std::string head = "Preferences file " + base + " is corrupt (" + reason + ")";
  // The next copy is numbered past the newest one there, so a start never probes a long row of names.
  std::vector<uint64_t> copies;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    uint64_t n;
    if (corrupt_copy_number(it->path().filename().string(), base, n)) copies.push_back(n);
  }
  // With copies 0 and 3 present the next is 4; gaps are not filled, so a higher number means a
  // newer copy.
  uint64_t next = copies.empty() ? 0 : *std::max_element(copies.begin(), copies.end()) + 1;
  // Stands as the reason when all 64 names tried are taken.
  int err = EEXIST;
  bool moved = false;
  for (int attempt = 0; attempt < 64 && !moved; ++attempt, ++next) {
    // rename() can replace an existing file, hence the look first; symlink_status() also sees a
    // link that leads nowhere.
    auto aside = corrupt_copy(file, next);
    // An earlier corrupt copy is never replaced.
    if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found) continue;
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
      err = errno;
      break;
    }
    moved = true;
    notes.push_back({LogLevel::Error, head + "; moved aside to " + aside.filename().string() + " and " + then});
    copies.push_back(next);
  }
  if (!moved) {
    notes.push_back({LogLevel::Error, head + "; it cannot be moved aside (" + std::generic_category().message(err) +
                                          "), so it is left as it is and the preferences are not saved over it"});
    return false;
  }
  std::sort(copies.begin(), copies.end(), std::greater<>());
  // The highest numbers come first: with copies 0 to 5, only 0 goes. A failed removal is ignored,
  // as the corrupt file is already out of the way.
  for (size_t i = kKeptCorruptCopies; i < copies.size(); ++i)
    std::filesystem::remove(corrupt_copy(file, copies[i]), ec);
  return true;
}

void remove_leftovers(const std::filesystem::path& file) {
  std::error_code ec;
  // increment() resets ec, so a file that cannot be removed is passed over and the scan goes on.
  for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (is_replace_leftover(it->path(), file)) std::filesystem::remove(it->path(), ec);
}

std::string shown_key(std::string_view key) {
  constexpr size_t kShown = 48;
  std::string out;
  // unsigned char keeps bytes from 0x80 up positive, so 0xe9 comes out as \xe9. The cut counts
  // bytes: a key of 60 shows 48 and then its length.
  for (unsigned char c : key.substr(0, kShown)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    }
  }
  if (key.size() > kShown) out += "... (" + std::to_string(key.size()) + " bytes)";
  return out;
}

}  // namespace prefs_file

}  // namespace sw
