// A full-screen ad takes the screen's clicks and touches: its close control works and the game
// underneath sees none of them (a tap on the X must not press the ride's pause button below it).
#include <gtest/gtest.h>

#include "ads_rig.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/screen_service.h"
#include "platform/input.h"

namespace sw::test {
namespace {

// Counts the clicks and touches the game sees.
class TapProbe : public Behaviour {
 public:
  static constexpr const char* type_name = "TapProbe";
  static void describe(TypeBuilder<TapProbe>&) {}
  void update() override {
    clicks += input().mouse_button_up(0);
    touches += input().touch_count();
  }
  int clicks = 0, touches = 0;
};

class Cover : public testing::Test {
 protected:
  Cover() : rig(options()) {
    rig.test().engine().registry().add<TapProbe>();
    probe = &rig.test().object("Probe").add_component<TapProbe>();
    rig.start_up();
  }
  static SandboxOptions options() {
    SandboxOptions o;
    o.dismiss = 60;  // stays until its X is tapped
    return o;
  }
  // A click and a touch at a point given from the top left, as a finger makes both.
  void tap(Vec2 top_left) {
    InputState& in = rig.test().engine().input();
    Vec2 p{top_left.x, static_cast<float>(rig.test().engine().screen().height()) - top_left.y};
    double now = rig.test().engine().clock().unscaled_time();
    in.set_pointer(p);
    in.press_pointer();
    in.report_touch(0, TouchPhase::Began, p, now);
    rig.frames(1);
    in.release_pointer();
    in.report_touch(0, TouchPhase::Ended, p, now);
    rig.frames(2);
  }
  Vec2 close_control() {
    Rect x = AdsSandbox::close_rect(rig.test().engine().screen().width(), rig.test().engine().screen().height());
    return {x.x + x.width / 2, x.y + x.height / 2};
  }
  AdsRig rig;
  TapProbe* probe = nullptr;
};

TEST_F(Cover, TheAdTakesTapsAndItsCloseControlWorks) {
  rig.ads().ShowInterstitialAd();
  rig.frames(2);
  ASSERT_EQ(rig.full_screen().size(), 1u);

  tap({640, 400});  // on the ad, not its X
  EXPECT_EQ(rig.full_screen().size(), 1u);
  tap(close_control());
  EXPECT_TRUE(rig.full_screen().empty());
  EXPECT_EQ(probe->clicks, 0);
  EXPECT_EQ(probe->touches, 0);

  tap(close_control());  // the same place, with the ad gone, is the game's
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_GT(probe->touches, 0);
}

TEST(CoverOfARewardedAd, ItsCloseControlWaitsForTheReward) {
  SandboxOptions o;
  o.dismiss = 2;
  AdsRig rig(o);
  rig.start_up();
  rig.ads().RequestAndLoadRewardedAd();
  rig.seconds(o.latency + 0.1);
  rig.ads().ShowRewardedAd();
  rig.frames(2);
  ASSERT_EQ(rig.full_screen().size(), 1u);
  InputState& in = rig.test().engine().input();
  Rect x = AdsSandbox::close_rect(1280, 800);
  in.set_pointer({x.x + x.width / 2, 800 - (x.y + x.height / 2)});
  in.press_pointer();
  rig.frames(1);
  in.release_pointer();
  rig.frames(2);
  EXPECT_EQ(rig.full_screen().size(), 1u) << "no X before the reward";
}

}  // namespace
}  // namespace sw::test
