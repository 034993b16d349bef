/*
 * Keeps the application's state and passes requests on to callbacks that the host installs.
 * Accepted addresses and buzzes are recorded with or without a callback, so a headless host can
 * read back what was asked for.
 */
#include "engine/core/application_service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/log.h"

namespace sw {

bool ApplicationService::is_openable(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://"))
    rest = url.substr(7);
  else if (url.starts_with("https://"))
    rest = url.substr(8);
  else
    return false;
  if (rest.empty() || rest[0] == '/') return false;
  // Unsigned, so that bytes from 0x80 up do not compare as negative and get refused.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool ApplicationService::open_url(std::string_view url) {
  if (!is_openable(url)) {
    log_.warning("Not opening \"" + std::string(url) + "\": only http and https addresses open");
    return false;
  }
  opened_.emplace_back(url);
  // Without an opener an accepted address counts as opened; one the opener turns down stays in the
  // record.
  if (opener_ && !opener_(std::string(url))) {
    log_.warning("No handler opened " + std::string(url));
    return false;
  }
  return true;
}

namespace {
double system_utc_seconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double ApplicationService::utc_seconds() const { return system_utc_seconds() + clock_offset_; }

void ApplicationService::set_utc_seconds(double now) { clock_offset_ = now - system_utc_seconds(); }

Application::Shared ApplicationService::share_link(std::string_view title, std::string_view link) {
  if (sharer_) return sharer_(std::string(title), std::string(link));
  // The lengths are passed because a string_view need not end in a NUL.
  std::printf("%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(link.size()), link.data());
  std::fflush(stdout);
  return Shared::Printed;
}

void ApplicationService::vibrate(float strength, double seconds) {
  strength = std::clamp(strength, 0.0f, 1.0f);
  seconds = std::clamp(seconds, 0.0, 1.0);
  // The clamped values are recorded even when one is zero and the vibrator is left alone.
  buzzes_.push_back({strength, seconds});
  if (vibrator_ && strength > 0 && seconds > 0) vibrator_(strength, seconds);
}

int ApplicationService::on_focus_changed(std::function<void(bool)> listener) {
  int id = next_listener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void ApplicationService::set_foreground(bool foreground) {
  if (foreground == foreground_) return;
  foreground_ = foreground;
  // Copy: a listener may unsubscribe.
  auto listeners = listeners_;
  // Because of the copy, a listener removed during this round is still called in it.
  for (auto& [id, fn] : listeners) fn(foreground);
}

}  // namespace sw
