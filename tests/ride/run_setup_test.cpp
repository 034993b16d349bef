#include <algorithm>
#include <set>

#include "engine/core/random_service.h"
#include "platform/render.h"
#include "ride_fixture.h"

namespace sw::test {
namespace {

class RunSetup : public RideTest {};

TEST_F(RunSetup, MissionAndTargetComeFromTheSharedGeneratorInOrder) {
  struct Case {
    int level;
    uint64_t seed;
  };
  // Seeds 3, 1 and 9 draw a distance, a blue and a red mission.
  const Case cases[] = {{1, 3}, {1, 1}, {1, 9}, {2, 1}, {2, 9}, {3, 1}, {3, 9}, {10, 3}, {10, 1}, {10, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", seed " + std::to_string(c.seed));
    start_ride(ride(c.seed, c.level));
    // A second generator with the same seed replays the controller's draws. The calls must keep
    // the same order and ranges, the mode first and then the target's extra, or the two sequences
    // part.
    RandomService expected(c.seed);
    int mode = expected.range(0, 3);
    controller& k = ctl();
    ASSERT_EQ(k.mode, static_cast<MissionKind>(mode));
    // Blue and red missions need the flags and their guides; a distance mission hides them.
    bool flags = mode != 0;
    if (mode == 2) {
      // The upper bound of range is exclusive, so level 2 gives 4, 5 or 6.
      EXPECT_EQ(k.target_red, c.level + 2 + expected.range(0, 3));
    } else if (mode == 1) {
      EXPECT_EQ(k.target_blue, 2 * c.level + expected.range(0, 2));
    } else {
      // A distance target takes no second draw: level 10 gives 20 for every seed that draws this
      // mission.
      EXPECT_EQ(k.target, 2 * c.level);
    }
    EXPECT_EQ(object("Course/Segment1/Flags1").active_self(), flags);
    EXPECT_EQ(object("Course/Segment2/Flags2").active_self(), flags);
    EXPECT_EQ(object("Course/Segment1/FlagGuide1").active_self(), flags);
    EXPECT_EQ(object("Course/Segment2/FlagGuide2").active_self(), flags);
    EXPECT_EQ(object("Canvas/MissionDistance").active_self(), mode == 0);
    EXPECT_EQ(object("Canvas/MissionBlue").active_self(), mode == 1);
    EXPECT_EQ(object("Canvas/MissionRed").active_self(), mode == 2);
  }
}

// A player who cannot tell red from blue tells the flags by their outline: the red flag's cloth
// tapers to a point away from its pole, the blue flag's ends in an edge as tall as it starts.
TEST_F(RunSetup, RedAndBlueFlagsDifferInShapeAsWellAsColour) {
  struct Case {
    uint64_t seed;
    MissionKind kind;
    bool pointed;
  };
  const Case cases[] = {{9, MissionKind::RedFlags, true}, {1, MissionKind::BlueFlags, false}};
  std::set<std::string> meshes;
  for (bool vr : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(vr ? "VR, " : "Simple, ") + (c.pointed ? "red" : "blue"));
      start_ride(ride(c.seed, 1, vr));
      controller& k = ctl();
      ASSERT_EQ(k.mode, c.kind);
      const auto& colour = c.pointed ? k.laal_mat : k.neela_mat;
      std::set<std::string> row_meshes;
      for (const std::string row : {"Course/Segment1/Flags1/Flag", "Course/Segment2/Flags2/Flag"}) {
        for (int i = 0; i < 3; ++i) {
          auto* r = object(row + std::to_string(i)).get_component<MeshRenderer>();
          ASSERT_TRUE(r && r->mesh && !r->mesh->submeshes.empty());
          EXPECT_EQ(r->materials, colour);
          row_meshes.insert(r->mesh->path());
          // The cloth (slot 0 above the ground ring): its height where it reaches furthest from the pole.
          const Mesh& m = *r->mesh;
          float far = 0, low = 1e9f, high = -1e9f;
          for (uint32_t v : m.submeshes[0])
            if (m.vertices[v].position.y > 1) far = std::max(far, m.vertices[v].position.x);
          for (uint32_t v : m.submeshes[0]) {
            const Vec3& p = m.vertices[v].position;
            if (p.y > 1 && p.x > far - 1e-3f) low = std::min(low, p.y), high = std::max(high, p.y);
          }
          if (c.pointed)
            EXPECT_LT(high - low, 0.01f);
          else
            EXPECT_GT(high - low, 1.5f);
        }
      }
      EXPECT_EQ(row_meshes.size(), 1u);  // every flag of a mission alike
      meshes.insert(row_meshes.begin(), row_meshes.end());
    }
  }
  EXPECT_EQ(meshes.size(), 2u);  // one mesh for each colour, the same in both modes
}

TEST_F(RunSetup, TheLevelsTableHolds) {
  // Every target a level can draw, over many seeds.
  for (int level : {1, 2, 3, 10}) {
    std::set<int> red, blue;
    for (uint64_t seed = 1; seed < 200; ++seed) {
      RandomService r(seed);
      int mode = r.range(0, 3);
      if (mode == 2) red.insert(level + 2 + r.range(0, 3));
      if (mode == 1) blue.insert(2 * level + r.range(0, 2));
    }
    // Comparing whole sets asks for two things: no target outside the table, and each one in it
    // drawn at least once in the 199 seeds.
    EXPECT_EQ(red, (std::set<int>{level + 2, level + 3, level + 4})) << level;
    EXPECT_EQ(blue, (std::set<int>{2 * level, 2 * level + 1})) << level;
  }
}

TEST_F(RunSetup, CameraRigAndCanvasByMode) {
  for (bool vr : {false, true}) {
    SCOPED_TRACE(vr ? "VR" : "Simple");
    start_ride(ride(3, 1, vr));
    EXPECT_EQ(ctl().mood, vr);
    EXPECT_EQ(object("Player/cb_cam/Head/LeftEye").active_self(), vr);
    EXPECT_EQ(object("Player/cb_cam/Head/RightEye").active_self(), vr);
    EXPECT_EQ(object("Player/cb_cam/Head/MainCamera").active_self(), !vr);
    EXPECT_EQ(object("Player/cb_cam/Head").get_component("StereoCamera")->enabled(), vr);
    EXPECT_EQ(object("Player/cb_cam/Head").get_component("FPSMoseLook")->enabled(), !vr);
    EXPECT_EQ(t->engine().screen().sleep_timeout(), Screen::kNeverSleep);
    EXPECT_EQ(count_sound("sounds/ride/countdown.ogg"), 1);
    EXPECT_FALSE(object("Canvas").active_self());
    ride_to_go();
    EXPECT_EQ(object("Canvas").active_self(), vr);
    EXPECT_EQ(rb().constraints(), kFreezeRotation);
    EXPECT_TRUE(body().asdf);
    EXPECT_TRUE(player().get_component<Animation>() == nullptr);  // the clip plays on the body
    EXPECT_TRUE(object("Player/Body").get_component<Animation>()->is_playing());
  }
}

TEST_F(RunSetup, CountdownStagesFollowScaledTimeThroughAPause) {
  // Frames of 1/60 s; the behaviour starts in the first, so a stage due at T s of game time runs
  // in scaled frame 60 T + 1.
  start_ride();
  controller& k = ctl();
  // With the frame from start_ride this makes 59. The stage due at 1 s runs in frame 61 and the
  // one at 2 s in frame 121, which the next two steps reach exactly.
  frame(58);
  EXPECT_EQ(k.wnum, k.three3);
  frame(2);
  EXPECT_EQ(k.wnum, k.two2);
  frame(60);
  EXPECT_EQ(k.wnum, k.one1);
  clock().set_time_scale(0);  // 121 scaled frames so far
  // Three seconds of real time pass here. A countdown on unscaled time would stand at 5 s and have
  // passed the stage due at 4 s.
  frame(180);
  EXPECT_FALSE(k.ooo);
  clock().set_time_scale(1);
  // 121 + 119 = 240, one scaled frame short of the 4 s stage in frame 241. The later pairs of 59
  // and 1 frame bracket the stages at 5 s and 6 s, frames 301 and 361, in the same way.
  frame(119);
  EXPECT_FALSE(k.ooo);
  frame(1);
  EXPECT_TRUE(k.ooo);
  frame(59);
  EXPECT_TRUE(k.ooo);
  frame(1);
  EXPECT_FALSE(k.ooo);
  EXPECT_TRUE(k.ttt);
  frame(59);
  EXPECT_TRUE(k.ttt);
  EXPECT_FALSE(body().asdf);
  frame(1);
  EXPECT_FALSE(k.ttt);
  EXPECT_TRUE(k.shuru_kar_dia);
  EXPECT_TRUE(body().asdf);
}

// The back key's pause comes in the frame's update, the countdown's stage after it: the stage
// takes place beneath the pause screen, and the resume returns to it.
TEST_F(RunSetup, ACountdownStageDueAsTheRunPausesIsWhereTheResumeReturns) {
  start_ride();
  controller& k = ctl();
  // The total is now 239, so the key is down in frame 240 and up again in 241, the frame in which
  // the 4 s stage falls due.
  frame(238);
  in().press_key(Key::Escape);
  frame();  // 240
  in().release_key(Key::Escape);
  EXPECT_FALSE(k.ooo);
  frame();  // 241: paused, and the ready stage is due
  ASSERT_EQ(k.phase(), RunPhase::Paused);
  EXPECT_TRUE(k.ooo);
  k.on_resume_control();
  seconds(2.6);
  EXPECT_EQ(k.phase(), RunPhase::Ready);
  EXPECT_FALSE(k.isgp);
  // Sixty frames lead to each of the two remaining stages, so the pause has skipped neither.
  frame(60);
  EXPECT_EQ(k.phase(), RunPhase::Go);
  frame(60);
  EXPECT_EQ(k.phase(), RunPhase::Riding);
}

TEST_F(RunSetup, CoverFadesFromOpaqueAtStart) {
  start_ride();
  controller& k = ctl();
  EXPECT_FALSE(k.fin_fout);
  EXPECT_TRUE(k.fade);
  // Alpha loses 0.01 a frame. After 101 frames in total it is at or below 0, and by the frame
  // after that the flag has dropped.
  EXPECT_NEAR(k.mat->color.a, 0.99f, 1e-4);  // one frame has run its step
  frame(100);
  EXPECT_LE(k.mat->color.a, 0.0f);
  frame();
  EXPECT_FALSE(k.fade);
}

TEST_F(RunSetup, AMissingReferenceFailsTheLoadNamingObjectAndField) {
  // The engine is built by hand because start_ride asserts that the scene loads.
  t = std::make_unique<TestEngine>(engine_options(ride()));
  auto j = ride_scene_json();
  auto& comps = (*find_entry(j["objects"], "Player"))["components"];
  // The index relies on the controller being the Player's first component.
  comps[0].erase("cnvs");
  auto scene = t->engine().loader().load_text(j.dump(), "scenes/ride.json", 1);
  EXPECT_FALSE(scene);
  EXPECT_EQ(
      t->engine().loader().last_error(),
      "Cannot load scene scenes/ride.json: Player.controller.cnvs: required, but not set (or an element is missing)");
  // A fresh copy brings back the erased field, so only the list can fail now. One null beside a
  // valid path is enough to refuse it.
  j = ride_scene_json();
  (*find_entry(j["objects"], "Player"))["components"][0]["jhanday_"] = {"Course/Segment1/Flags1", nullptr};
  EXPECT_FALSE(t->engine().loader().load_text(j.dump(), "scenes/ride.json", 1));
  EXPECT_NE(t->engine().loader().last_error().find("Player.controller.jhanday_"), std::string::npos);
}

}  // namespace
}  // namespace sw::test
