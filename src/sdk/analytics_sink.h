// The local stand-in for the analytics SDK: appends one JSON line per event to
// analytics.jsonl in the data folder, never through a symbolic link. Past a size the file is
// moved to analytics.jsonl.1, replacing the one before, so the two hold the latest events in
// bounded space. A write failure is logged once; the game goes on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/analytics.h"
#include "platform/background_task.h"

namespace sw {

class Time;
class Log;

class AnalyticsSink : public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr std::uintmax_t kRotateAt = 1 << 20;  // some 15,000 events

  AnalyticsSink(std::filesystem::path data_dir, const Time& clock, Log& log);
  ~AnalyticsSink() override;
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  // The dependency is a writable data folder; the check runs on its own thread where there are threads.
  void check_and_fix_dependencies(std::function<void(DependencyStatus)> on_done) override;
  void default_app() override;
  void log_event(std::string_view name) override;
  void log_event(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;

  bool is_up() const;
  // Waits for a running dependency check and its continuation to finish (tests, shutdown).
  void wait_for_check();
  void set_rotate_at(std::uintmax_t bytes) { rotate_at_ = bytes; }
  std::filesystem::path file() const { return data_dir_ / kFileName; }

 private:
  void append(const std::string& line);
  bool writable();  // expects mutex_ held

  const std::filesystem::path data_dir_;
  const Time& clock_;
  Log& log_;
  mutable std::mutex mutex_;  // the file, the flags below
  bool up_ = false;           // the default app object was obtained
  bool failure_logged_ = false;
  std::uintmax_t rotate_at_ = kRotateAt;
  BackgroundTask check_;  // the running or last dependency check; main thread only
};

}  // namespace sw
