// Physics step of a ride-like world: one capsule rider on two sloped triangle-mesh segments of
// 2,813 x 400 units that leapfrog each other, with 400 trigger volumes on them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "platform/physics.h"

namespace {

using namespace sw;

constexpr float kLength = 2813;  // segment length along z
constexpr float kDrop = 634;     // segment drop along y
constexpr float kWidth = 400;
constexpr float kCell = 10;  // triangle grid cell
constexpr int kTriggersPerSegment = 200;

// A segment's ground: a grid falling by kDrop over kLength, in the segment's own space.
std::shared_ptr<Mesh> slope_mesh() {
  auto mesh = std::make_shared<Mesh>();
  int nx = static_cast<int>(kWidth / kCell), nz = static_cast<int>(kLength / kCell) + 1;
  float dz = kLength / static_cast<float>(nz);
  for (int iz = 0; iz <= nz; ++iz)
    for (int ix = 0; ix <= nx; ++ix) {
      float z = iz * dz;
      mesh->vertices.push_back({{-kWidth / 2 + ix * kCell, -z * kDrop / kLength, z}, {0, 1, 0}, {}});
    }
  mesh->submeshes.emplace_back();
  auto& idx = mesh->submeshes.back();
  auto at = [&](int ix, int iz) { return static_cast<uint32_t>(iz * (nx + 1) + ix); };
  for (int iz = 0; iz < nz; ++iz)
    for (int ix = 0; ix < nx; ++ix)
      idx.insert(idx.end(),
                 {at(ix, iz), at(ix, iz + 1), at(ix + 1, iz), at(ix + 1, iz), at(ix, iz + 1), at(ix + 1, iz + 1)});
  return mesh;
}

// Rides like the game's rider: probes the ground with a sphere, pushes forward along it with
// impulses up to a target speed, brakes with drag on the ground, sticks to it over bumps, and
// moves the segments ahead over their markers.
class BenchRider : public Behaviour {
 public:
  static constexpr const char* type_name = "BenchRider";
  void fixed_update() override {
    Vec3 p = transform().position();
    RaycastHit hit;
    bool was_grounded = grounded;
    grounded = physics().sphere_cast(p, 0.5f, Vec3::down(), hit, 0.5f + 0.01f);
    Vec3 normal = grounded ? hit.normal : Vec3::up();
    if (grounded) {
      Vec3 d = project_on_plane(Vec3::forward(), normal).normalized() * 80;
      if (body->velocity().sqr_length() < 80 * 80) body->add_force(d * 0.946f, ForceMode::Impulse);
      body->set_drag(5);
    } else {
      ++airborne_steps;
      body->set_drag(0);
      if (was_grounded && physics().sphere_cast(p, 0.5f, Vec3::down(), hit, 0.5f + 0.5f))
        body->set_velocity(project_on_plane(body->velocity(), hit.normal));
    }
    if (p.z > 2 * kLength) {  // keep the numbers in the range of a fresh run
      Vec3 back{0, 2 * kDrop, -2 * kLength};
      transform().set_position(p + back);
      for (GameObject* s : {first, second}) s->transform().set_local_position(s->transform().local_position() + back);
    }
  }
  void on_trigger_enter(Collider& other) override {
    ++enters;
    Transform& a = first->transform();
    Transform& b = second->transform();
    if (other.game_object().compare_tag("one1"))
      b.set_local_position({b.local_position().x, a.local_position().y - kDrop, a.local_position().z + kLength});
    if (other.game_object().compare_tag("two2"))
      a.set_local_position({a.local_position().x, b.local_position().y - kDrop, b.local_position().z + kLength});
  }
  Rigidbody* body = nullptr;
  GameObject* first = nullptr;
  GameObject* second = nullptr;
  bool grounded = false;
  int64_t airborne_steps = 0;
  int64_t enters = 0;
};

GameObject& make_segment(World& world, const std::shared_ptr<Mesh>& mesh, const char* name, const char* marker_tag,
                         float z) {
  GameObject& seg = world.create_object(name);
  seg.transform().set_position({0, -z * kDrop / kLength, z});
  seg.add_component<MeshCollider>().mesh = mesh;
  auto child = [&](const std::string& n, Vec3 local, Vec3 size) -> GameObject& {
    GameObject& o = world.create_object(n);
    o.transform().set_parent(&seg.transform(), false);
    o.transform().set_local_position(local);
    auto& box = o.add_component<BoxCollider>();
    box.size = size;
    box.set_trigger(true);
    return o;
  };
  child("Marker", {0, -kDrop / 2 + 2, kLength / 2}, {kWidth, 8, 1}).set_tag(marker_tag);
  for (int i = 1; i < kTriggersPerSegment; ++i) {
    float lz = kLength * static_cast<float>(i) / kTriggersPerSegment;
    float lx = static_cast<float>((i * 37) % 21 - 10) * 12;  // some in the rider's line, most beside it
    child(i % 5 == 0 ? "Box004" : "pine_tree", {lx, -lz * kDrop / kLength + 1.5f, lz}, {2, 3, 2}).set_tag("hurdle");
  }
  return seg;
}

void BM_RideStep(benchmark::State& state) {
  auto tmp = std::filesystem::temp_directory_path() / "slopewood-physics-bench";
  std::filesystem::create_directories(tmp);
  EngineConfig config;
  config.assets_dir = tmp;
  config.data_dir = tmp;
  config.seed = 1;
  Engine engine(config);
  World& world = engine.world();
  auto mesh = slope_mesh();
  GameObject& a = make_segment(world, mesh, "Segment1", "one1", 0);
  GameObject& b = make_segment(world, mesh, "Segment2", "two2", kLength);
  GameObject& rider = world.create_object("Player");
  rider.transform().set_position({0, 1.2f, 20});
  rider.add_component<CapsuleCollider>();
  auto& body = rider.add_component<Rigidbody>();
  body.set_mass(10);
  body.set_constraints(kFreezeRotation);
  auto& ride = rider.add_component<BenchRider>();
  ride.body = &body;
  ride.first = &a;
  ride.second = &b;
  for (int i = 0; i < 300; ++i) engine.run_frame(0.02);  // up to speed
  int64_t steps = 0;
  ride.airborne_steps = 0;
  ride.enters = 0;
  for (auto _ : state) {
    engine.run_frame(0.02);  // one fixed step: the rider's probes and push, then the physics step
    ++steps;
  }
  state.counters["speed"] = body.velocity().length();
  state.counters["airborne_share"] = static_cast<double>(ride.airborne_steps) / static_cast<double>(steps);
  state.counters["enters_per_step"] = static_cast<double>(ride.enters) / static_cast<double>(steps);
  state.counters["triangles"] = static_cast<double>(2 * mesh->submeshes[0].size() / 3);
  state.SetLabel("per fixed step");
}
BENCHMARK(BM_RideStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
