/*
 * Drives a camera's StereoCamera with made-up rotation rates, touches and keys, and reads the
 * outcome from the local Euler angles of the object that carries it. Each case builds its own
 * engine, so no head pose or touch carries over to the next. The re-centring tests first turn the
 * head about 45 degrees, then give the input, then look at whether the yaw is back at 0. One feeds
 * touches straight into the input state; another sends them as a timed script through FrameStep,
 * so that frame length and touch times can be varied apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/host/frame_step.h"
#include "platform/render.h"
#include "platform/time.h"
#include "support/test_engine.h"

namespace sw {
namespace {

TEST(StereoCameraHead, TurnsTheCameraWithTheHeadAndGivesItBackWhenDisabled) {
  test::TestEngine t;
  GameObject& head = t.object("Head");
  // A pitch other than zero, so that a return to the rig's own pose can be told from a reset to no
  // rotation.
  head.transform().set_local_euler_angles({10, 0, 0});
  head.add_component<Camera>();
  auto& stereo = head.add_component<StereoCamera>();
  t.frames(5);
  EXPECT_NEAR(head.transform().local_euler_angles().x, 10, 1e-3f) << "no head movement leaves the pose alone";

  // Real time drives the head: it turns on while the game is paused.
  t.engine().clock().set_time_scale(0);
  // Degrees a second, held until set again: 90 for half a second gives the yaw of 45 expected
  // below.
  t.engine().input().set_rotation_rate({0, 90, 0});
  t.seconds(0.5);
  t.engine().input().set_rotation_rate({});
  t.frames(1);
  Vec3 e = head.transform().local_euler_angles();
  EXPECT_NEAR(e.y, 45, 1.5f);
  EXPECT_NEAR(e.x, 10, 0.5f);
  EXPECT_NEAR(e.z, 0, 0.5f);

  // No frame runs between this and the next reading, so disabling must itself restore the pose.
  stereo.set_enabled(false);
  e = head.transform().local_euler_angles();
  EXPECT_NEAR(e.y, 0, 1e-3f);
  EXPECT_NEAR(e.x, 10, 1e-3f);
}

// Taps at these real times (seconds after the head turned), then whether the view is back.
TEST(StereoCameraHead, ReCentresOnRAndOnADoubleTap) {
  struct Case {
    const char* what;
    std::vector<double> taps;
    bool key_r;
    bool recentred;
  };
  const Case cases[] = {
      {"R", {}, true, true},
      {"a double tap", {0.1, 0.3}, false, true},
      {"two taps too far apart", {0.1, 0.7}, false, false},
      {"one tap", {0.1}, false, false},
  };
  for (const Case& c : cases) {
    test::TestEngine t;
    GameObject& head = t.object("Head");
    head.transform().set_local_euler_angles({10, 0, 0});
    head.add_component<Camera>();
    head.add_component<StereoCamera>();
    t.frames(2);
    InputState& in = t.engine().input();
    // Turns about all three axes, so that a re-centre has pitch and roll to undo as well as yaw.
    in.set_rotation_rate({30, 90, 20});
    t.seconds(0.5);
    in.set_rotation_rate({});
    t.frames(1);
    // Without a real turn, the checks for a yaw of 0 would pass with no re-centre at all.
    ASSERT_GT(head.transform().local_euler_angles().y, 30) << c.what << ": the head turned";

    double start = t.engine().clock().unscaled_time();
    for (double at : c.taps) {
      // Waits for a time counted from start, so the two frames each tap takes do not push the next
      // one later.
      t.seconds(start + at - t.engine().clock().unscaled_time());
      double now = t.engine().clock().unscaled_time();
      in.report_touch(0, TouchPhase::Began, {400, 300}, now);
      t.frames(1);
      in.report_touch(0, TouchPhase::Ended, {400, 300}, now + 0.05);
      t.frames(1);
    }
    if (c.key_r) {
      in.press_key(Key::R);
      t.frames(1);
      in.release_key(Key::R);
      t.frames(1);
    }
    Vec3 e = head.transform().local_euler_angles();
    if (c.recentred) {
      EXPECT_NEAR(e.y, 0, 1e-3f) << c.what << ": straight ahead";
      EXPECT_NEAR(e.x, 10, 1e-3f) << c.what << ": level, as the rig was";
      EXPECT_NEAR(e.z, 0, 1e-3f) << c.what;
    } else {
      EXPECT_GT(e.y, 30) << c.what << ": still turned";
    }

    // After a re-centre the head turns on from straight ahead.
    in.set_rotation_rate({0, -60, 0});
    t.seconds(0.25);
    in.set_rotation_rate({});
    t.frames(1);
    if (c.recentred) {
      // 60 degrees a second back for a quarter second is -15, which is 345 once wrapped.
      EXPECT_NEAR(wrap_degrees(head.transform().local_euler_angles().y), 345, 1.5f) << c.what;
    }
  }
}

// A double tap by the touches' own times, however slowly the frames come: a script's touches
// at their lines' times, the pair straddling two frames at 2 frames a second.
TEST(StereoCameraHead, ADoubleTapIsTimedByTheTouchesNotTheFrames) {
  struct Case {
    double fps, gap;  // frames a second, seconds between the taps
    bool recentred;
  };
  // At 2 frames a second, gaps of 0.3 and 0.4 both put the second tap in the same frame, yet only
  // the first re-centres.
  const Case cases[] = {{60, 0.15, true}, {2, 0.15, true}, {2, 0.3, true}, {60, 0.4, false}, {2, 0.4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, taps " << c.gap << " s apart");
    test::TestEngine t;
    GameObject& head = t.object("Head");
    head.add_component<Camera>();
    head.add_component<StereoCamera>();
    InputState& in = t.engine().input();
    in.set_rotation_rate({0, 90, 0});
    t.seconds(0.5);
    in.set_rotation_rate({});
    t.frames(1);
    ASSERT_GT(head.transform().local_euler_angles().y, 30) << "the head turned";

    // At 2 frames a second the taps of the 0.15 case come 0.45 and 0.60 s from now, either side of
    // the frame end at 0.5.
    const double first = t.engine().clock().unscaled_time() + 0.45;  // just before a slow frame ends
    RunPlan plan;
    plan.seconds = first + 2;
    for (double at : {first, first + c.gap}) {
      for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Touch;
        e.t = phase == TouchPhase::Began ? at : at + 0.03;
        e.phase = phase;
        e.x = 400;
        e.y = 300;
        plan.script.push_back(e);
      }
    }
    FrameStep step(t.engine(), plan, nullptr);
    // The condition does the work: each call runs one frame, until the plan's seconds are over.
    while (step.run(1 / c.fps)) {
    }
    float yaw = head.transform().local_euler_angles().y;
    if (c.recentred)
      EXPECT_NEAR(yaw, 0, 1e-3f);
    else
      EXPECT_GT(yaw, 30);
  }
}

TEST(StereoCameraHead, RegisteredUnderItsSdkName) {
  test::TestEngine t;
  GameObject& o = t.object("Cam");
  // Fatal when missing, since the next line dereferences the same lookup.
  ASSERT_NE(t.engine().registry().find("StereoCamera"), nullptr);
  o.add_component(*t.engine().registry().find("StereoCamera"));
  EXPECT_NE(o.get_component("StereoCamera"), nullptr);
}

}  // namespace
}  // namespace sw
