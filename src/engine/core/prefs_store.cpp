#include "engine/core/prefs_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/core/json_depth.h"
#include "platform/log.h"

namespace sw {

namespace {
constexpr std::uintmax_t kMaxFileSize = 1 << 20;  // preferences are a handful of numbers
}

PrefsStore::PrefsStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

void PrefsStore::load() {
  values_ = nlohmann::json::object();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::string reason;
  auto size = std::filesystem::file_size(file_, ec);
  if (ec) {
    reason = ec.message();
  } else if (size > kMaxFileSize) {
    reason = "the file is " + std::to_string(size) + " bytes, too large for preferences";
  } else {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    if (json_too_deep(text)) {
      reason = "it is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else {
      auto parsed = nlohmann::json::parse(text, nullptr, false);
      if (parsed.is_discarded())
        reason = "it is not valid JSON";
      else if (!parsed.is_object())
        reason = "it is not a JSON object";
      else
        values_ = std::move(parsed);
    }
  }
  if (!reason.empty()) {
    auto aside = file_;
    aside += ".corrupt";
    std::filesystem::rename(file_, aside, ec);
    log_.error("Preferences file " + file_.filename().string() + " is corrupt (" + reason + "); moved aside to " +
               aside.filename().string() + " and starting with empty preferences");
    return;
  }
  for (auto it = values_.begin(); it != values_.end(); ++it)
    if (!it.value().is_number())
      log_.warning("Preference \"" + it.key() + "\" is not a number; it is kept but not used");
}

int PrefsStore::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return fallback;
  if (it->is_number_integer()) {
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
  }
  double d = it->get<double>();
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

bool PrefsStore::has_key(std::string_view key) const { return values_.contains(key); }

void PrefsStore::set_int(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PrefsStore::set_float(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    log_.warning("Preference \"" + std::string(key) + "\" not stored: the value is not a finite number");
    return;
  }
  values_[std::string(key)] = static_cast<double>(value);
  dirty_ = true;
}

void PrefsStore::delete_key(std::string_view key) {
  if (values_.erase(std::string(key))) dirty_ = true;
}

void PrefsStore::save() {
  dirty_ = false;
  // Floats always carry a decimal point so they read back as floats.
  std::string text = "{";
  bool first = true;
  for (auto it = values_.begin(); it != values_.end(); ++it) {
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
      std::snprintf(num, sizeof num, is_float ? "%.9g" : "%.17g", d);
      std::string s = num;
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      text += s;
    } else {
      text += v.dump();
    }
  }
  text += first ? "}\n" : "\n}\n";

  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  auto tmp = file_;
  tmp += ".tmp";
  bool ok = false;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), file_.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
  }
  if (!ok && !save_failed_) {
    save_failed_ = true;
    log_.error("Cannot save preferences to " + file_.filename().string() +
               " in the data folder; they are kept in memory");
  }
  if (ok) save_failed_ = false;
}

}  // namespace sw
