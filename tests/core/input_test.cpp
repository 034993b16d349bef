/*
 * Feeds ordinary, huge, infinite and NaN accelerations to a fresh InputState and checks that each
 * axis is read back within kMaxAcceleration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/input_state.h"

namespace sw {
namespace {

TEST(Input, TheAccelerometerReadsNoMoreThanAPhoneReports) {
  constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec3 given, read;
  };
  // Each axis is limited on its own: in the infinite case z stays -1. NaN has no nearest limit, so
  // it reads as 0 while y keeps its 0.3.
  const Case cases[] = {
      {{0.5f, -0.25f, -1}, {0.5f, -0.25f, -1}},  // a tilt as a phone gives it
      {{100, 0, -1}, {InputState::kMaxAcceleration, 0, -1}},
      {{1e20f, -1e20f, 0}, {InputState::kMaxAcceleration, -InputState::kMaxAcceleration, 0}},
      {{inf, -inf, -1}, {InputState::kMaxAcceleration, -InputState::kMaxAcceleration, -1}},
      {{nan, 0.3f, nan}, {0, 0.3f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.given.x << " " << c.given.y << " " << c.given.z);
    InputState in;
    in.set_acceleration(c.given);
    EXPECT_EQ(in.acceleration(), c.read);
  }
}

}  // namespace
}  // namespace sw
