// Passes every event on to the real analytics SDK and counts the run outcomes among them, so
// the soak can tell how many outcome events each run sent.
#pragma once

#include <atomic>
#include <string_view>

#include "platform/analytics.h"

namespace sw::soak {

class CountingAnalytics : public Analytics {
 public:
  explicit CountingAnalytics(Analytics& inner) : inner_(inner) {}

  void check_and_fix_dependencies(std::function<void(DependencyStatus)> on_done) override {
    inner_.check_and_fix_dependencies(std::move(on_done));
  }
  void default_app() override { inner_.default_app(); }
  void log_event(std::string_view name) override {
    count(name);
    inner_.log_event(name);
  }
  void log_event(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override {
    count(name);
    inner_.log_event(name, parameters);
  }

  static bool is_outcome(std::string_view name) { return name == "LevelCompleted" || name == "LevelFailed"; }
  int completed() const { return completed_; }
  int failed() const { return failed_; }
  int outcomes() const { return completed_ + failed_; }

 private:
  void count(std::string_view name) {
    if (name == "LevelCompleted") ++completed_;
    if (name == "LevelFailed") ++failed_;
  }
  Analytics& inner_;
  std::atomic<int> completed_{0};  // events, not runs
  std::atomic<int> failed_{0};
};

}  // namespace sw::soak
