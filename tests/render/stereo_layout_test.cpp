// The stereo layout's two ways, from where the player sees a point to the 2D layers and back,
// agree everywhere the layers show, lens or not; outside them nothing is hit.
#include "engine/render/stereo_layout.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "support/test_engine.h"

namespace sw {
namespace {

TEST(StereoLayout, ASeenPointLeadsBackToTheLayersPointItShowsInEitherEye) {
  test::TestEngine t;
  GameObject& head = t.object("Head");
  auto& camera = head.add_component<Camera>();
  auto& stereo = head.add_component<StereoCamera>();
  for (bool lens : {false, true}) {
    stereo.distortion = lens;
    const StereoLayout layout = stereo_layout(camera, stereo, 1280, 800);
    for (int eye : {0, 1}) {
      // The middle, the corners and a spot low on the left, where a banner could sit.
      for (Vec2 p : {Vec2{640, 400}, Vec2{1, 1}, Vec2{1279, 1}, Vec2{1, 799}, Vec2{1279, 799}, Vec2{100, 700}}) {
        SCOPED_TRACE(testing::Message() << "lens " << lens << ", eye " << eye << ", " << p.x << ", " << p.y);
        const Vec2 seen = layout.seen_point(eye, p);
        EXPECT_TRUE(layout.eyes[static_cast<size_t>(eye)].viewport.contains(seen));
        auto back = layout.layers_point(seen);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, p.x, 0.5f);
        EXPECT_NEAR(back->y, p.y, 0.5f);
      }
      // Above the layers, and in the lens's black corner.
      const Rect& v = layout.eyes[static_cast<size_t>(eye)].viewport;
      EXPECT_FALSE(layout.layers_point({v.x + v.width / 2, v.y + 5}));
      EXPECT_FALSE(layout.layers_point({v.x + 1, v.y + 1}));
    }
  }
}

}  // namespace
}  // namespace sw
