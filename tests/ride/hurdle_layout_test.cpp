// The seeded hurdle layout: the same seed makes the same course, and no seed ever closes the lane;
// in the ride, each run draws its course from the shared generator.
#include "ride/hurdle_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random_service.h"
#include "platform/physics.h"
#include "ride_fixture.h"

namespace sw::test {
namespace {

constexpr float kDepth = 1.6f;   // half depth of the deepest hurdle box along z
constexpr float kRider = 0.5f;   // capsule radius
constexpr float kReach = 0.45f;  // sideways units per unit forward: 36 units/s at 80, half the tilt's best

// The pool the ride gives each segment: forty of each kind.
std::vector<float> pool() {
  std::vector<float> w;
  for (float half : {6.5f, 2.5f, 3.1f}) w.insert(w.end(), 40, half);
  return w;
}

// Sideways cells a rider can be in at each z, found without the layout's own route: from the
// seam at the start, moving at most kReach sideways per unit forward and never through a hurdle.
// Returns the first z at which no cell is left, or the length when the segment can be ridden.
float ridden_to(const LayoutRules& r, const HurdleLayout& l, const std::vector<float>& halves) {
  constexpr float kCell = 0.5f;
  int cells = static_cast<int>((r.lane_max - r.lane_min) / kCell) + 1;
  std::vector<char> can(static_cast<size_t>(cells), 0), next(can.size());
  can[static_cast<size_t>((r.seam_x - r.lane_min) / kCell)] = 1;
  for (float z = 1; z <= r.length; z += 1) {
    int spread = std::max(1, static_cast<int>(std::lround(kReach / kCell)));
    std::fill(next.begin(), next.end(), 0);
    for (int i = 0; i < cells; ++i)
      if (can[static_cast<size_t>(i)])
        for (int d = -spread; d <= spread; ++d)
          if (i + d >= 0 && i + d < cells) next[static_cast<size_t>(i + d)] = 1;
    for (size_t h = 0; h < l.hurdles.size(); ++h) {
      const LaidHurdle& hu = l.hurdles[h];
      if (!hu.in_lane || std::fabs(hu.z - z) > kDepth + kRider) continue;
      float half = halves[h] + kRider;
      for (int i = 0; i < cells; ++i)
        if (std::fabs(r.lane_min + kCell * static_cast<float>(i) - hu.x) < half) next[static_cast<size_t>(i)] = 0;
    }
    for (const KeepOut& k : r.keep_out)
      if (z > k.z_min && z < k.z_max)
        for (int i = 0; i < cells; ++i)
          if (std::fabs(r.lane_min + kCell * static_cast<float>(i) - k.x) < 12) next[static_cast<size_t>(i)] = 0;
    can.swap(next);
    if (std::find(can.begin(), can.end(), 1) == can.end()) return z;
  }
  return r.length;
}

TEST(HurdleLayout, SameSeedSameCourseOtherSeedOtherCourse) {
  LayoutRules r;
  auto a = lay_out_hurdles(r, pool(), 42), b = lay_out_hurdles(r, pool(), 42), c = lay_out_hurdles(r, pool(), 43);
  ASSERT_EQ(a.hurdles.size(), pool().size());
  int same = 0;
  for (size_t i = 0; i < a.hurdles.size(); ++i) {
    EXPECT_EQ(a.hurdles[i].x, b.hurdles[i].x);
    EXPECT_EQ(a.hurdles[i].z, b.hurdles[i].z);
    same += a.hurdles[i].x == c.hurdles[i].x && a.hurdles[i].z == c.hurdles[i].z;
  }
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_LT(same, 3);
}

TEST(HurdleLayout, NoSeedClosesTheLaneAndFlagsLieOnTheWayThrough) {
  struct Case {
    const char* what;
    float z_begin;
    std::vector<KeepOut> keep_out;
  };
  const Case cases[] = {
      {"open segment", 0, {}},
      {"start line and a bear", 320, {{985, 1450, 1660, 26}}},
      {"a creature near the edge", 0, {{850, 1750, 1960, 26}}},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
      LayoutRules r;
      r.z_begin = c.z_begin;
      r.keep_out = c.keep_out;
      auto halves = pool();
      HurdleLayout l = lay_out_hurdles(r, halves, seed);
      EXPECT_EQ(ridden_to(r, l, halves), r.length);
      int in_lane = 0;
      for (size_t h = 0; h < l.hurdles.size(); ++h) {
        const LaidHurdle& hu = l.hurdles[h];
        if (!hu.in_lane) {
          EXPECT_TRUE(hu.x < r.lane_min || hu.x > r.lane_max);  // parked out of reach
          continue;
        }
        ++in_lane;
        EXPECT_GE(hu.z, c.z_begin);
        EXPECT_LT(hu.z, r.length);
        for (const Vec2& f : l.flags)  // a flag is never behind a hurdle on its own line
          EXPECT_FALSE(std::fabs(hu.z - f.y) < 5 && std::fabs(hu.x - f.x) < halves[h] + 3.25f);
      }
      EXPECT_GT(in_lane, 60);  // a busy course, not an empty one
      ASSERT_EQ(l.flags.size(), 3u);
      for (const Vec2& f : l.flags) {
        EXPECT_NEAR(f.x, l.route_x(f.y), 1e-3);
        EXPECT_GT(f.y, c.z_begin);
        for (const KeepOut& k : c.keep_out) EXPECT_FALSE(f.y > k.z_min && f.y < k.z_max);
      }
    }
  }
}

class CourseLayoutInScene : public RideTest {};

TEST_F(CourseLayoutInScene, EveryPassOfASegmentIsLaidOutAnew) {
  start_ride();
  GameObject& seg = object("Course/Segment1");
  GameObject& branch = object("Course/Segment1/MEP_Con_branch_1");
  GameObject& flag = object("Course/Segment1/Flags1/Flag0");
  Vec3 first = branch.transform().local_position(), first_flag = flag.transform().local_position();
  ctl().on_trigger_enter(collider("Course/Segment2/Marker2"));  // the first segment leapfrogs
  frame();
  EXPECT_EQ(seg.get_component("course_layout") != nullptr, true);
  EXPECT_NE(branch.transform().local_position(), first);
  EXPECT_NE(flag.transform().local_position(), first_flag);
  // On the segment's surface, wherever it now is.
  Vec3 w = flag.transform().position(), s = seg.transform().position();
  EXPECT_NEAR(w.y - s.y, -634.0f / 2813.0f * (w.z - s.z), 1e-2);
}

// What a run's first layout put on a segment, read back from the scene as the rider meets it.
struct SceneCourse {
  HurdleLayout layout;
  std::vector<float> halves;
};

SceneCourse course_of(GameObject& segment) {
  SceneCourse c;
  for (int i = 0; i < segment.transform().child_count(); ++i) {
    GameObject& o = segment.transform().child(i).game_object();
    if (!o.compare_tag("hurdle")) continue;
    Vec3 p = o.transform().local_position();
    bool parked = p.y < -634.0f / 2813.0f * p.z - 20;  // waiting under the ground
    c.layout.hurdles.push_back({p.x, p.z, !parked});
    c.halves.push_back(o.get_component<BoxCollider>()->size.get().x / 2);
  }
  return c;
}

TEST_F(CourseLayoutInScene, EachRunHasACourseOfItsOwnThatItsSeedGivesBack) {
  struct Run {
    MissionKind mission;
    std::vector<LaidHurdle> segment1, segment2;
  };
  auto run = [&](uint64_t seed) {
    start_ride(ride(seed));
    Run r{ctl().mode, course_of(object("Course/Segment1")).layout.hurdles,
          course_of(object("Course/Segment2")).layout.hurdles};
    for (const char* segment : {"Course/Segment1", "Course/Segment2"}) {
      SCOPED_TRACE(segment);
      SceneCourse c = course_of(object(segment));
      LayoutRules rules;
      EXPECT_EQ(ridden_to(rules, c.layout, c.halves), rules.length) << "a way through";
    }
    return r;
  };
  auto same_place = [](const std::vector<LaidHurdle>& a, const std::vector<LaidHurdle>& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i].x == b[i].x && a[i].z == b[i].z;
    return n;
  };
  // Seeds 3, 1 and 9 draw the three missions; 3 and 8 the same one.
  const uint64_t seeds[] = {3, 1, 9, 8};
  std::vector<Run> runs;
  for (uint64_t seed : seeds) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Run first = run(seed), again = run(seed);
    // The course draws after the run setup, whose draws stay the generator's first.
    EXPECT_EQ(first.mission, static_cast<MissionKind>(RandomService(seed).range(0, 3)));
    EXPECT_EQ(same_place(first.segment1, again.segment1), first.segment1.size());
    EXPECT_EQ(same_place(first.segment2, again.segment2), first.segment2.size());
    for (const Run& other : runs) {
      EXPECT_LT(same_place(first.segment1, other.segment1), 10u);
      EXPECT_LT(same_place(first.segment2, other.segment2), 10u);
    }
    runs.push_back(first);
  }
  EXPECT_EQ(runs[0].mission, runs[3].mission) << "two runs of one mission, two courses";
}

}  // namespace
}  // namespace sw::test
