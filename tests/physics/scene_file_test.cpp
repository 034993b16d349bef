/*
 * Loads a small scene from JSON text, commits the staged objects to the world and lets the player
 * fall through a trigger onto the ground. This checks that the loaded fields reach the simulation
 * and that the state dump reports the live velocity.
 */
#include "engine/core/scene_loader.h"
#include "engine/core/state_dump.h"
#include "physics_fixture.h"

namespace sw {
namespace {

// Physics components come from scene files by their reflected names, and the dump shows the
// body's velocity.
TEST(PhysicsScenes, ComponentsLoadByFieldNameAndTheDumpShowsTheVelocity) {
  test::PhysicsScene s;
  auto scene = s.t.engine().loader().load_text(R"({"objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Player", "transform": {"position": [0, 4, 0]},
     "components": [{"type": "Rigidbody", "mass": 3, "drag": 0.5, "constraints": 112},
                    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.1, 0]}]},
    {"name": "Gate", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "BoxCollider", "is_trigger": true, "size": [4, 0.2, 4]}]}
  ]})",
                                               "scenes/x.json", 0);
  // Stops the test with the loader's message before the result is dereferenced.
  ASSERT_TRUE(scene) << s.t.engine().loader().last_error();
  s.t.world().commit_staged(std::move(scene->objects), "x", 0);
  GameObject* player = s.t.world().find("Player");
  ASSERT_NE(player, nullptr);
  auto& probe = player->add_component<test::EnterProbe>();
  s.steps(20);
  auto* rb = player->get_component<Rigidbody>();
  EXPECT_EQ(rb->mass(), 3);
  // The file gives the constraints as a plain number, 112, which must equal the combined rotation
  // flags.
  EXPECT_EQ(rb->constraints(), kFreezeRotation);
  EXPECT_LT(rb->velocity().y, -1);
  nlohmann::json dump = dump_state(s.t.engine());
  // Points into the dump, so the dump has to outlive it.
  const nlohmann::json* fields = nullptr;
  for (const auto& o : dump["objects"])
    if (o["name"] == "Player")
      for (const auto& c : o["components"])
        if (c["type"] == "Rigidbody") fields = &c["fields"];
  ASSERT_NE(fields, nullptr);
  // Index 1 is y; no step ran since the dump, so both values must agree.
  EXPECT_FLOAT_EQ((*fields)["velocity"][1].get<float>(), rb->velocity().y);
  s.steps(200);
  // At rest the capsule spans y 0 to 1.8 and still overlaps the gate at 0.9 to 1.1, so staying
  // inside must not count as another entry.
  EXPECT_EQ(probe.entered, std::vector<std::string>{"Gate"});  // fell through it, once
  // Capsule of height 1.8 with its centre 0.1 up: the origin rests 0.8 above the ground.
  EXPECT_NEAR(player->transform().position().y, 0.8f, 0.02f);
}

}  // namespace
}  // namespace sw
