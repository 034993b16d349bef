// A headless engine with helpers to build physics scenes in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "platform/physics.h"
#include "support/test_engine.h"

namespace sw::test {

// Counts trigger enters on the body's object and remembers the other collider's object names.
class EnterProbe : public Behaviour {
 public:
  static constexpr const char* type_name = "EnterProbe";
  static void describe(TypeBuilder<EnterProbe>&) {}
  void on_trigger_enter(Collider& other) override { entered.push_back(other.game_object().name()); }
  std::vector<std::string> entered;
};

class PhysicsScene {
 public:
  PhysicsScene() { t.engine().registry().add<EnterProbe>(); }

  Physics& physics() { return t.engine().physics(); }
  // Frames of one fixed step each.
  void steps(int n) { t.frames(n, 0.02); }

  GameObject& object(const std::string& name, Vec3 position, Vec3 euler = {}) {
    GameObject& o = t.object(name);
    o.transform().set_position(position);
    o.transform().set_euler_angles(euler);
    return o;
  }
  BoxCollider& box(GameObject& o, Vec3 size, bool trigger = false) {
    auto& b = o.add_component<BoxCollider>();
    b.size = size;
    b.set_trigger(trigger);
    return b;
  }
  Rigidbody& body(GameObject& o, float mass = 1, bool gravity = true) {
    auto& rb = o.add_component<Rigidbody>();
    rb.set_mass(mass);
    rb.set_use_gravity(gravity);
    return rb;
  }
  // A flat static floor whose top is at y = 0.
  GameObject& floor() {
    GameObject& g = object("Floor", {0, -0.5f, 0});
    box(g, {200, 1, 200});
    return g;
  }

  TestEngine t;
};

// A flat quad mesh of the given size in its local x-z plane, cut into cells of `cell` units;
// its triangles face up, or down when `flipped`.
inline std::shared_ptr<Mesh> grid_mesh(float size_x, float size_z, float cell, bool flipped = false) {
  auto mesh = std::make_shared<Mesh>();
  int nx = static_cast<int>(size_x / cell), nz = static_cast<int>(size_z / cell);
  for (int iz = 0; iz <= nz; ++iz)
    for (int ix = 0; ix <= nx; ++ix)
      mesh->vertices.push_back({{-size_x / 2 + ix * cell, 0, -size_z / 2 + iz * cell}, {0, 1, 0}, {}});
  mesh->submeshes.emplace_back();
  auto& idx = mesh->submeshes.back();
  auto at = [&](int ix, int iz) { return static_cast<uint32_t>(iz * (nx + 1) + ix); };
  for (int iz = 0; iz < nz; ++iz)
    for (int ix = 0; ix < nx; ++ix) {
      uint32_t a = at(ix, iz), b = at(ix, iz + 1), c = at(ix + 1, iz), d = at(ix + 1, iz + 1);
      if (flipped)
        idx.insert(idx.end(), {a, c, b, c, d, b});
      else
        idx.insert(idx.end(), {a, b, c, c, b, d});
    }
  return mesh;
}

}  // namespace sw::test
