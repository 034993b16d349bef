/*
 * Drives two look controls with made-up touches and pointer moves and checks the rotation they
 * leave on their objects. For the finger control, LookFixture reports one event and runs one
 * frame, so each step sees a single change. The tests then read both the control's own fields and
 * the resulting local angles. Pausing is done by setting the time scale to 0, which must stop the
 * turning without upsetting what follows.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/screen_service.h"
#include "platform/time.h"
#include "support/test_engine.h"
#include "world/fps_mose_look.h"
#include "world/touch_rotation.h"

namespace sw {
namespace {

constexpr double kDt = 1.0 / 60.0;

// A look control on its own object, with the fingers reported frame by frame.
struct LookFixture {
  // The axes are set before the first frame runs, so no frame is spent with another setting.
  explicit LookFixture(RotationAxes axes = RotationAxes::MouseY) {
    look = &t.object("CameraBase").add_component<FPSMoseLook>();
    look->axes = axes;
    t.frames(1);
  }
  // Reports a finger at a screen point (top-left origin) and runs a frame.
  void report(int finger, TouchPhase phase, Vec2 p) {
    // The input counts y from the bottom of the 800 high screen. A finger going from 400 to 380
    // here is reported as 400 to 420, a movement of +20.
    t.engine().input().report_touch(finger, phase, {p.x, 800 - p.y}, now());
    t.frames(1, kDt);
  }
  // Stamps a touch with the time of the frame about to run, so reports in successive frames lie
  // one frame apart.
  double now() { return t.engine().clock().unscaled_time() + kDt; }
  // Brings the angle from 0..360 back to a signed one: looking up by 33 is stored as 327 and
  // returned as -33.
  float pitch() {
    float x = look->transform().local_euler_angles().x;
    return x > 180 ? x - 360 : x;
  }
  test::TestEngine t;
  FPSMoseLook* look;
};

TEST(FPSMoseLook, DensityDecidesTheSensitivityAtCreation) {
  struct Case {
    float dpi, expected;
  };
  for (const auto& c : {Case{0, 1.65f}, Case{349.9f, 1.65f}, Case{350, 4}, Case{460, 4}}) {
    test::TestEngine t;
    // The density has to be set before the component is added, because the sensitivity is chosen
    // at that moment; no frame runs here. An unknown density of 0 falls on the low side, and 350
    // itself already counts as high.
    t.engine().screen().set_dpi(c.dpi);
    auto& look = t.object("CameraBase").add_component<FPSMoseLook>();
    EXPECT_FLOAT_EQ(look.sensitivity, c.expected) << c.dpi;
    EXPECT_EQ(look.touchZoneMouse, (Rect{0, 0, 1280, 800}));
  }
}

TEST(FPSMoseLook, PitchIsClampedAndANewTouchStartsLevel) {
  LookFixture f;
  // The first look step still uses sensitivityY 0.5; then the low-density 1.65.
  f.report(0, TouchPhase::Began, {600, 400});
  f.report(0, TouchPhase::Moved, {600, 380});  // 20 px up the screen: y grows by 20
  EXPECT_NEAR(f.look->rotationY, 20 * 1.65f, 1e-3);
  EXPECT_NEAR(f.pitch(), -20 * 1.65f, 1e-3);
  // Another 280 px would add 462 to the 33 reached so far, so the limit of 80 decides.
  f.report(0, TouchPhase::Moved, {600, 100});
  EXPECT_FLOAT_EQ(f.look->rotationY, 80);
  EXPECT_NEAR(f.pitch(), -80, 1e-3);
  f.report(0, TouchPhase::Ended, {600, 100});
  EXPECT_EQ(f.look->lastFingerId, -1);
  f.report(1, TouchPhase::Began, {200, 200});
  EXPECT_FLOAT_EQ(f.look->rotationY, 0);
  EXPECT_NEAR(f.pitch(), 0, 1e-3);
}

TEST(FPSMoseLook, ALaterFingerTakesOverTheTracking) {
  LookFixture f;
  f.report(0, TouchPhase::Began, {600, 400});
  f.report(0, TouchPhase::Moved, {600, 390});
  float before = f.look->rotationY;
  f.report(1, TouchPhase::Began, {900, 400});
  EXPECT_EQ(f.look->lastFingerId, 1);
  EXPECT_FLOAT_EQ(f.look->rotationY, 0);
  f.report(0, TouchPhase::Moved, {600, 300});  // the first finger no longer counts
  EXPECT_FLOAT_EQ(f.look->rotationY, 0);
  f.report(1, TouchPhase::Moved, {900, 390});
  EXPECT_GT(f.look->rotationY, 0);
  EXPECT_GT(before, 0);
}

// While paused, neither the movement nor the lifting of the finger is handled, so lastFingerId
// still holds 0 after the finger has gone. The next touch to begin must replace that stale id, or
// the control would stay stuck on it.
TEST(FPSMoseLook, PauseIgnoresTouchesAndLeavesTheTrackedFinger) {
  LookFixture f;
  f.report(0, TouchPhase::Began, {600, 400});
  f.report(0, TouchPhase::Moved, {600, 390});
  float held = f.look->rotationY;
  f.t.engine().services().time->set_time_scale(0);
  f.report(0, TouchPhase::Moved, {600, 300});
  f.report(0, TouchPhase::Ended, {600, 300});
  EXPECT_FLOAT_EQ(f.look->rotationY, held);
  EXPECT_EQ(f.look->lastFingerId, 0);
  f.t.engine().services().time->set_time_scale(1);
  f.report(3, TouchPhase::Began, {100, 100});
  EXPECT_EQ(f.look->lastFingerId, 3);
}

TEST(FPSMoseLook, DeltaIsScaledToTheFrameAndRawWhenTheTouchTookNoTime) {
  LookFixture f(RotationAxes::MouseX);
  Touch touch;
  touch.delta_position = {10, 4};
  // The touch covers two frames' worth of time, so one frame gets half of its movement: 10 becomes
  // 5 and 4 becomes 2. With a time of 0 there is nothing to divide by, and the movement is
  // returned unchanged.
  touch.delta_time = 2 * static_cast<float>(kDt);  // reported at half the frame rate
  f.t.frames(1, kDt);
  Vec2 d = f.look->FixTouchDelta(touch);
  EXPECT_NEAR(d.x, 5, 1e-4);
  EXPECT_NEAR(d.y, 2, 1e-4);
  touch.delta_time = 0;
  EXPECT_EQ(f.look->FixTouchDelta(touch), (Vec2{10, 4}));
  // Two reports of a finger at the same instant: the second has no time, so its movement is raw.
  auto& in = f.t.engine().input();
  double at = f.now();
  in.report_touch(0, TouchPhase::Began, {600, 400}, at);
  in.report_touch(0, TouchPhase::Moved, {610, 400}, at);
  f.t.frames(1, kDt);
  EXPECT_NEAR(f.look->transform().local_euler_angles().y, 10 * f.look->sensitivityX, 1e-3);
  EXPECT_FLOAT_EQ(f.look->rotationY, 0);
}

TEST(TouchRotation, DragsTurnTheObjectFromZeroAndPausedFramesOnlyRecord) {
  test::TestEngine t;
  GameObject& o = t.object("Spinner");
  o.transform().set_local_euler_angles({0, 45, 0});
  auto& r = o.add_component<TouchRotation>();
  r.sensitivity = 6;
  auto& in = t.engine().input();
  in.set_pointer({100, 100});
  in.press_pointer();
  t.frames(1, 0.02);  // first frame of the press records only
  EXPECT_EQ(r.pre_tch, (Vec2{100, 100}));
  EXPECT_NEAR(o.transform().local_euler_angles().y, 45, 1e-3);
  in.set_pointer({110, 105});  // right and up
  t.frames(1, 0.02);
  // Ten pixels right times 0.02 s times 6 gives 1.2 of yaw; five pixels up give -0.6 of pitch. The
  // total starts from zero, not from the object's 45, so the yaw becomes 1.2 instead of 46.2.
  EXPECT_NEAR(r.tempY, 10 * 0.02f * 6, 1e-4);
  EXPECT_NEAR(r.tempX, -5 * 0.02f * 6, 1e-4);
  EXPECT_NEAR(o.transform().local_euler_angles().y, 1.2f, 1e-3);
  t.engine().services().time->set_time_scale(0);
  in.set_pointer({200, 200});
  t.frames(1, 0.02);
  EXPECT_NEAR(r.tempY, 1.2f, 1e-4);
  // The paused frame still records the pointer, so the 90 px moved meanwhile cannot turn the
  // object in one jump once time runs again.
  EXPECT_EQ(r.pre_tch, (Vec2{200, 200}));
  in.release_pointer();
  t.frames(1, 0.02);
  EXPECT_EQ(r.pre_tch, (Vec2{0, 0}));
}

}  // namespace
}  // namespace sw
