// Riding into a hurdle or onto the creature puts the camera inside the mesh: the real ride's view
// there is what it would be without that mesh, in both modes, and a little before it the mesh is
// still drawn. (A flag is ridden through too, but its ring lies on the ground around it, where the
// eye never is: it is drawn all the way.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/render.h"
#include "render/render_harness.h"

namespace sw {
namespace {

// Share of the pixels whose colour differs by more than a few steps of 255.
double changed(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1;
  size_t n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    if (d > 6) ++n;
  }
  return static_cast<double>(n) / static_cast<double>(a.rgba.size() / 4);
}

// The first of the course's copies of a thing, as the course laid it out.
GameObject* first_of(World& world, const std::string& stem) {
  GameObject* found = nullptr;
  world.for_each_object([&](GameObject& o) {
    if (!found && o.name().starts_with(stem) && o.active_in_hierarchy() && o.get_component_in_children<MeshRenderer>())
      found = &o;
  });
  return found;
}

struct Into {
  const char* name;  // of the object in the ride scene, less the number of its copy
  float height;      // of the eye above its origin, as a rider's eye passing through it
  bool within;       // not faded, the mesh shows there from within (closed, convex ones do not)
};

class RideInto : public testing::TestWithParam<bool> {};  // VR

TEST_P(RideInto, TheViewFromInsideAMeshShowsWhatIsBehindIt) {
  const bool vr = GetParam();
  test::RenderHarness h({.real_assets = true, .width = 320, .height = 200});
  SKIP_WITHOUT_GL(h);
  ASSERT_TRUE(h.t().engine().load_scene("ride"));
  h.t().frames(1);  // the course laid out
  // An eye of our own, as the rider's: the rider's camera rig would move it.
  GameObject* rig = h.t().world().find("Player/cb_cam/Head");
  ASSERT_TRUE(rig);
  rig->set_active(false);
  GameObject& eye = h.t().object("Eye");
  eye.add_component<Camera>();
  if (vr) eye.add_component<StereoCamera>().head_tracking = false;

  for (Into into : {Into{"pine_tree", 2.3f, false}, Into{"pine_tree", 1.0f, true}, Into{"MEP_Con_branch", 1.2f, false},
                    Into{"Rock_Mesh", 2.3f, false}, Into{"Rock_Mesh", 1.0f, false}, Into{"Panda", 1.0f, true}}) {
    const std::string what = std::string(into.name) + " at " + std::to_string(into.height);
    GameObject* mesh = first_of(h.t().world(), into.name);
    ASSERT_TRUE(mesh) << what;
    const Vec3 at = mesh->transform().position() + Vec3{0, into.height, 0};
    eye.transform().set_rotation(Quat::euler(10, 0, 0));  // riding down the slope, looking a little down
    MeshRenderer* renderer = mesh->get_component_in_children<MeshRenderer>();

    // Inside: the same as with nothing there.
    eye.transform().set_position(at);
    PixelImage inside = h.frame();
    mesh->set_active(false);
    PixelImage without = h.frame();
    mesh->set_active(true);
    EXPECT_LT(changed(inside, without), 0.002) << what << ": the mesh shows from within";
    const float fade = renderer->fade_distance;
    renderer->fade_distance = 0;
    PixelImage unfaded = h.frame();
    renderer->fade_distance = fade;
    EXPECT_EQ(changed(unfaded, without) > 0.005, into.within) << what << ", not faded";

    // Coming up to it, well before its bounds, it is there to be seen.
    eye.transform().set_position(at - eye.transform().forward() * 6);
    PixelImage ahead = h.frame();
    mesh->set_active(false);
    PixelImage ahead_without = h.frame();
    mesh->set_active(true);
    EXPECT_GT(changed(ahead, ahead_without), 0.02) << what << ": the mesh is not seen coming";
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, RideInto, testing::Bool(),
                         [](const auto& info) { return info.param ? "Vr" : "Simple"; });

}  // namespace
}  // namespace sw
