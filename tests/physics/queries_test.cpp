/*
 * Checks ray and sphere casts against a tilted ground, built as a mesh or as a box, whose hit
 * distance, point and normal follow from trigonometry. Further scenes stack colliders above each
 * other to show which ones a layer mask, the trigger setting or a start inside a collider leaves
 * out, and feed in broken meshes. Most casts run without a step before them, so colliders just
 * added must already be visible to queries.
 */
#include <cmath>

#include "physics_fixture.h"

namespace sw {
namespace {

using test::PhysicsScene;

constexpr float kSlope = 12.7f;  // degrees, falling towards +z

// A slope through the world origin, as a triangle mesh or as a turned box, named "Terrain".
GameObject& make_slope(PhysicsScene& s, bool mesh) {
  if (mesh) {
    GameObject& g = s.object("Terrain", {0, 0, 0}, {kSlope, 0, 0});
    g.add_component<MeshCollider>().mesh = test::grid_mesh(60, 60, 7.5f);
    return g;
  }
  // The box is 1 thick, so its centre goes half a unit below the origin along the tilted normal;
  // its top face then passes through the origin like the mesh does.
  Vec3 up = Quat::euler(kSlope, 0, 0) * Vec3::up();
  GameObject& g = s.object("Terrain", up * -0.5f, {kSlope, 0, 0});
  s.box(g, {60, 1, 60});
  return g;
}

TEST(Queries, CastsOnASlopeReportDistancePointAndNormal) {
  const float c = std::cos(kSlope * kDegToRad), sn = std::sin(kSlope * kDegToRad);
  // Turning the up vector about x by the slope leans it towards +z, the downhill side.
  const Vec3 normal{0, c, sn};
  struct Case {
    bool mesh;
    float radius;  // 0 for a ray
    Vec3 origin;
  };
  for (Case k : {Case{true, 0, {0, 5, 0}}, Case{false, 0, {0, 5, 0}}, Case{true, 0.5f, {0, 5, 0}},
                 Case{false, 0.5f, {0, 5, 0}}, Case{true, 0.5f, {3.3f, 5, -11.1f}}, Case{false, 0, {-2, 5, 9}}}) {
    SCOPED_TRACE(testing::Message() << (k.mesh ? "mesh" : "box") << " radius " << k.radius << " z " << k.origin.z);
    PhysicsScene s;
    make_slope(s, k.mesh);
    // Straight down: the ground under (x, z) is at y = -z tan(slope).
    float ground = -k.origin.z * sn / c;
    // At contact the sphere's centre is one radius from the plane along the normal, which is
    // radius / cos(slope) measured vertically. From y 5 above the origin with radius 0.5 that
    // gives 5 - 0.5 / 0.9755, about 4.487.
    float expected = (k.origin.y - ground) - k.radius / c;
    RaycastHit hit;
    bool found = k.radius > 0 ? s.physics().sphere_cast(k.origin, k.radius, Vec3::down(), hit, 100)
                              : s.physics().raycast(k.origin, Vec3::down(), hit, 100);
    ASSERT_TRUE(found);
    EXPECT_NEAR(hit.distance, expected, 1e-4f);
    EXPECT_NEAR(hit.normal.x, normal.x, 1e-5f);
    EXPECT_NEAR(hit.normal.y, normal.y, 1e-5f);
    EXPECT_NEAR(hit.normal.z, normal.z, 1e-5f);
    // From the sphere's centre at contact, one radius back against the normal; with radius 0 this
    // is the ray's end itself.
    Vec3 touch = k.origin + Vec3::down() * expected - normal * k.radius;
    EXPECT_NEAR(hit.point.x, touch.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, touch.y, 1e-4f);
    EXPECT_NEAR(hit.point.z, touch.z, 1e-4f);
    ASSERT_NE(hit.object(), nullptr);
    EXPECT_EQ(hit.object()->name(), "Terrain");
    // Too short to reach: no hit, and the result is cleared.
    EXPECT_FALSE(s.physics().sphere_cast(k.origin, k.radius, Vec3::down(), hit, expected - 0.01f));
    // The hit was filled by the successful cast before, so an empty collider here shows that a
    // miss resets it.
    EXPECT_FALSE(hit.collider);
  }
}

TEST(Queries, SkipTheColliderTheyStartInTheIgnoreLayerAndTriggers) {
  for (bool mesh : {true, false}) {
    SCOPED_TRACE(mesh ? "mesh" : "box");
    PhysicsScene s;
    make_slope(s, mesh);
    // The rider: a capsule whose centre is the probe's origin, resting on the slope.
    GameObject& rider = s.object("Player", {0, 1.1f, 0});
    rider.add_component<CapsuleCollider>();
    s.body(rider, 1);
    GameObject& ignored = s.object("Ignored", {0, 3, 0});
    ignored.set_layer(kIgnoreRaycastLayer);
    s.box(ignored, {2, 0.2f, 2});
    GameObject& trigger = s.object("Trigger", {0, 4, 0});
    s.box(trigger, {2, 0.2f, 2}, true);

    RaycastHit hit;
    // This cast and the ray below start at the capsule's centre, and must report the ground under
    // it instead of the capsule.
    ASSERT_TRUE(s.physics().sphere_cast({0, 1.1f, 0}, 0.5f, Vec3::down(), hit, 2));
    EXPECT_EQ(hit.object()->name(), "Terrain");
    ASSERT_TRUE(s.physics().raycast({0, 1.1f, 0}, Vec3::down(), hit, 2));
    EXPECT_EQ(hit.object()->name(), "Terrain");
    EXPECT_NEAR(hit.distance, 1.1f, 1e-4f);

    // From above: the trigger and the ignore-ray-cast layer are passed through by default.
    ASSERT_TRUE(s.physics().raycast({0, 6, 0}, Vec3::down(), hit, 10));
    // Seen from y 6 the tops are the trigger at 4.1, the ignored box at 3.1 and the rider at 2.1.
    // Each wider query below stops at a higher one.
    EXPECT_EQ(hit.object()->name(), "Player");
    // Naming all layers brings in the ignore layer, which the default mask leaves out; triggers
    // still need their own argument.
    ASSERT_TRUE(s.physics().raycast({0, 6, 0}, Vec3::down(), hit, 10, kAllLayers));
    EXPECT_EQ(hit.object()->name(), "Ignored");
    ASSERT_TRUE(s.physics().raycast({0, 6, 0}, Vec3::down(), hit, 10, kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.object()->name(), "Trigger");
    EXPECT_NEAR(hit.distance, 1.9f, 1e-4f);
    ASSERT_TRUE(s.physics().sphere_cast({0, 6, 0}, 0.3f, Vec3::down(), hit, 10, ~(1 << kDefaultLayer)));
    EXPECT_EQ(hit.object()->name(), "Ignored");
    // The sphere stops with its centre 0.3 above the top at 3.1, after 2.6 units.
    EXPECT_NEAR(hit.distance, 6 - 3.1f - 0.3f, 1e-4f);
  }
}

TEST(Queries, ABrokenMeshKeepsItsGoodTrianglesAndTellsWhatItSkipped) {
  PhysicsScene s;
  // Nine vertices and eight good triangles; the vertex added next gets index 9.
  auto mesh = test::grid_mesh(10, 10, 5);
  mesh->vertices.push_back({{0, std::nanf(""), 0}, {}, {}});
  auto nan_vertex = static_cast<uint32_t>(mesh->vertices.size() - 1);
  // Two bad triangles: one with index 999, past the end, and one using the vertex with the NaN
  // height.
  mesh->submeshes[0].insert(mesh->submeshes[0].end(), {0, 1, 999, 0, nan_vertex, 1});
  s.object("Ground", {}).add_component<MeshCollider>().mesh = mesh;
  s.object("Empty", {0, 0, 20}).add_component<MeshCollider>().mesh = std::make_shared<Mesh>();
  // The step comes before the log checks so that the colliders have been built from their meshes.
  s.steps(1);
  EXPECT_TRUE(
      s.t.logged("MeshCollider on Ground: skipped 2 triangles with a vertex index out of range or a vertex "
                 "that is not a number"));
  EXPECT_TRUE(s.t.logged("MeshCollider on Empty has no triangles; it collides with nothing"));
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast({1, 3, 1}, Vec3::down(), hit, 10));
  EXPECT_NEAR(hit.distance, 3, 1e-5f);
  EXPECT_FALSE(s.physics().raycast({0, 3, 20}, Vec3::down(), hit, 10));
}

}  // namespace
}  // namespace sw
