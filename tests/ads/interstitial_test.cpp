// Interstitials and the second network standing in for them.
#include <gtest/gtest.h>

#include "ads_rig.h"

namespace sw::test {
namespace {

// Drives the ads service through interstitial shows and checks three things: the log lines since
// the last mark, the sandbox's list of requests, and which network's ad is on screen. Each test
// builds its own rig and runs start_up first, so the loads from start-up have their results before
// a show is tried. The helper searches the whole log, not just the part since the mark, so one
// warning at any moment of a test makes it return true.
bool has_warning(AdsRig& rig) {
  for (const auto& line : rig.test().log().lines())
    if (line.find(" warning ") != std::string::npos) return true;
  return false;
}

TEST(Interstitial, ShowsAlternateBetweenTheSdkAndTheSecondNetwork) {
  AdsRig rig;
  rig.start_up();
  ASSERT_TRUE(rig.fallback().non_rewarded_loaded());
  // Counted after start-up so that the show below can be proved to request nothing.
  size_t requests = rig.sandbox().requests().size();

  rig.mark();
  rig.ads().ShowInterstitialAd();
  EXPECT_EQ(rig.since_mark(), std::vector<std::string>{"showing Interstitial ad"});
  EXPECT_EQ(rig.sandbox().requests().size(), requests) << "nothing is requested";
  auto shown = rig.full_screen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].network, AdsSandbox::kNetwork);
  // Longer than the default dismiss time of 1 second, so the ad closes by itself within the wait.
  rig.seconds(1.2);
  EXPECT_EQ(rig.since_mark(),
            (std::vector<std::string>{"showing Interstitial ad", "Interstitial ad opening.",
                                      "Interstitial ad recorded an impression.", "Interstitial ad closed."}));
  EXPECT_TRUE(rig.full_screen().empty());

  // The shown interstitial is no longer loaded: the second network steps in.
  rig.mark();
  rig.ads().ShowInterstitialAd();
  EXPECT_EQ(rig.since_mark(),
            (std::vector<std::string>{"Interstitial ad is not ready yet.", "Requesting Interstitial ad."}));
  shown = rig.full_screen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].network, AdsSandbox::kFallbackNetwork);
  // Counted once the show has already requested a new interstitial, so the only later request is
  // the second network's own reload.
  size_t before_close = rig.sandbox().requests().size();
  rig.seconds(1.2);
  EXPECT_TRUE(rig.full_screen().empty());
  auto later = rig.requests_from(before_close);
  ASSERT_EQ(later.size(), 1u) << "the second network reloads by itself after its show";
  EXPECT_EQ(later[0].network, AdsSandbox::kFallbackNetwork);
  // Longer than the default latency of 0.5 seconds. The second network's reload completes, and so
  // has the interstitial requested by the show above, which is why the next show goes back to the
  // SDK.
  rig.seconds(0.6);
  EXPECT_TRUE(rig.fallback().non_rewarded_loaded());

  rig.mark();
  rig.ads().ShowInterstitialAd();
  EXPECT_EQ(rig.since_mark(), std::vector<std::string>{"showing Interstitial ad"});
  EXPECT_FALSE(has_warning(rig));
}

TEST(Interstitial, ShowWhileLoadingReleasesItAndRequestsAgain) {
  AdsRig rig;
  rig.start_up();
  // Start-up left a loaded interstitial; this request puts one that is still loading in its place.
  rig.ads().RequestAndLoadInterstitialAd();
  auto loading = rig.ads().interstitialAd;
  // One load is pending here and the show below starts another. Only one of the two may add a
  // line, so a count of 1 must become 2, not 3.
  int loaded = rig.count("Interstitial ad loaded.");

  rig.mark();
  rig.ads().ShowInterstitialAd();
  EXPECT_EQ(rig.since_mark(),
            (std::vector<std::string>{"Interstitial ad is not ready yet.", "Requesting Interstitial ad."}));
  EXPECT_NE(rig.ads().interstitialAd, loading);
  rig.seconds(0.6);
  EXPECT_EQ(rig.count("Interstitial ad loaded."), loaded + 1) << "the released one reports nothing";
  EXPECT_FALSE(has_warning(rig));
}

TEST(Interstitial, FallbackReplacesALoadedInterstitial) {
  AdsRig rig;
  rig.start_up();
  auto loaded = rig.ads().interstitialAd;
  ASSERT_TRUE(loaded && loaded->is_loaded());

  rig.ads().ShowFallbackAd();
  // The held interstitial is swapped for another object even though it was loaded and had not been
  // shown.
  EXPECT_NE(rig.ads().interstitialAd, loaded);
  auto shown = rig.full_screen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].network, AdsSandbox::kFallbackNetwork);
}

TEST(Interstitial, WithNeitherNetworkReadyNothingShowsAndBothLoad) {
  SandboxOptions empty;
  // A fill of 0 makes the loads of that network end without an ad; each network has its own rate,
  // so both are set.
  empty.fill = 0;
  empty.fallback_fill = 0;
  AdsRig rig(empty);
  rig.start_up();
  EXPECT_EQ(rig.count("Interstitial ad failed to load with error: No fill"), 1);
  size_t first = rig.sandbox().requests().size();

  rig.ads().ShowInterstitialAd();
  EXPECT_TRUE(rig.full_screen().empty());
  auto asked = rig.requests_from(first);
  ASSERT_EQ(asked.size(), 2u);
  // No time passes after the show, so both requests are made inside it, the second network's
  // first.
  EXPECT_EQ(asked[0].network, AdsSandbox::kFallbackNetwork);
  EXPECT_EQ(asked[1].format, AdFormat::Interstitial);
  EXPECT_EQ(asked[1].network, AdsSandbox::kNetwork);
}

TEST(Interstitial, AReleasedInterstitialIsNeverUsedAgain) {
  AdsRig rig;
  rig.start_up();
  rig.ads().DestroyInterstitialAd();
  // Releasing an empty slot is allowed and still writes its log line, hence the count of 2.
  rig.ads().DestroyInterstitialAd();
  EXPECT_EQ(rig.count("Destroy Intertitial...."), 2);

  rig.mark();
  rig.ads().ShowInterstitialAd();
  EXPECT_EQ(rig.since_mark(),
            (std::vector<std::string>{"Interstitial ad is not ready yet.", "Requesting Interstitial ad."}));
  rig.seconds(0.6);
  EXPECT_FALSE(has_warning(rig)) << "the sandbox saw no call on a released ad";
}

}  // namespace
}  // namespace sw::test
