#include "physics_fixture.h"
#include "platform/scene.h"

namespace sw {
namespace {

using test::PhysicsScene;

// Switches off whatever it enters, from inside the trigger call.
class SwitchOff : public Behaviour {
 public:
  static constexpr const char* type_name = "SwitchOff";
  static void describe(TypeBuilder<SwitchOff>&) {}
  void on_trigger_enter(Collider& other) override {
    ++calls;
    other.game_object().set_active(false);
    game_object().get_component<Rigidbody>()->set_is_kinematic(true);
  }
  int calls = 0;
};

TEST(Lifecycle, CollidersFollowTheirBodyThroughChangesMidRun) {
  PhysicsScene s;
  s.floor();
  GameObject& crate = s.object("Crate", {0, 5, 0});
  s.box(crate, {1, 1, 1});
  Rigidbody& rb = s.body(crate, 1);
  // A collider put under the body later moves with it.
  GameObject& lid = s.object("Lid", {0, 5.75f, 0});
  s.box(lid, {1, 0.5f, 1});
  s.steps(5);
  EXPECT_EQ(lid.transform().position().y, 5.75f);  // static so far
  lid.transform().set_parent(&crate.transform());
  float above = lid.transform().position().y - crate.transform().position().y;
  s.steps(150);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(lid.transform().position().y - crate.transform().position().y, above, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast({0, 9, 0}, Vec3::down(), hit, 20));
  EXPECT_EQ(hit.object(), &lid);
  EXPECT_EQ(hit.rigidbody(), &rb);

  // Without its body the crate stays where it is, still solid.
  s.t.world().destroy(static_cast<Component&>(rb));
  s.steps(2);
  EXPECT_EQ(crate.get_component<Rigidbody>(), nullptr);
  ASSERT_TRUE(s.physics().raycast({0, 9, 0}, Vec3::down(), hit, 20));
  EXPECT_EQ(hit.object(), &lid);
  EXPECT_EQ(hit.rigidbody(), nullptr);

  // A floor turned into a trigger lets a new body fall through; switched off, it is gone.
  GameObject& ball = s.object("Ball", {5, 2, 0});
  ball.add_component<SphereCollider>();
  Rigidbody& ball_body = s.body(ball, 1);
  auto& off = ball.add_component<SwitchOff>();
  s.t.world().find("Floor")->get_component<BoxCollider>()->set_trigger(true);
  s.steps(100);
  EXPECT_EQ(off.calls, 1);
  EXPECT_FALSE(s.t.world().find("Floor"));
  EXPECT_TRUE(ball_body.is_kinematic());
  float y = ball.transform().position().y;
  EXPECT_LT(y, 0.5f);
  s.steps(10);
  EXPECT_EQ(ball.transform().position().y, y);  // kinematic now: held where it was
  EXPECT_FALSE(s.physics().raycast({20, 9, 0}, Vec3::down(), hit, 20, kAllLayers, QueryTriggers::Collide));
}

}  // namespace
}  // namespace sw
