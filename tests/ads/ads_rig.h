// A headless engine with the SDK stand-ins installed and an "AdsManager" object built in code.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "ads/ads_controller.h"
#include "ads/custom_events.h"
#include "platform/fallback_ads.h"
#include "sdk/ads_sandbox.h"
#include "sdk/sandbox_options.h"
#include "support/test_engine.h"

namespace sw::test {

// Records the hooks bound to it and the thread each ran on.
class HookRecorder : public Behaviour {
 public:
  static constexpr const char* type_name = "HookRecorder";
  static void describe(TypeBuilder<HookRecorder>& t);
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;

  void Loaded() { note("Loaded"); }
  void FailedToLoad() { note("FailedToLoad"); }
  void Opening() { note("Opening"); }
  void FailedToShow() { note("FailedToShow"); }
  void EarnedReward() { note("EarnedReward"); }
  void Closed() { note("Closed"); }
  void ClosedInter() { note("ClosedInter"); }

 private:
  void note(const char* name) {
    calls.emplace_back(name);
    threads.push_back(std::this_thread::get_id());
  }
};

class AdsRig {
 public:
  explicit AdsRig(SandboxOptions options = {}, TestEngineOptions engine = {});

  TestEngine& test() { return test_; }
  AdsSandbox& sandbox() { return *sandbox_; }
  AdsController& ads() { return *ads_; }
  FallbackAdsManager& fallback() { return *fallback_; }
  GameObject& manager() { return *manager_; }

  // A second "AdsManager" object like the first.
  AdsController& add_manager();
  // Binds every hook of the service to a recorder.
  HookRecorder& record_hooks();
  // Runs until the start-up requests have loaded.
  void start_up();
  void seconds(double s) { test_.seconds(s); }
  void frames(int n) { test_.frames(n); }

  std::vector<std::string> messages() { return test_.log().messages(); }
  int count(const std::string& message);
  // Messages logged from now on.
  void mark() { mark_ = test_.log().messages().size(); }
  std::vector<std::string> since_mark();
  // Requests of the sandbox since the given count.
  std::vector<SandboxRequest> requests_from(size_t first);
  std::vector<OnScreenAd> full_screen();
  // Unscaled seconds of the first log line with that message, or -1.
  double time_of(const std::string& message);
  // Position of the first message at or after `from`, or -1.
  int index_of(const std::string& message, int from = 0);

 private:
  TestEngine test_;
  AdsSandbox* sandbox_ = nullptr;
  GameObject* manager_ = nullptr;
  AdsController* ads_ = nullptr;
  FallbackAdsManager* fallback_ = nullptr;
  size_t mark_ = 0;
};

}  // namespace sw::test
