// The rewarded ad and the rewarded interstitial.
#include <gtest/gtest.h>

#include <thread>

#include "ads_rig.h"

namespace sw::test {
namespace {

// Follows the two rewarded formats from a show with nothing loaded, through load, show and reward,
// to a show after use. They differ in what they keep: the rewarded ad stays held after it closes,
// so showing it again reaches the SDK and fails there, while the rewarded interstitial is dropped
// on dismissal and reports that it is not ready. Neither is loaded at start-up, so each test
// requests its own.
TEST(Rewarded, NotReadyPathsThenAFullShowWithItsHooksOnTheMainThread) {
  AdsRig rig;
  HookRecorder& hooks = rig.record_hooks();
  rig.start_up();
  // The start-up loads call the same hooks, so both lists are emptied to leave only the rewarded
  // ad's calls.
  hooks.calls.clear();
  hooks.threads.clear();

  rig.mark();
  rig.ads().ShowRewardedAd();
  EXPECT_EQ(rig.since_mark(), std::vector<std::string>{"Rewarded ad is not ready yet."});

  // Right after the request the still-loading ad is handed to the SDK's show.
  rig.ads().RequestAndLoadRewardedAd();
  rig.ads().ShowRewardedAd();
  rig.seconds(0.1);
  EXPECT_EQ(rig.count("Reward ad failed to show with error: The ad is not ready to be shown"), 1);

  // The failed show does not cancel the load: the same ad finishes loading here and can then be
  // shown.
  rig.seconds(0.6);
  rig.mark();
  rig.ads().ShowRewardedAd();
  rig.seconds(1.2);
  EXPECT_EQ(rig.since_mark(), (std::vector<std::string>{"Reward ad opening.", "Reward ad recorded an impression.",
                                                        "User earned Reward ad reward: 10", "Reward ad closed."}));
  // Covers everything since the clear, so the early failed show comes before the load that
  // outlived it.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"FailedToShow", "Loaded", "Opening", "EarnedReward", "Closed"}));
  for (auto id : hooks.threads) EXPECT_EQ(id, std::this_thread::get_id());

  // Nothing requests it again: the used ad is shown again and fails.
  rig.mark();
  rig.ads().ShowRewardedAd();
  rig.seconds(0.1);
  EXPECT_EQ(rig.since_mark(),
            std::vector<std::string>{"Reward ad failed to show with error: The ad has already been shown"});
}

TEST(Rewarded, RewardedInterstitialUsesTheTestUnitAndIsForgottenOnDismissal) {
  AdsRig rig;
  rig.start_up();
  rig.mark();
  rig.ads().ShowRewardedInterstitialAd();
  EXPECT_EQ(rig.since_mark(), std::vector<std::string>{"Rewarded Interstitial ad is not ready yet."});

  rig.ads().RequestAndLoadRewardedInterstitialAd();
  // The test unit is used although this test never turns on isTesting.
  EXPECT_EQ(rig.sandbox().requests().back().unit, "sandbox-test/rewarded-interstitial");
  EXPECT_EQ(rig.ads().rewardedInterstitialAd, nullptr) << "set only by the load callback";
  rig.seconds(0.6);
  ASSERT_NE(rig.ads().rewardedInterstitialAd, nullptr);

  rig.mark();
  rig.ads().ShowRewardedInterstitialAd();
  rig.seconds(1.2);
  EXPECT_EQ(rig.since_mark(),
            (std::vector<std::string>{
                "Rewarded Interstitial ad presented.", "Rewarded Interstitial ad recorded an impression.",
                "Rewarded Interstitial ad Rewarded : 10", "Rewarded Interstitial ad dismissed."}));
  EXPECT_EQ(rig.ads().rewardedInterstitialAd, nullptr);
  rig.mark();
  rig.ads().ShowRewardedInterstitialAd();
  EXPECT_EQ(rig.since_mark(), std::vector<std::string>{"Rewarded Interstitial ad is not ready yet."});
}

}  // namespace
}  // namespace sw::test
