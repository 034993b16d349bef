/*
 * Turns each analytics event into one JSON line stamped with device time and appends it to a file
 * in the data folder. The line is built before mutex_ is taken; creating the folder, appending and
 * reporting trouble happen under it. The dependency check tests the same file under the same mutex
 * from its own task. Raising the flag in default_app() is not a condition for logging: events are
 * written either way.
 */
#include "sdk/analytics_sink.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/line_file.h"
#include "platform/log.h"
#include "platform/time.h"

namespace sw {

namespace {

// Invalid UTF-8 becomes the replacement character; the default handler would throw instead.
std::string json_string(std::string_view s) {
  return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// With t = 1.5, the name "start" and no parameters this gives {"t": 1.500, "name": "start",
// "params": {}}.
std::string event_line(double t, std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", t);
  std::string line = std::string("{\"t\": ") + seconds + ", \"name\": " + json_string(name) + ", \"params\": {";
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i) line += ", ";
    line += json_string(parameters[i].name) + ": " + std::to_string(parameters[i].value);
  }
  return line + "}}";
}

}  // namespace

AnalyticsSink::AnalyticsSink(std::filesystem::path data_dir, const Time& clock, Log& log)
    : data_dir_(std::move(data_dir)), clock_(clock), log_(log) {}

// The check's task captures a bare this, so it has to end before the members go.
AnalyticsSink::~AnalyticsSink() { wait_for_check(); }

void AnalyticsSink::wait_for_check() { check_.wait(); }

bool AnalyticsSink::writable() {
  std::error_code ec;
  std::filesystem::create_directories(data_dir_, ec);
  std::string error;
  return can_append(file(), error);
}

void AnalyticsSink::check_and_fix_dependencies(std::function<void(DependencyStatus)> on_done) {
  check_.start([this, on_done = std::move(on_done)] {
    bool ok;
    {
      std::lock_guard lock(mutex_);
      ok = writable();
    }
    // Called after the lock is released, since on_done may call back into methods that take the
    // non-recursive mutex_.
    if (on_done) on_done(ok ? DependencyStatus::Available : DependencyStatus::UnavailablePermission);
  });
}

void AnalyticsSink::default_app() {
  std::lock_guard lock(mutex_);
  up_ = true;
}

bool AnalyticsSink::is_up() const {
  std::lock_guard lock(mutex_);
  return up_;
}

void AnalyticsSink::log_event(std::string_view name) { log_event(name, {}); }

void AnalyticsSink::log_event(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  append(event_line(clock_.device_time(), name, parameters));
}

void AnalyticsSink::append(const std::string& line) {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::create_directories(data_dir_, ec);
  LineFileAppend append;
  append.rotate_at = rotate_at_;
  std::string error;
  bool ok = append_line(file(), line, append, error);
  if (append.cut)
    log_.warning(std::string(kFileName) + " ended in a broken line; its last " + std::to_string(append.cut) +
                 " bytes were cut off, back to its last whole line");
  // The flag is not reset, so later events are still tried but their failures stay silent.
  if (ok || failure_logged_) return;
  failure_logged_ = true;
  log_.error(std::string("Cannot write analytics events to ") + kFileName + " (" + error + "); they are dropped.");
}

}  // namespace sw
