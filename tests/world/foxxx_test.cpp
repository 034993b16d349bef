#include "world/foxxx.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace sw {
namespace {

class Fox : public testing::Test {
 protected:
  foxxx& make_fox(Vec3 at, float speed = 30) {
    GameObject& f = t.object("Fox");
    f.transform().set_position(at);
    auto& fox = f.add_component<foxxx>();
    fox.mard = Ref<GameObject>(rider);
    fox.speed = speed;
    return fox;
  }
  GameObject& ground(const std::string& name, float top) {
    GameObject& g = t.object(name);
    g.transform().set_position({0, top - 0.5f, 0});
    g.add_component<BoxCollider>().size = {200, 1, 2000};
    return g;
  }

  test::TestEngine t;
  GameObject& rider = t.object("Rider");
};

struct SpeedCase {
  float fox_z, start_speed, expected;
};

TEST_F(Fox, SpeedBandAndItsLimits) {
  rider.transform().set_position({0, 0, 100});
  const float dt = 1.0f / 60.0f;
  const SpeedCase cases[] = {
      {70, 100, 100 - 20 * dt},      // exactly 30 behind: slows down
      {69.99f, 100, 100 + 15 * dt},  // 30.01 behind: speeds up
      {90, 30, 30},                  // slowing at the floor stays at 30
      {-500, 200, 200},              // speeding up at the ceiling stays at 200
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fox z " << c.fox_z << ", speed " << c.start_speed);
    foxxx& fox = make_fox({0, 0, c.fox_z}, c.start_speed);
    t.frames(1);
    EXPECT_FLOAT_EQ(fox.dis, 100 - c.fox_z);
    EXPECT_FLOAT_EQ(fox.speed, c.expected);
    EXPECT_NEAR(fox.transform().position().z, c.fox_z + dt * c.expected, 1e-4);
    t.world().destroy(fox.game_object());
    t.frames(1);
  }
}

TEST_F(Fox, StaysWithinTenOfTheRidersLine) {
  rider.transform().set_position({50, 0, 100});
  const float cases[][2] = {{75, 60}, {38, 40}, {55, 55}};  // start x, x after one frame
  for (const auto& c : cases) {
    foxxx& fox = make_fox({c[0], 0, 0});
    t.frames(1);
    EXPECT_FLOAT_EQ(fox.transform().position().x, c[1]) << "from x " << c[0];
    t.world().destroy(fox.game_object());
    t.frames(1);
  }
}

TEST_F(Fox, FollowsOnlyTheGroundNamedTerrain) {
  rider.transform().set_position({0, 0, 5});  // within 30: the fox stays slow
  struct Case {
    const char* below;  // what the ray meets first, or nullptr for nothing
    bool terrain_under_it;
    float expected_y;
  };
  const Case cases[] = {
      {"Terrain", false, -4},
      {"Rock", true, 0},       // another collider above the terrain
      {"Terrain ", false, 0},  // the name must match exactly
      {nullptr, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.below ? c.below : "nothing");
    std::vector<GameObject*> made;
    if (c.below) made.push_back(&ground(c.below, -4));
    if (c.terrain_under_it) made.push_back(&ground("Terrain", -20));
    foxxx& fox = make_fox({0, 0, 0});
    made.push_back(&fox.game_object());
    t.frames(3);  // at least one physics step
    EXPECT_FLOAT_EQ(fox.transform().position().y, c.expected_y);
    EXPECT_EQ(fox.Hit.object() != nullptr, c.below != nullptr);
    for (GameObject* o : made) t.world().destroy(*o);
    t.frames(1);
  }
}

TEST_F(Fox, TerrainFurtherThanTheRayIsIgnored) {
  rider.transform().set_position({0, 0, 5});
  ground("Terrain", -100.5f);  // the ray starts 0.2 up and reaches 100 down
  foxxx& fox = make_fox({0, 0, 0});
  t.frames(3);
  EXPECT_FLOAT_EQ(fox.transform().position().y, 0);
}

}  // namespace
}  // namespace sw
