// The physics system: rigid bodies, colliders, wheels, triggers and queries over Bullet.
// Bullet stays behind this header, so the engine core and the tests need no Bullet headers.
#pragma once

#include <memory>

#include "engine/core/system.h"
#include "platform/physics.h"

namespace sw {

class World;
class Log;
class Registry;

// Registers Rigidbody, the colliders and WheelCollider with reflection.
void register_physics_types(Registry& registry);

class PhysicsWorld final : public Physics, public EngineSystem {
 public:
  PhysicsWorld(World& world, Log& log);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Physics
  Vec3 gravity() const override;
  void set_gravity(Vec3 g) override;
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, int layer_mask,
               QueryTriggers triggers) override;
  bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance, int layer_mask,
                   QueryTriggers triggers) override;

  // EngineSystem
  void on_component_active(Component& c) override;
  void on_component_inactive(Component& c) override;
  // Moved transforms into the simulation, wheels, forces and drag, one step of exactly dt,
  // poses back to the transforms, then trigger enters.
  void fixed_step(float dt) override;

  class Impl;  // the Bullet world and the engine's state of every body and collider

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sw
