#include "ride/rules/steering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw::test {
namespace {

TEST(Steering, TiltMovesBySeventyTimesItsSignedSquare) {
  struct Case {
    float tilt, dt, move;
  };
  const Case cases[] = {{0.5f, 1, 17.5f}, {-0.5f, 1, -17.5f}, {1, 1.0f / 60, 70.0f / 60},  {0.1f, 1, 0.7f},
                        {0, 1, 0},        {0.5f, 0, 0},       {-1, 1.0f / 30, -70.0f / 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tilt) + " g for " + std::to_string(c.dt) + " s");
    EXPECT_NEAR(sideways_move(c.tilt, c.dt), c.move, 1e-5f);
  }
}

// The tilt for a sideways speed steers at that speed, up to what a whole g gives.
TEST(Steering, TheInverseRoundTripsWithinAPhonesTilt) {
  struct Case {
    float speed;  // world units per second wanted
    float tilt;
    float steered;  // what that tilt steers at
  };
  const Case cases[] = {{17.5f, 0.5f, 17.5f},
                        {-17.5f, -0.5f, -17.5f},
                        {0, 0, 0},
                        {0.7f, 0.1f, 0.7f},
                        {70, 1, 70},
                        {-70, -1, -70},
                        {500, 1, 70},
                        {-1e30f, -1, -70},
                        {INFINITY, 1, 70},
                        {3.3f, std::sqrt(3.3f / 70), 3.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    const float tilt = tilt_for(c.speed);
    EXPECT_NEAR(tilt, c.tilt, 1e-6f);
    EXPECT_NEAR(sideways_move(tilt, 1), c.steered, 1e-4f);
  }
}

}  // namespace
}  // namespace sw::test
