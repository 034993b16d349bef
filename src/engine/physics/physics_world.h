// Placeholder physics world until the Bullet implementation lands: no bodies, queries miss.
#pragma once

#include "engine/core/system.h"
#include "platform/physics.h"

namespace sw {

class World;
class Log;
class Registry;

class PhysicsWorld : public Physics, public EngineSystem {
 public:
  PhysicsWorld(World&, Log&) {}
  Vec3 gravity() const override { return gravity_; }
  void set_gravity(Vec3 g) override { gravity_ = g; }
  bool raycast(Vec3, Vec3, RaycastHit&, float, int, QueryTriggers) override { return false; }
  bool sphere_cast(Vec3, float, Vec3, RaycastHit&, float, int, QueryTriggers) override { return false; }

 private:
  Vec3 gravity_{0, -9.81f, 0};
};

inline void register_physics_types(Registry&) {}

}  // namespace sw
