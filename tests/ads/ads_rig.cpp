#include "ads_rig.h"

#include <algorithm>

#include "engine/engine.h"
#include "sdk/install.h"

namespace sw::test {

// record_hooks binds by these strings, so a renamed method needs the same change in its bindings
// table.
void HookRecorder::describe(TypeBuilder<HookRecorder>& t) {
  t.method("Loaded", &HookRecorder::Loaded)
      .method("FailedToLoad", &HookRecorder::FailedToLoad)
      .method("Opening", &HookRecorder::Opening)
      .method("FailedToShow", &HookRecorder::FailedToShow)
      .method("EarnedReward", &HookRecorder::EarnedReward)
      .method("Closed", &HookRecorder::Closed)
      .method("ClosedInter", &HookRecorder::ClosedInter);
}

namespace {

void fill_settings(AdsController& a) {
  a.banner_Id = "unit/banner";
  a.intertitial_Id = "unit/interstitial";
  a.rewarded_Id = "unit/rewarded";
  a.openAd_Id = "unit/app-open";
  a.bottomRightbigbanner = true;
  a.testDeviceIds = {"SIMULATOR", "device-1"};
  a.requestKeyword = "game";
}

// The analytics tests fetch the CustomEvents added here through manager(), so it belongs to the
// rig even though no pointer to it is kept.
AdsController& make_manager(GameObject& o, FallbackAdsManager** fallback) {
  auto& a = o.add_component<AdsController>();
  fill_settings(a);
  o.add_component<CustomEvents>();
  auto& f = o.add_component<FallbackAdsManager>();
  f.gameId = "1234567";
  f.nonRewardedPlacement = "Interstitial_Android";
  if (fallback) *fallback = &f;
  return a;
}

}  // namespace

AdsRig::AdsRig(SandboxOptions options, TestEngineOptions engine) : test_(engine) {
  install_sdk_stand_ins(test_.engine(), options);
  sandbox_ = dynamic_cast<AdsSandbox*>(test_.engine().services().ads);
  manager_ = &test_.object("AdsManager");
  ads_ = &make_manager(*manager_, &fallback_);
}

// ads(), fallback() and manager() go on returning the first manager's parts; only the returned
// reference leads to the second.
AdsController& AdsRig::add_manager() { return make_manager(test_.object("AdsManager"), nullptr); }

HookRecorder& AdsRig::record_hooks() {
  GameObject& o = test_.object("Hooks");
  auto& r = o.add_component<HookRecorder>();
  AdsController& a = *ads_;
  std::pair<Event*, const char*> bindings[] = {
      {&a.OnAdLoadedEvent, "Loaded"},
      {&a.OnAdFailedToLoadEvent, "FailedToLoad"},
      {&a.OnAdOpeningEvent, "Opening"},
      {&a.OnAdFailedToShowEvent, "FailedToShow"},
      {&a.OnUserEarnedRewardEvent, "EarnedReward"},
      {&a.OnAdClosedEvent, "Closed"},
      {&a.OnAdClosedEventInter, "ClosedInter"},
  };
  for (auto& [event, method] : bindings) event->listeners.push_back({Ref<GameObject>(&o), method});
  return r;
}

// With a latency of 0.5 s this runs 0.4 + 1.0 + 0.1 = 1.5 s; the doubled latency leaves room for
// two loads in a row.
void AdsRig::start_up() { test_.seconds(0.4 + 2 * sandbox_->options().latency + 0.1); }

int AdsRig::count(const std::string& message) {
  auto m = messages();
  return static_cast<int>(std::count(m.begin(), m.end(), message));
}

std::vector<std::string> AdsRig::since_mark() {
  auto m = messages();
  // Clamping the mark to the list's size keeps the start iterator valid; a mark at or past the end
  // gives an empty list.
  return {m.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, m.size())), m.end()};
}

std::vector<SandboxRequest> AdsRig::requests_from(size_t first) {
  auto r = sandbox_->requests();
  return {r.begin() + static_cast<std::ptrdiff_t>(std::min(first, r.size())), r.end()};
}

std::vector<OnScreenAd> AdsRig::full_screen() {
  std::vector<OnScreenAd> r;
  for (auto& a : sandbox_->on_screen())
    if (a.full_screen) r.push_back(a);
  return r;
}

}  // namespace sw::test

namespace sw::test {

double AdsRig::time_of(const std::string& message) {
  for (const auto& line : test_.log().lines()) {
    // FRAME SECONDS LEVEL MESSAGE
    size_t a = line.find(' ');
    size_t b = line.find(' ', a + 1);
    size_t c = line.find(' ', b + 1);
    // In "12 0.533 info Ad opened" the spaces are at 2, 8 and 13: the message is compared whole
    // from 14, so it may hold spaces itself, and the seconds are the text between the first two.
    if (c != std::string::npos && line.compare(c + 1, std::string::npos, message) == 0)
      return std::stod(line.substr(a + 1, b - a - 1));
  }
  return -1;
}

int AdsRig::index_of(const std::string& message, int from) {
  auto m = messages();
  // A negative start counts as 0, and a start past the end skips the loop and gives -1.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < m.size(); ++i)
    if (m[i] == message) return static_cast<int>(i);
  return -1;
}

}  // namespace sw::test
