#include <gtest/gtest.h>

#include "ride/controller.h"
#include "support/test_engine.h"
#include "world/bear_handle.h"
#include "world/foxxx.h"

namespace sw {
namespace {

// The ride scene as shipped: a rider that comes up right in front of the bear is caught by the
// claws its attack brings out; one passing 40 units aside is not.
TEST(RideAnimals, OnlyTheBearsAttackIsDeadly) {
  for (float aside : {0.0f, 40.0f}) {
    SCOPED_TRACE(testing::Message() << "rider " << aside << " aside");
    test::TestEngine t({.real_assets = true});
    ASSERT_TRUE(t.engine().load_scene("ride"));
    GameObject* player = t.world().find("Player");
    GameObject* bear = t.world().find("Course/Segment1/Bear");
    ASSERT_TRUE(player && bear);
    t.frames(1);
    Vec3 at = bear->transform().position();
    player->transform().set_position({at.x + aside, at.y, at.z - 6});
    t.frames(30);
    EXPECT_EQ(bear->get_component<bear_handle>()->donee, aside == 0);
    EXPECT_EQ(player->get_component<controller>()->taqat, aside == 0 ? 0 : 100);
  }
}

TEST(RideAnimals, FoxFollowsTheCourseSurface) {
  test::TestEngine t({.real_assets = true});
  ASSERT_TRUE(t.engine().load_scene("ride"));
  GameObject* fox = t.world().find("Fox");
  ASSERT_TRUE(fox);
  float start_y = fox->transform().position().y;
  t.seconds(2);  // running down the slope at 30 units per second or more
  auto* chaser = fox->get_component<foxxx>();
  ASSERT_NE(chaser->Hit.object(), nullptr);
  EXPECT_EQ(chaser->Hit.object()->name(), "Terrain");
  EXPECT_LT(fox->transform().position().y, start_y - 10);
}

}  // namespace
}  // namespace sw
