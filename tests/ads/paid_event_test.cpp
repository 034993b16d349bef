// Paid events of every shown format, in the one composite line format.
#include <gtest/gtest.h>

#include <regex>

#include "ads_rig.h"
#include "engine/core/application_service.h"
#include "engine/engine.h"

namespace sw::test {
namespace {

// Shows every ad format once with paid events switched on, then checks the log for one event per
// show, or two for the banners. The shows run one after another, each with a wait of 1.2 seconds
// that outlasts the default dismiss time of 1 second, so no full-screen ad is still up when the
// next is due.
TEST(PaidEvent, EveryFormatWritesTheSentenceCurrencyAndIntegerValue) {
  SandboxOptions paid;
  paid.paid = true;
  AdsRig rig(paid);
  rig.start_up();  // both banners come on screen: two banner paid events
  rig.ads().ShowInterstitialAd();
  rig.seconds(1.2);
  rig.ads().RequestAndLoadRewardedAd();
  rig.ads().RequestAndLoadRewardedInterstitialAd();
  rig.seconds(0.6);
  rig.ads().ShowRewardedAd();
  rig.seconds(1.2);
  rig.ads().ShowRewardedInterstitialAd();
  rig.seconds(1.2);
  // Leaving the foreground and coming back is what brings up the app open ad; no show method is
  // called for it.
  rig.test().engine().app().set_foreground(false);
  rig.test().engine().app().set_foreground(true);
  rig.seconds(1.2);

  const std::pair<const char*, int> sentences[] = {
      {"Banner ad received a paid event.", 2},   {"Interstitial ad received a paid event.", 1},
      {"Rewarded ad received a paid event.", 1}, {"Rewarded Interstitial ad received a paid event.", 1},
      {"App Open ad received a paid event.", 1},
  };
  for (const auto& [sentence, expected] : sentences) {
    // Has to match all the text after the sentence, which ends at the last digit: a value of 1200
    // passes, 0.0012 does not.
    const std::regex tail(R"( \(currency: USD, value: [0-9]+)");
    int found = 0;
    // Matching from the start of the message keeps "Rewarded Interstitial ad" events out of the
    // plain "Interstitial ad" count.
    for (const auto& m : rig.messages())
      if (m.starts_with(sentence)) {
        ++found;
        EXPECT_TRUE(std::regex_match(m.substr(std::string_view(sentence).size()), tail)) << m;
      }
    EXPECT_EQ(found, expected) << sentence;
  }
}

}  // namespace
}  // namespace sw::test
