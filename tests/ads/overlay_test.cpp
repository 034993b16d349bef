// The sandbox's overlay reports the close control of the full-screen ad on top once it can be
// tapped, and the built-in player closes the ad through it, as a player taps the X a moment
// after it comes up. In a window, where a full-screen ad waits for its player.
#include <gtest/gtest.h>

#include <functional>

#include "ads_rig.h"
#include "app/autopilot.h"
#include "engine/core/clock.h"
#include "engine/core/overlays.h"
#include "engine/engine.h"

namespace sw::test {
namespace {

struct Case {
  const char* name;
  bool rewarded;                             // its close control comes with the reward
  std::function<void(AdsController&)> load;  // what the show needs first; may be empty
  std::function<void(AdsController&)> show;
};

TEST(SandboxOverlay, ReportsTheCloseControlOnceItIsThereAndThePlayerTapsIt) {
  const Case cases[] = {
      {"interstitial", false, nullptr, [](AdsController& a) { a.ShowInterstitialAd(); }},
      {"rewarded", true, [](AdsController& a) { a.RequestAndLoadRewardedAd(); },
       [](AdsController& a) { a.ShowRewardedAd(); }},
  };
  constexpr double kFrame = 1.0 / 60, kLook = 1.5;  // the player's look at the control before its tap
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxOptions o;
    o.closes_by_itself = false;
    o.dismiss = 2;  // the rewarded ad's time to its reward
    AdsRig rig(o);
    Engine& engine = rig.test().engine();
    rig.start_up();
    ASSERT_EQ(engine.overlays().all().size(), 1u);
    const Overlay& overlay = *engine.overlays().all().front();
    EXPECT_TRUE(overlay.controls().empty()) << "banners have none";
    if (c.load) {
      c.load(rig.ads());
      rig.seconds(o.latency + 0.2);
    }
    c.show(rig.ads());
    ASSERT_EQ(rig.full_screen().size(), 1u);
    const double shown = rig.full_screen()[0].since;
    const double control_from = shown + (c.rewarded ? o.dismiss : 0);

    Autopilot player(engine);
    double seen = -1;  // when the control was first reported
    while (!rig.full_screen().empty() && engine.clock().device_time() < shown + 10) {
      std::vector<OverlayControl> controls = overlay.controls();
      if (seen < 0 && !controls.empty()) {
        seen = engine.clock().device_time();
        ASSERT_EQ(controls.size(), 1u);
        EXPECT_EQ(controls[0].name, "close");
        EXPECT_EQ(controls[0].rect, AdsSandbox::close_rect(1280, 800));
        EXPECT_NEAR(controls[0].since, control_from, 1e-9);
      }
      player.before_frame();
      rig.frames(1);
    }
    EXPECT_NEAR(seen, control_from, kFrame + 1e-9) << "no control before the reward";
    EXPECT_TRUE(rig.full_screen().empty()) << "the player closed it";
    const double closed = engine.clock().device_time();
    EXPECT_GE(closed, control_from + kLook);
    EXPECT_LE(closed, control_from + kLook + 4 * kFrame) << "a tap, its release, and the close";
    EXPECT_TRUE(overlay.controls().empty());
  }
}

}  // namespace
}  // namespace sw::test
