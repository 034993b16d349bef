#include "world/bear_handle.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "support/test_engine.h"

namespace sw {
namespace {

std::shared_ptr<AnimationClip> clip(const std::string& path) {
  auto c = std::make_shared<AnimationClip>();
  c->set_path(path);
  return c;
}

// A rider and a bear three units up, frames of 1/60 s: the window is entered in frame 1, so the
// reset is due in frame 301.
class Bear : public testing::Test {
 protected:
  void place(Vec3 bear_at, Vec3 rider_at) {
    rider.transform().set_position(rider_at);
    GameObject& b = t.object("Bear");
    b.transform().set_position(bear_at);
    anim = &b.add_component<Animation>();
    bear = &b.add_component<bear_handle>();
    bear->banda = Ref<GameObject>(rider);
    bear->anim = Ref<Animation>(anim);
    bear->walk = walk;
    bear->attack = attack;
  }
  Vec3 bear_position() const { return bear->transform().position(); }

  test::TestEngine t;
  GameObject& rider = t.object("Rider");
  bear_handle* bear = nullptr;
  Animation* anim = nullptr;
  std::shared_ptr<AnimationClip> walk = clip("walk.json");
  std::shared_ptr<AnimationClip> attack = clip("attack.json");
};

struct WindowCase {
  Vec3 bear, rider;
  bool pending, attacking;
};

TEST_F(Bear, WindowsAreStrict) {
  // Paused, so that the bear does not walk into the window within the frame.
  t.engine().services().time->set_time_scale(0);
  const WindowCase cases[] = {
      {{0, 3, 45}, {0, 0, 0}, false, false},       // exactly 45 ahead: not yet
      {{0, 3, 44.9f}, {0, 0, 0}, true, true},      // just inside, straight ahead
      {{0, 3, 44.9f}, {30, 0, 0}, true, false},    // exactly 30 aside: no attack
      {{0, 3, 44.9f}, {-30, 0, 0}, true, false},   // likewise on the other side
      {{0, 3, 44.9f}, {29.9f, 0, 0}, true, true},  // just within 30
      {{0, 3, -200}, {-29.9f, 0, 0}, true, true},  // far behind the rider counts too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "bear z " << c.bear.z << ", rider x " << c.rider.x);
    place(c.bear, c.rider);
    t.frames(1);
    EXPECT_EQ(bear->chuss, c.pending);
    EXPECT_EQ(bear->donee, c.attacking);
    EXPECT_EQ(anim->clip, c.attacking ? attack : nullptr);
    t.world().destroy(bear->game_object());
    t.frames(1);
  }
}

TEST_F(Bear, RiderFortyAsideWalksPastAndResetsAfterFiveSeconds) {
  place({0, 3, 44}, {40, 0, 0});
  t.frames(300);
  EXPECT_TRUE(bear->chuss);
  EXPECT_FALSE(bear->donee);
  EXPECT_EQ(anim->clip, nullptr);  // never attacked
  EXPECT_NEAR(bear_position().z, 44 - 8 * 5.0f, 1e-3);
  EXPECT_FLOAT_EQ(bear_position().y, 3);
  t.frames(1);  // the reset
  EXPECT_EQ(anim->clip, walk);
  EXPECT_TRUE(anim->is_playing());
  EXPECT_FALSE(bear->donee);
  EXPECT_EQ(bear_position(), (Vec3{0, 3, 44}));
  // Still within the window: the next frame starts a new cycle.
  t.frames(1);
  EXPECT_TRUE(bear->chuss);
}

TEST_F(Bear, AttackIsCutOffFiveSecondsAfterTheWindowWasEntered) {
  place({0, 3, 44}, {40, 0, 0});
  t.frames(120);
  EXPECT_FALSE(bear->donee);
  rider.transform().set_position({10, 0, 0});  // comes within 30 across the slope
  t.frames(1);
  ASSERT_TRUE(bear->donee);
  EXPECT_EQ(anim->clip, attack);
  Vec3 facing = bear->transform().forward();
  Vec3 to_rider = (rider.transform().position() - bear_position()).normalized();
  EXPECT_NEAR(dot(facing, to_rider), 1.0f, 1e-4);
  Vec3 stood = bear_position();
  t.frames(179);  // frame 300: still attacking, standing still
  EXPECT_TRUE(bear->donee);
  EXPECT_EQ(bear_position(), stood);
  t.frames(1);  // frame 301: 5 s after the window, not after the attack
  EXPECT_FALSE(bear->chuss);
  EXPECT_EQ(anim->clip, walk);
  EXPECT_EQ(bear->transform().local_position(), (Vec3{0, 3, 44}));
  // The rider is still there: the bear attacks again at once, in a new cycle.
  t.frames(1);
  EXPECT_TRUE(bear->donee);
  EXPECT_TRUE(bear->chuss);
}

}  // namespace
}  // namespace sw
