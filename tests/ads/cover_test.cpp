// A full-screen ad takes the screen's clicks and touches: its close control works and the game
// underneath sees none of them (a tap on the X must not press the ride's pause button below it).
// In a window it stays until its close control is used.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "ads_rig.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/screen_service.h"
#include "platform/input.h"
#include "sdk/sandbox_dump.h"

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
  Cover() : Cover(options()) {}
  explicit Cover(SandboxOptions o) : rig(o) {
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
    double now = rig.test().engine().clock().device_time();
    in.set_pointer(p);
    in.press_pointer();
    in.report_touch(0, TouchPhase::Began, p, now);
    rig.frames(1);
    in.release_pointer();
    in.report_touch(0, TouchPhase::Ended, p, now);
    rig.frames(2);
  }
  // Whether the state dump's "ads" section shows a full-screen ad with its close control, where it is.
  bool dumped_close() {
    Engine& e = rig.test().engine();
    nlohmann::json ads = dump_on_screen_ads(rig.sandbox(), e.screen(), e.clock().device_time());
    Rect x = AdsSandbox::close_rect(e.screen().width(), e.screen().height());
    for (const auto& ad : ads)
      if (ad["full_screen"] && ad.contains("close")) return ad["close"] == nlohmann::json{x.x, x.y, x.width, x.height};
    return false;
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

// Shows an ad from inside a frame, as the game's own steps do.
class AdShower : public Behaviour {
 public:
  static constexpr const char* type_name = "AdShower";
  static void describe(TypeBuilder<AdShower>&) {}
  void update() override {
    if (show) std::exchange(show, nullptr)();
  }
  std::function<void()> show;
};

// A full-screen format as the ads service shows it.
struct FullScreenFormat {
  const char* name;
  bool rewarded;                             // its close control comes with the reward
  std::function<void(AdsController&)> load;  // what the show needs first; may be empty
  std::function<void(AdsController&)> show;
};

const FullScreenFormat kFullScreen[] = {
    {"interstitial", false, nullptr, [](AdsController& a) { a.ShowInterstitialAd(); }},
    {"rewarded", true, [](AdsController& a) { a.RequestAndLoadRewardedAd(); },
     [](AdsController& a) { a.ShowRewardedAd(); }},
    {"rewarded interstitial", true, [](AdsController& a) { a.RequestAndLoadRewardedInterstitialAd(); },
     [](AdsController& a) { a.ShowRewardedInterstitialAd(); }},
    {"app open", false, [](AdsController& a) { a.RequestAndLoadAppOpenAd(); },
     [](AdsController& a) { a.ShowAppOpenAd(); }},
    {"second network", false, nullptr, [](AdsController& a) { a.ShowFallbackAd(); }},
};

class CoverInAWindow : public Cover {
 protected:
  static SandboxOptions options() {
    SandboxOptions o;
    o.closes_by_itself = false;  // as install_sdk_stand_ins makes it for a windowed engine
    o.dismiss = 2;               // the rewarded formats' time to their reward
    return o;
  }
  CoverInAWindow() : Cover(options()) {}
  // Loads what the format needs and shows it from inside the next frame.
  void bring_up(AdShower& shower, const FullScreenFormat& f) {
    if (f.load) {
      f.load(rig.ads());
      rig.seconds(rig.sandbox().options().latency + 0.2);
    }
    shower.show = [&] { f.show(rig.ads()); };
    rig.frames(1);
  }
};

TEST_F(CoverInAWindow, EveryFullScreenFormatWaitsForItsCloseControlAndKeepsItsTaps) {
  rig.test().engine().registry().add<AdShower>();
  auto& shower = rig.test().object("Shower").add_component<AdShower>();
  for (const FullScreenFormat& f : kFullScreen) {
    SCOPED_TRACE(f.name);
    bring_up(shower, f);
    ASSERT_EQ(rig.full_screen().size(), 1u);
    tap({640, 400});  // the very next frame is the ad's already
    EXPECT_EQ(rig.full_screen().size(), 1u) << "a tap on the ad leaves it up";
    EXPECT_EQ(dumped_close(), !f.rewarded) << "the state dump has its close control while it shows";
    if (f.rewarded) {
      tap(close_control());
      EXPECT_EQ(rig.full_screen().size(), 1u) << "no close control before the reward";
    }
    rig.seconds(rig.sandbox().options().dismiss + 10);
    EXPECT_EQ(rig.full_screen().size(), 1u) << "it waits for the player";
    EXPECT_TRUE(dumped_close());
    tap(close_control());
    EXPECT_TRUE(rig.full_screen().empty());
    EXPECT_EQ(probe->clicks, 0);
    EXPECT_EQ(probe->touches, 0);
  }
}

// Each format stands the game's clocks still from the frame after it shows until it closes; the
// ads service and the sandbox go on, or no ad would close.
TEST_F(CoverInAWindow, EveryFullScreenFormatHoldsTheGameUntilItCloses) {
  rig.test().engine().registry().add<AdShower>();
  auto& shower = rig.test().object("Shower").add_component<AdShower>();
  const ClockService& clock = rig.test().engine().clock();
  for (const FullScreenFormat& f : kFullScreen) {
    SCOPED_TRACE(f.name);
    bring_up(shower, f);
    ASSERT_EQ(rig.full_screen().size(), 1u);
    const double time = clock.time(), real = clock.unscaled_time();
    rig.seconds(rig.sandbox().options().dismiss + 1);
    EXPECT_TRUE(clock.covered());
    EXPECT_EQ(clock.time(), time);
    EXPECT_EQ(clock.unscaled_time(), real);
    tap(close_control());
    EXPECT_TRUE(rig.full_screen().empty());
    rig.frames(2);
    EXPECT_FALSE(clock.covered());
    EXPECT_GT(clock.time(), time);
  }
}

}  // namespace
}  // namespace sw::test
