// The ads service's start-up sequence and its single instance across scene loads.
#include <gtest/gtest.h>

#include "ads_rig.h"
#include "engine/engine.h"
#include "sdk/analytics_sink.h"
#include "sdk/install.h"

namespace sw::test {
namespace {

// Checks the ads service from its first frame: it waits, configures the SDK, initialises it, and
// only then requests its four start-up ads in a fixed order. Later tests cover the choice of ad
// units, a second manager arriving with a scene load, and the ad inspector. The timing checks rely
// on the default latency of 0.5 seconds and on frames of a sixtieth of a second. The helper keeps
// the requests of one network in their original order, since both networks share the sandbox's
// list.
std::vector<SandboxRequest> of_network(const std::vector<SandboxRequest>& all, const std::string& network) {
  std::vector<SandboxRequest> r;
  for (const auto& q : all)
    if (q.network == network) r.push_back(q);
  return r;
}

// Callbacks on the worker thread (the default) and on the main thread.
class AdsStartUpOrder : public ::testing::TestWithParam<bool> {};

TEST_P(AdsStartUpOrder, ConfiguresThenRequestsTheFourStartUpFormatsInOrder) {
  SandboxOptions options;  // latency 0.5
  options.worker_thread = GetParam();
  AdsRig rig(options);
  // Stops short of the 0.3 seconds the service waits before it starts.
  rig.seconds(0.25);
  EXPECT_FALSE(rig.test().logged("Start call"));

  rig.seconds(0.1);
  double start_call = rig.time_of("Start call");
  EXPECT_GE(start_call, 0.3);
  // Two frames of tolerance, as the wait can only end on a frame.
  EXPECT_LT(start_call, 0.3 + 2.0 / 60);
  EXPECT_TRUE(rig.sandbox().pause_app_on_background());
  RequestConfiguration config = rig.sandbox().request_configuration();
  EXPECT_EQ(config.child_directed, ChildDirectedTreatment::Unspecified);
  EXPECT_EQ(config.test_device_ids, (std::vector<std::string>{"SIMULATOR", "device-1"}));
  // The configuration is in place before anything is requested; requests wait for initialisation
  // to complete.
  EXPECT_TRUE(rig.sandbox().requests().empty());

  // Brings the time to about 0.95 seconds: past initialisation at about 0.8, but before the first
  // loads finish at about 1.3.
  rig.seconds(0.6);
  double init = rig.time_of("Initialization complete.");
  // Initialisation takes one latency; the tiny allowance is for rounding in the logged times.
  ASSERT_GT(init, start_call + 0.5 - 1e-6);
  auto ads = of_network(rig.sandbox().requests(), AdsSandbox::kNetwork);
  ASSERT_EQ(ads.size(), 4u);
  EXPECT_EQ(ads[0].format, AdFormat::Banner);
  EXPECT_EQ(ads[0].position, AdPosition::Top);
  EXPECT_EQ(ads[0].size, AdSize::banner());
  EXPECT_EQ(ads[1].format, AdFormat::Interstitial);
  EXPECT_EQ(ads[1].unit, "unit/interstitial");
  EXPECT_EQ(ads[2].format, AdFormat::Banner);
  EXPECT_EQ(ads[2].position, AdPosition::BottomRight);
  EXPECT_EQ(ads[2].size, AdSize::medium_rectangle());
  EXPECT_EQ(ads[3].format, AdFormat::AppOpen);
  EXPECT_EQ(ads[3].unit, "unit/app-open");
  for (const auto& q : ads) {
    EXPECT_EQ(q.time, ads[0].time) << "all in one executor update";
    EXPECT_EQ(q.keywords, std::vector<std::string>{"game"});
  }
  EXPECT_LE(ads[0].time - init, 2.0 / 60) << "at the executor's next update";

  int at = rig.index_of("Initialization complete.");
  for (const char* line :
       {"Requesting Banner ad.", "Requesting Interstitial ad.", "Requesting Banner ad.", "Requesting App Open ad."}) {
    // The search starts after the previous match, so the second banner request has to be a later
    // line than the first.
    int next = rig.index_of(line, at + 1);
    ASSERT_GT(next, at) << line;
    at = next;
  }

  rig.seconds(0.6);
  EXPECT_EQ(rig.count("Banner ad loaded."), 2);
  EXPECT_EQ(rig.count("Interstitial ad loaded."), 1);
  EXPECT_EQ(rig.count("App Open ad loaded. Please background the app and return."), 1);

  // Extra time to show that the rewarded formats are not requested later on their own either.
  rig.seconds(2.0);
  auto* sink = dynamic_cast<AnalyticsSink*>(rig.test().engine().services().analytics);
  ASSERT_NE(sink, nullptr);
  // The check has to finish before is_up has a settled answer to give.
  sink->wait_for_check();
  EXPECT_TRUE(sink->is_up());
  for (const auto& q : rig.sandbox().requests())
    EXPECT_TRUE(q.format != AdFormat::Rewarded && q.format != AdFormat::RewardedInterstitial);
}

INSTANTIATE_TEST_SUITE_P(Threads, AdsStartUpOrder, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "worker" : "main"; });

TEST(AdsStartUp, TestSwitchPicksThePublishedTestUnitAtEachRequest) {
  AdsRig rig;
  // Set before start_up, because the start-up requests already read it.
  rig.ads().isTesting = true;
  rig.start_up();
  rig.ads().RequestAndLoadRewardedAd();
  rig.ads().isTesting = false;
  rig.ads().RequestAndLoadRewardedAd();
  rig.ads().RequestAndLoadRewardedInterstitialAd();

  std::vector<std::string> units;
  // The first four units come from start-up and the next two from the rewarded requests with the
  // switch on, then off. The last is a test unit even with the switch off.
  for (const auto& q : of_network(rig.sandbox().requests(), AdsSandbox::kNetwork)) units.push_back(q.unit);
  EXPECT_EQ(units, (std::vector<std::string>{"sandbox-test/banner", "sandbox-test/interstitial", "sandbox-test/banner",
                                             "sandbox-test/app-open", "sandbox-test/rewarded", "unit/rewarded",
                                             "sandbox-test/rewarded-interstitial"}));
}

// A scene that carries its own "AdsManager", loaded twice.
TEST(AdsStartUp, ASecondAdsManagerDestroysItselfBeforeTouchingTheSdk) {
  TestEngine t;
  t.assets().write("scenes/build.json", R"({"scenes": ["fixture"]})");
  t.assets().write("scenes/fixture.json", R"({"name": "fixture", "objects": [
    {"name": "AdsManager", "components": [
      {"type": "AdsController", "banner_Id": "unit/banner", "intertitial_Id": "unit/interstitial",
       "openAd_Id": "unit/app-open", "topLefbigbanner": true, "requestKeyword": "game"},
      {"type": "CustomEvents"},
      {"type": "FallbackAdsManager", "gameId": "1234567", "nonRewardedPlacement": "Interstitial_Android"}]}]})");
  install_sdk_stand_ins(t.engine(), {});
  auto& sandbox = *dynamic_cast<AdsSandbox*>(t.engine().services().ads);
  ASSERT_TRUE(t.engine().load_scene(0));
  // Start-up needs about 1.3 seconds (0.3 of waiting, then two latencies of 0.5), so the counts
  // taken below are final.
  t.seconds(2.0);
  Ref<AdsController> first = AdsController::_instance;
  ASSERT_TRUE(first);
  size_t requests = sandbox.requests().size();
  auto on_screen = sandbox.on_screen();

  ASSERT_TRUE(t.engine().load_scene(0));
  // A second service that lived on would write "Start call" after 0.3 seconds, so this wait is
  // long enough to expose it.
  t.seconds(1.0);

  EXPECT_TRUE(first) << "the first service survives the load";
  EXPECT_EQ(AdsController::_instance, first);
  int managers = 0;
  t.world().for_each_object([&](GameObject& o) { managers += o.name() == "AdsManager"; });
  EXPECT_EQ(managers, 1);
  auto m = t.log().messages();
  EXPECT_EQ(std::count(m.begin(), m.end(), "Start call"), 1);
  EXPECT_EQ(sandbox.requests().size(), requests);
  EXPECT_EQ(sandbox.on_screen().size(), on_screen.size());
  // The kept service still holds all four of its start-up ads, so the departing copy released none
  // of them.
  EXPECT_TRUE(first->bannerView && first->bigbannerView && first->interstitialAd && first->appOpenAd);
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

TEST(AdsStartUp, AdInspectorReportsFailureBeforeInitialisationAndSuccessAfter) {
  AdsRig rig;
  // Called before start_up, while the SDK is not yet initialised, to get the failure.
  rig.ads().OpenAdInspector();
  rig.start_up();
  rig.ads().OpenAdInspector();
  rig.seconds(0.6);
  auto m = rig.messages();
  // This line is written at each call, whatever the result; the outcome has a line of its own.
  EXPECT_EQ(std::count(m.begin(), m.end(), "Open ad Inspector."), 2);
  EXPECT_EQ(rig.count("ad Inspector failed to open with error: Code: 6, Domain: sandbox, Message: The ad inspector "
                      "needs an initialized SDK"),
            1);
  EXPECT_EQ(rig.count("Ad Inspector opened successfully."), 1);
}

}  // namespace
}  // namespace sw::test
