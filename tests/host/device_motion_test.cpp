#include "engine/host/device_motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw {
namespace {

constexpr float kG = 9.80665f;
const float kCos30 = std::cos(30 * kDegToRad);

void expect_near(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Readings written down from how the phone is held: with its top to the left (90) its right edge
// is up and its top is the screen's left; with its top to the right (270) the other way round.
TEST(DeviceMotion, GravityAlongTheScreenWhicheverWayRoundThePhoneIsHeld) {
  struct Case {
    const char* pose;
    int angle;
    Vec3 reading;  // m/s², pointing away from the ground
    Vec3 want;     // g
  };
  const Case cases[] = {
      {"upright, top to the left", 90, {kG, 0, 0}, {0, -1, 0}},
      {"upright, top to the right", 270, {-kG, 0, 0}, {0, -1, 0}},
      {"upright, top to the right as window.orientation says it", -90, {-kG, 0, 0}, {0, -1, 0}},
      {"upright in portrait", 0, {0, kG, 0}, {0, -1, 0}},
      {"face up on a table", 90, {0, 0, kG}, {0, 0, -1}},
      {"leaning right by 30 degrees, top to the left", 90, {kG * kCos30, kG * 0.5f, 0}, {0.5f, -kCos30, 0}},
      {"leaning right by 30 degrees, top to the right", 270, {-kG * kCos30, -kG * 0.5f, 0}, {0.5f, -kCos30, 0}},
      {"leaning left by 30 degrees, top to the left", 90, {kG * kCos30, -kG * 0.5f, 0}, {-0.5f, -kCos30, 0}},
      {"leaning left by 30 degrees, top to the right", 270, {-kG * kCos30, kG * 0.5f, 0}, {-0.5f, -kCos30, 0}},
  };
  for (const Case& c : cases) expect_near(acceleration_from_device(c.reading, c.angle), c.want, c.pose);
}

// The view turns as the phone does: left is a negative yaw, up a negative pitch and a roll to
// the right (clockwise as the player sees it) a negative roll, as the stereo camera reads them.
TEST(DeviceMotion, RotationOfTheViewWhicheverWayRoundThePhoneIsHeld) {
  struct Case {
    const char* turn;
    int angle;
    Vec3 rate;  // degrees per second about the phone's axes, right-handed
    Vec3 want;
  };
  const Case cases[] = {
      {"turning left, top to the left", 90, {40, 0, 0}, {0, -40, 0}},
      {"turning left, top to the right", 270, {-40, 0, 0}, {0, -40, 0}},
      {"looking up, top to the left", 90, {0, -40, 0}, {-40, 0, 0}},
      {"looking up, top to the right", 270, {0, 40, 0}, {-40, 0, 0}},
      {"rolling right", 90, {0, 0, -40}, {0, 0, -40}},
      {"rolling right", 270, {0, 0, -40}, {0, 0, -40}},
  };
  for (const Case& c : cases) expect_near(rotation_rate_from_device(c.rate, c.angle), c.want, c.turn);
}

}  // namespace
}  // namespace sw
