// Ad callbacks arrive on the sandbox's worker thread while the game keeps calling the service.
#include <gtest/gtest.h>

#include "ads_rig.h"
#include "engine/core/application_service.h"
#include "engine/engine.h"

namespace sw::test {
namespace {

// Game code that uses the service every frame, after the sandbox has handed out its callbacks.
class BusyCaller : public Behaviour {
 public:
  static constexpr const char* type_name = "BusyCaller";
  static void describe(TypeBuilder<BusyCaller>&) {}
  AdsController* ads = nullptr;
  int available = 0;  // frames in which an app-open ad was available
  void update() override {
    if (ads->IsAppOpenAdAvailable()) ++available;
    if (ads->rewardedInterstitialAd || ads->interstitialAd) ads->HideBannerAd();
  }
};

TEST(AdsThreads, CallbacksOnTheWorkerNeverTouchTheServiceBesideTheMainThread) {
  AdsRig rig;
  rig.test().engine().registry().add<BusyCaller>();
  rig.test().object("Busy").add_component<BusyCaller>().ads = &rig.ads();
  rig.start_up();
  for (int round = 0; round < 3; ++round) {
    rig.ads().RequestAndLoadRewardedInterstitialAd();
    rig.seconds(0.6);
    rig.ads().ShowRewardedInterstitialAd();
    rig.test().engine().app().set_foreground(false);
    rig.test().engine().app().set_foreground(true);
    rig.seconds(1.6);
  }
  EXPECT_EQ(rig.count("App Open ad dismissed."), 3);
  EXPECT_EQ(rig.count("Rewarded Interstitial ad dismissed."), 3);
  EXPECT_EQ(rig.ads().rewardedInterstitialAd, nullptr);
  EXPECT_TRUE(rig.ads().IsAppOpenAdAvailable());
}

}  // namespace
}  // namespace sw::test
