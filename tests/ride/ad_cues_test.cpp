/*
 * Performs ride ad cues against the sandbox ads service of a running ride and checks which ads are
 * on screen afterwards. Each case starts a new ride and puts both banners up first, so a banner
 * missing at the end was taken down by the case's own cues.
 */
#include "ride/ride_ad_cues.h"
#include "ride_fixture.h"
#include "sdk/ads_sandbox.h"

namespace sw::test {
namespace {

class RideAdCues : public RideTest {};

TEST_F(RideAdCues, EachCueAsksTheAdsServiceForItsOwnOperations) {
  struct Case {
    std::vector<int> cues;  // after cue 1 has put both banners up
    bool banner, big_banner;
    bool interstitial;  // on screen afterwards
  };
  const Case cases[] = {
      {{}, true, true, false},
      {{0}, true, false, true},
      {{2}, false, false, false},
      {{3}, true, true, true},
      {{5}, false, true, false},
      {{2, 1}, true, true, false},
      {{2, 4, -1, 6}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.cues));
    RideOptions o = ride();
    o.ads_sandbox = true;
    start_ride(o);
    seconds(1.6);  // the start-up ads have loaded
    // Casting to a reference throws for any other ads service, so ads_sandbox has to be set before
    // start_ride.
    auto& sandbox = dynamic_cast<AdsSandbox&>(*t->engine().services().ads);
    auto on_screen = [&](AdSize size) {
      for (const auto& ad : sandbox.on_screen())
        if (!ad.full_screen && ad.size == size) return true;
      return false;
    };
    AdsController& ads = *ctl().ads;
    perform(RideAdCue::ShowBanners, ads);
    ASSERT_TRUE(on_screen(AdSize::banner()) && on_screen(AdSize::medium_rectangle()));
    // The lists hold raw numbers, so -1 and 6 reach perform as well; {2, 4, -1, 6} must leave the
    // same screen as {2}.
    for (int cue : c.cues) perform(static_cast<RideAdCue>(cue), ads);
    EXPECT_EQ(on_screen(AdSize::banner()), c.banner);
    EXPECT_EQ(on_screen(AdSize::medium_rectangle()), c.big_banner);
    bool interstitial = false;
    for (const auto& ad : sandbox.on_screen()) interstitial |= ad.format == AdFormat::Interstitial;
    EXPECT_EQ(interstitial, c.interstitial);
  }
}

}  // namespace
}  // namespace sw::test
