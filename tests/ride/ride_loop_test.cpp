#include "ride_fixture.h"

namespace sw::test {
namespace {

class RideLoop : public RideTest {};

TEST_F(RideLoop, TiltSteersAtSeventyTimesTheSquare) {
  for (float g : {0.5f, -0.5f}) {
    SCOPED_TRACE(g);
    start_ride();
    ride_to_go();
    float x0 = player().transform().position().x;
    in().set_acceleration({g, 0, -1});
    frame(60);  // one second of game time
    EXPECT_NEAR(player().transform().position().x - x0, g > 0 ? 17.5f : -17.5f, 0.05f);
  }
}

TEST_F(RideLoop, ATiltBeyondWhatAPhoneReportsKeepsTheRiderOnTheCourse) {
  // The sideways bounds hold the rider at 820..1120 each physics step (50 a second); between
  // two steps come at most two frames, each of which moves it 70 x 4 x 4 / 60 units at the
  // strongest tilt a phone reports.
  const float step = 2 * 70.0f * 16.0f / 60.0f;
  for (float g : {100.0f, -100.0f, 1e20f, -1e20f}) {
    SCOPED_TRACE(g);
    start_ride();
    ride_to_go();
    in().set_acceleration({g, 0, -1});
    for (int i = 0; i < 60; ++i) {
      frame();
      float x = player().transform().position().x;
      ASSERT_TRUE(std::isfinite(x));
      ASSERT_GE(x, 820 - step - 0.01f);
      ASSERT_LE(x, 1120 + step + 0.01f);
    }
  }
}

// The steering keeps the rider in the lane in the frame it steers: held against a bound it is
// drawn on it in every frame, with or without a physics step in that frame, and the first frame
// of the other tilt moves it off at once.
TEST_F(RideLoop, HeldAgainstTheLaneTheRiderStaysOnItsBound) {
  for (float g : {1.0f, -1.0f}) {
    SCOPED_TRACE(g);
    start_ride();
    ride_to_go();
    in().set_acceleration({g, 0, -1});
    frame(160);  // 150 units at 70 a second
    const float bound = g > 0 ? 1120 : 820;
    for (int i = 0; i < 60; ++i) {
      frame();
      ASSERT_EQ(player().transform().position().x, bound) << "frame " << i;
    }
    in().set_acceleration({-g / 2, 0, -1});
    frame();
    EXPECT_NEAR(player().transform().position().x, bound - g * 17.5f / 60, 0.01f);  // and what the physics did
  }
}

TEST_F(RideLoop, PausedRiderIsNotSteeredAndASecondBackKeyDoesNothing) {
  start_ride();
  frame(30);
  back_key();
  EXPECT_TRUE(ctl().isgp);  // also during the countdown
  EXPECT_EQ(clock().time_scale(), 0);
  in().set_acceleration({1, 0, -1});
  float x0 = player().transform().position().x;
  in().press_key(Key::Escape);
  frame();
  in().release_key(Key::Escape);
  frame(30);
  EXPECT_EQ(player().transform().position().x, x0);
  EXPECT_TRUE(ctl().isgp);
}

TEST_F(RideLoop, TargetTestUsesLastFramesDistance) {
  start_ride();  // seed 3: distance mission of 2 " Km"
  ride_to_go();
  place_rider(3087.5f);
  frame();
  EXPECT_GE(ctl().dis, 2.0f);
  EXPECT_FALSE(ctl().isgo);
  frame();
  EXPECT_TRUE(ctl().isgo);
  EXPECT_TRUE(ctl().ywyl);
}

TEST_F(RideLoop, VrRestartCountdownReloadsBelowOne) {
  start_ride(ride(3, 4, true));
  ride_to_go();
  ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
  controller* before = &ctl();
  double t0 = clock().unscaled_time();
  while (!ctl().cdown) frame();
  EXPECT_NEAR(clock().unscaled_time() - t0, 1.8, 0.02);
  EXPECT_NEAR(ctl().tame, 3, 0.02);
  while (&ctl() == before) frame();
  EXPECT_NEAR(clock().unscaled_time() - t0, 3.8, 0.04);
  EXPECT_EQ(controller::level, 1);
}

TEST_F(RideLoop, RideToGoGivesUpOnACountdownThatStandsStill) {
  start_ride();
  clock().set_time_scale(0);
  EXPECT_THROW(ride_to_go(), std::runtime_error);
}

}  // namespace
}  // namespace sw::test
