/*
 * Measures the rider's forward speed, sleep state and sideways position in the loaded ride scene,
 * and the default slope curve by itself. The scene tests start a ride and, except for the sleeping
 * rider's, pass the countdown with ride_to_go before stepping frames, because driving begins only
 * then.
 */
#include "platform/curve.h"
#include "ride_fixture.h"

namespace sw::test {
namespace {

class RiderMotion : public RideTest {
 protected:
  // Writes the speed into the scene's JSON, so it arrives through the loader like an authored
  // value. The scene must have a Player entry, as the lookup's result is dereferenced directly.
  void start_with_forward_speed(float speed) {
    RideOptions o = ride();
    o.patch = [speed](nlohmann::json& j) {
      auto& comps = (*find_entry(j["objects"], "Player"))["components"];
      for (auto& c : comps)
        if (c["type"] == "FirstPersonBodyController") c["movementSettings"]["ForwardSpeed"] = speed;
    };
    start_ride(o);
  }
};

TEST_F(RiderMotion, ForwardSpeedRampsWithinItsRange) {
  struct Case {
    float scene, first, after_ten;
  };
  // The first driving frame lifts 8 to 75 and cuts 100 to 85, while 80 gains 1/60, a rate of 1 per
  // second. Ten seconds later 75 has reached 85, and 80 has stopped there.
  for (const Case& c : {Case{8, 75, 85}, Case{100, 85, 85}, Case{80, 80 + 1 / 60.0f, 85}}) {
    SCOPED_TRACE(c.scene);
    start_with_forward_speed(c.scene);
    ride_to_go();
    EXPECT_EQ(body().movementSettings.ForwardSpeed, c.scene);  // driving starts after this frame's step
    frame();
    EXPECT_NEAR(body().movementSettings.ForwardSpeed, c.first, 1e-3);
    frame(600);
    EXPECT_EQ(body().movementSettings.ForwardSpeed, c.after_ten);
  }
}

TEST_F(RiderMotion, BeforeTheGoSignalTheGroundedRiderSleeps) {
  start_ride();
  frame(120);
  EXPECT_TRUE(body().m_IsGrounded);
  EXPECT_TRUE(rb().is_sleeping());
  EXPECT_LT(rb().velocity().length(), 1);
  EXPECT_EQ(body().movementSettings.CurrentTargetSpeed, 8);
}

TEST_F(RiderMotion, CruisesBetweenSeventyFiveAndEightyFive) {
  start_ride();
  ride_to_go();
  frame(90);  // up to speed
  // Both start outside the range so that the first sample replaces them.
  float low = 1000, high = 0;
  for (int i = 0; i < 900; ++i) {
    frame();
    low = std::min(low, ctl().speed);
    high = std::max(high, ctl().speed);
  }
  EXPECT_GE(low, 75);
  EXPECT_LE(high, 85);
  EXPECT_TRUE(body().m_IsGrounded);
  EXPECT_FALSE(rb().is_sleeping());
}

TEST_F(RiderMotion, SidewaysBoundsHoldInTheNextPhysicsStep) {
  // One start lies beyond each bound.
  for (float x : {1130.0f, 800.0f}) {
    SCOPED_TRACE(x);
    start_ride();
    ride_to_go();
    Vec3 p = player().transform().position();
    player().transform().set_position({x, p.y, p.z});
    frame();
    EXPECT_EQ(player().transform().position().x, x > 1000 ? 1120 : 820);
  }
}

TEST_F(RiderMotion, DefaultSlopeCurve) {
  MovementSettings m;
  const AnimationCurve& c = m.SlopeCurveModifier;
  EXPECT_EQ(c.evaluate(0), 1);
  EXPECT_EQ(c.evaluate(-45), 1);
  EXPECT_NEAR(c.evaluate(45), 0.5f, 1e-6);
  // The curve falls as 1 - (3u² - 2u³) with u = angle / 90: 45 degrees gives 0.5, and 12.7 degrees
  // gives u = 0.141 and about 0.946.
  float u = 12.7f / 90;
  EXPECT_NEAR(c.evaluate(12.7f), 1 - (3 * u * u - 2 * u * u * u), 1e-6);
  EXPECT_EQ(c.evaluate(90), 0);
  EXPECT_EQ(c.evaluate(120), 0);
}

}  // namespace
}  // namespace sw::test
