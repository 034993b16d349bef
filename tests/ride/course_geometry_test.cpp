// The ride scene and its ground are made by the asset tools from the course file the game's
// ride/course_geometry.h is written from: the scene as committed must stand on those numbers.
#include "ride/course_geometry.h"

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

TEST(CourseGeometry, TheRideSceneIsBuiltOnIt) {
  TestEngine t({.real_assets = true});
  ASSERT_TRUE(t.engine().load_scene("ride"));
  Transform& course = t.world().find("Course")->transform();
  Transform* first = course.find("Segment1");
  Transform* second = course.find("Segment2");
  ASSERT_TRUE(first && second);
  // The segments stand one step apart, the step the run leapfrogs them by.
  EXPECT_EQ(second->local_position() - first->local_position(),
            (Vec3{0, -course::kSegmentDrop, course::kSegmentLength}));

  // The rider starts on the lane's centre, before the line the distance counts from.
  Vec3 start = t.world().find("Player")->transform().position();
  EXPECT_EQ(start.x, course::kLaneCentre);
  EXPECT_LT(start.z, course::kDistanceOrigin);

  for (Transform* segment : {first, second}) {
    SCOPED_TRACE(segment->game_object().name());
    // Its marker spans the whole lane, so a rider anywhere on it moves the other segment ahead.
    int markers = 0;
    for (Transform* child : segment->children()) {
      GameObject& o = child->game_object();
      if (!o.compare_tag("one1") && !o.compare_tag("two2")) continue;
      ++markers;
      auto* box = o.get_component<BoxCollider>();
      ASSERT_NE(box, nullptr);
      float half = box->size.get().x * child->lossy_scale().x / 2;
      EXPECT_LE(child->position().x - half, course::kLaneMin);
      EXPECT_GE(child->position().x + half, course::kLaneMax);
    }
    EXPECT_EQ(markers, 1);
    // Its ground runs the segment's length and spans the lane, whose surface falls by the slope.
    Transform* terrain = segment->find("Terrain");
    ASSERT_NE(terrain, nullptr);
    auto* ground = terrain->game_object().get_component<MeshCollider>();
    ASSERT_TRUE(ground && ground->mesh.get());
    const Mesh& mesh = *ground->mesh.get();
    EXPECT_LE(mesh.bounds_min.z, 0);
    EXPECT_GE(mesh.bounds_max.z, course::kSegmentLength);
    EXPECT_LT(mesh.bounds_min.x, course::kLaneMin);
    EXPECT_GT(mesh.bounds_max.x, course::kLaneMax);
    int on_lane = 0;
    for (const MeshVertex& v : mesh.vertices) {
      if (v.position.x < course::kLaneMin || v.position.x > course::kLaneMax) continue;
      ++on_lane;
      EXPECT_NEAR(v.position.y, -course::kSlope * v.position.z, 0.01f) << v.position.x << ", " << v.position.z;
    }
    EXPECT_GT(on_lane, 0);
  }
}

}  // namespace
}  // namespace sw::test
