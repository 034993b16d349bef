#include <optional>

#include "engine/core/application_service.h"
#include "engine/core/random_service.h"
#include "engine/gui/gui_system.h"
#include "engine/render/view_cover.h"
#include "platform/tween.h"
#include "ride_fixture.h"

namespace sw::test {
namespace {

class Contacts : public RideTest {
 protected:
  void hit(const std::string& path, float speed = 80) {
    ctl().speed = speed;
    ctl().on_trigger_enter(collider(path));
  }
};

TEST_F(Contacts, HurdleCostsBySpeedAndKind) {
  struct Case {
    const char* path;
    float low, high;  // loss at 80 units per second
    const char* log_line;
    const char* sound;
  };
  const Case cases[] = {
      {"Course/Segment1/MEP_Con_branch_1", 14.4f, 16.0f, "sukhi tehni", "sounds/ride/tehni.ogg"},
      {"Course/Segment1/pine_tree_1", 8.0f, 9.6f, nullptr, "sounds/ride/pine.ogg"},
      {"Course/Segment1/Rock_Mesh_1", 11.2f, 12.8f, "watta", "sounds/ride/watta.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    start_ride();
    hit(c.path);
    float loss = 100 - ctl().taqat;
    EXPECT_GE(loss, c.low - 1e-3f);
    EXPECT_LE(loss, c.high + 1e-3f);
    if (c.log_line) {
      EXPECT_EQ(count_log(c.log_line), 1);
    }
    EXPECT_EQ(count_sound(c.sound), 1);
    EXPECT_TRUE(ctl().satt_lag_gai);
  }
}

// A hurdle hit flashes the view's edges and shakes the view, more for a bigger loss, in either
// mode; both go by themselves, and the overlay draws what it drew before.
TEST_F(Contacts, AHitIsFeltAtTheViewsEdgesAndInItsShakeByItsLoss) {
  struct Felt {
    float flash = 0;  // the flash's alpha just after the hit
    float swing = 0;  // the view's furthest move from where it rests
  };
  for (bool vr : {false, true}) {
    SCOPED_TRACE(vr ? "VR" : "Simple");
    std::vector<Felt> felt;
    for (float speed : {0.0f, 20.0f, 80.0f}) {  // costs nothing, a little, a lot
      SCOPED_TRACE(speed);
      start_ride(ride(3, 1, vr));
      ride_to_go();
      ASSERT_TRUE(ctl().hit_flash);
      const auto& items = t->engine().gui().draw_list().items;
      const size_t drawn = items.size();
      Transform& view = object("Player/cb_cam/Head").transform();
      const Vec3 rest = view.local_position();
      hit("Course/Segment1/MEP_Con_branch_1", speed);
      frame();
      Felt f{ctl().hit_flash->color.a, 0};
      EXPECT_EQ(items.size(), drawn);
      for (int i = 0; i < 12; ++i, frame()) f.swing = std::max(f.swing, (view.local_position() - rest).length());
      felt.push_back(f);
      seconds(0.5);
      EXPECT_EQ(ctl().hit_flash->color.a, 0) << "the flash has gone";
      EXPECT_NEAR((view.local_position() - rest).length(), 0, 1e-4f) << "the view is back";
    }
    EXPECT_EQ(felt[0].flash, 0) << "a hit that costs nothing is not felt";
    EXPECT_EQ(felt[0].swing, 0);
    EXPECT_GT(felt[1].flash, 0);
    EXPECT_GT(felt[2].flash, felt[1].flash);
    EXPECT_LE(felt[2].flash, 1);
    EXPECT_GT(felt[1].swing, 0);
    EXPECT_GT(felt[2].swing, felt[1].swing);
    EXPECT_LT(felt[2].swing, controller::kHitShakeReach * 1.6f) << "a small shake";
  }
}

// The phone buzzes on a hit as strongly as the view flashes, and longer for a bigger loss; with
// less motion asked for, the view does not shake (nor does the creature's blow shake the rider)
// but the flash and the buzz stay.
TEST_F(Contacts, AHitBuzzesAndLessMotionKeepsTheViewStill) {
  struct Case {
    bool less_motion;
    float speed;
    size_t buzzes;
  };
  const Case cases[] = {{false, 0, 0}, {false, 20, 1}, {false, 80, 1}, {true, 80, 1}};
  double longest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.less_motion ? "less motion, " : "") + std::to_string(c.speed));
    start_ride();
    t->engine().prefs().set_int("reduce_motion", c.less_motion ? 1 : 0);
    ride_to_go();
    hit("Course/Segment1/MEP_Con_branch_1", c.speed);
    frame();
    const auto& buzzes = t->engine().app().buzzes();
    ASSERT_EQ(buzzes.size(), c.buzzes);
    if (c.buzzes) {
      EXPECT_NEAR(buzzes[0].strength, ctl().hit_flash->color.a, 0.05f) << "as strong as the flash";
      EXPECT_GE(buzzes[0].seconds, longest);
      EXPECT_LE(buzzes[0].seconds, 0.2);
      longest = buzzes[0].seconds;
    }
    EXPECT_EQ(t->engine().services().tweens->running(object("Player/cb_cam/Head").transform()),
              c.speed > 0 && !c.less_motion ? 1 : 0);
    ctl().on_trigger_enter(collider("Course/Segment2/Panda"));
    EXPECT_EQ(t->engine().services().tweens->running(player().transform()), c.less_motion ? 0 : 1);
  }
}

// The flash and the fade are the view covers the renderer lays over the view, the fade's on top.
TEST_F(Contacts, TheFlashAndTheFadeAreTheViewsCovers) {
  start_ride();
  std::vector<const Material*> covers;
  t->world().for_each_object([&](GameObject& o) {
    if (auto* c = o.get_component<ViewCover>(); c && c->is_active_and_enabled()) covers.push_back(c->material.get());
  });
  EXPECT_EQ(covers, (std::vector<const Material*>{ctl().hit_flash.get(), ctl().mat.get()}));
  EXPECT_EQ(ctl().hit_flash->color.a, 0);
  EXPECT_GT(ctl().mat->color.a, 0.9f);  // opaque as the run starts
}

// An object that fits several rules: of a tag's rules the first that matches counts (a hurdle's
// kind), the flag's rule applies besides a tag's, and a flag is never the end volume.
TEST_F(Contacts, AnObjectFittingSeveralRules) {
  struct Case {
    const char *tag, *name;
    int draws;  // health-loss draws made
    const char* sound;
    bool fails;
  };
  const Case cases[] = {
      {"hurdle", "pine_Mesh_MEP_Con", 1, "sounds/ride/tehni.ogg", false},
      {"hurdle", "Rock_Mesh_pine", 1, "sounds/ride/pine.ogg", false},
      {"finish", "Box004", 0, "sounds/ride/flag_ki_awaz.ogg", false},
      {"panda", "Box004", 0, "sounds/ride/flag_ki_awaz.ogg", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.name);
    start_ride();
    ride_to_go();
    GameObject& o = t->world().create_object(c.name);
    o.set_tag(c.tag);
    auto& box = o.add_component<BoxCollider>();
    box.set_trigger(true);
    t->engine().services().random->seed(5);
    ctl().speed = 80;
    ctl().on_trigger_enter(box);
    RandomService r(5);
    for (int i = 0; i < c.draws; ++i) r.range(0.0f, 1.0f);
    EXPECT_EQ(t->engine().services().random->range(0.0f, 1.0f), r.range(0.0f, 1.0f));
    EXPECT_EQ(count_sound(c.sound), 1);
    EXPECT_EQ(ctl().isgo, c.fails);
  }
}

TEST_F(Contacts, LatchIgnoresASecondHurdleWithoutRestartingItsTimer) {
  start_ride();
  hit("Course/Segment1/MEP_Con_branch_1");
  float after_first = ctl().taqat;
  frame(30);
  hit("Course/Segment1/Rock_Mesh_1");
  EXPECT_EQ(ctl().taqat, after_first);
  EXPECT_EQ(count_log("watta"), 0);
  frame(29);
  EXPECT_TRUE(ctl().satt_lag_gai);
  frame(1);  // 1 s after the first hit
  EXPECT_FALSE(ctl().satt_lag_gai);
  // The latch stays while time stands still.
  hit("Course/Segment1/Rock_Mesh_1");
  clock().set_time_scale(0);
  frame(120);
  EXPECT_TRUE(ctl().satt_lag_gai);
}

TEST_F(Contacts, UnnamedHurdleSetsTheLatchOnly) {
  start_ride();
  GameObject& log = t->world().create_object("Log");
  log.set_tag("hurdle");
  auto& box = log.add_component<BoxCollider>();
  box.set_trigger(true);
  ctl().speed = 80;
  ctl().on_trigger_enter(box);
  EXPECT_EQ(ctl().taqat, 100);
  EXPECT_TRUE(ctl().satt_lag_gai);
  EXPECT_EQ(sounds().one_shots().size(), 1u);  // the countdown only
  frame(60);
  EXPECT_FALSE(ctl().satt_lag_gai);
}

TEST_F(Contacts, DeathAtExactlyZeroNotAtAHundredth) {
  for (float spare : {0.0f, 0.01f}) {
    SCOPED_TRACE(spare);
    start_ride();
    // The draw the branch will make, from a generator in the same state.
    t->engine().services().random->seed(77);
    RandomService r(77);
    float loss = r.range(0.9f, 1.0f) * 80.0f / 5;
    ctl().taqat = loss + spare;
    hit("Course/Segment1/MEP_Con_branch_1");
    EXPECT_EQ(ctl().isgo, spare == 0.0f);
    EXPECT_EQ(count_sound("sounds/ride/marne_ki_awaz.ogg"), spare == 0.0f ? 1 : 0);
    EXPECT_EQ(count_sound("sounds/ride/tehni.ogg"), spare == 0.0f ? 0 : 1);
  }
}

TEST_F(Contacts, AfterTheRunHurdlesOnlyCostAndCreatureAndFinishStillFail) {
  for (const char* killer : {"Course/Segment2/Panda", "Course/Segment1/Finish1"}) {
    SCOPED_TRACE(killer);
    start_ride();
    ride_to_go();
    place_rider(3100);
    frame(2);
    ASSERT_TRUE(ctl().isgo);
    ASSERT_TRUE(ctl().ywyl);
    ctl().taqat = 1;
    hit("Course/Segment1/MEP_Con_branch_1");
    EXPECT_LT(ctl().taqat, 0);
    EXPECT_EQ(count_sound("sounds/ride/tehni.ogg"), 1);
    EXPECT_TRUE(ctl().ywyl);  // no second end
    hit(killer);
    EXPECT_FALSE(ctl().ywyl);
    EXPECT_EQ(clock().time_scale(), 0);
    EXPECT_EQ(rb().velocity(), Vec3{});
  }
}

TEST_F(Contacts, CreatureKillsShakesAndPlaysTheDeathSound) {
  start_ride();
  ride_to_go();
  hit("Course/Segment2/Panda");
  EXPECT_EQ(ctl().taqat, 0);
  EXPECT_EQ(t->engine().services().tweens->running(player().transform()), 1);
  EXPECT_EQ(count_sound("sounds/ride/marne_ki_awaz.ogg"), 1);
  EXPECT_TRUE(ctl().isgo);
  EXPECT_FALSE(ctl().ywyl);
}

TEST_F(Contacts, FlagsCountAndTheWinSoundPlaysOnce) {
  start_ride(ride(9));  // red mission
  ASSERT_EQ(ctl().mode, MissionKind::RedFlags);
  int target = ctl().target_red;
  for (int i = 0; i < target - 1; ++i) hit("Course/Segment1/Flags1/Flag0/Box004");
  EXPECT_FALSE(ctl().awaz_de_di);
  hit("Course/Segment1/Flags1/Flag1/Box004");
  EXPECT_EQ(ctl().red_count, target);
  EXPECT_TRUE(ctl().awaz_de_di);
  hit("Course/Segment2/Flags2/Flag0/Box004");
  EXPECT_EQ(count_sound("sounds/ride/flag_ki_awaz.ogg"), target + 1);
  frame(59);
  EXPECT_EQ(count_sound("sounds/ride/jeet_ki_awaz.ogg"), 0);
  frame(2);
  EXPECT_EQ(count_sound("sounds/ride/jeet_ki_awaz.ogg"), 1);
  frame(120);
  EXPECT_EQ(count_sound("sounds/ride/jeet_ki_awaz.ogg"), 1);
}

TEST_F(Contacts, FlagInADistanceMissionCountsNothing) {
  start_ride();  // distance: both targets 0
  hit("Course/Segment1/Flags1/Flag0/Box004");
  EXPECT_EQ(ctl().red_count + ctl().blue_count, 0);
  EXPECT_TRUE(ctl().awaz_de_di);
}

TEST_F(Contacts, SegmentsLeapfrog) {
  start_ride();
  GameObject& one = object("Course/Segment1");
  GameObject& two = object("Course/Segment2");
  hit("Course/Segment2/Marker2");
  EXPECT_EQ(count_log("twooo"), 1);
  EXPECT_EQ(one.transform().local_position(), (Vec3{0, -1268, 5626}));
  hit("Course/Segment1/Marker1");
  hit("Course/Segment1/Marker1");  // absolute: a repeat changes nothing
  EXPECT_EQ(count_log("oneee"), 2);
  EXPECT_EQ(two.transform().local_position(), (Vec3{0, -1902, 8439}));
}

TEST_F(Contacts, RidingThroughTheCourseMeetsItsVolumes) {
  start_ride();
  ride_to_go();
  // A line through one dry branch before the marker at 1406, with nothing else on it in the last
  // 100 units before the branch (the latch) and no other branch on it, clear of the bear.
  constexpr float kRider = 0.5f, kUntil = 1550;
  GameObject& seg = object("Course/Segment1");
  float bear_x = object("Course/Segment1/Bear").transform().position().x;
  struct Spot {
    float x, z, half;
    bool branch;
  };
  std::vector<Spot> spots;
  for (int i = 0; i < seg.transform().child_count(); ++i) {
    GameObject& h = seg.transform().child(i).game_object();
    if (!h.compare_tag("hurdle")) continue;
    Vec3 p = h.transform().position();
    if (p.x < 820 || p.x > 1120 || p.z > kUntil) continue;
    spots.push_back({p.x, p.z, h.get_component<BoxCollider>()->size.get().x / 2, h.name().starts_with("MEP_Con")});
  }
  std::optional<float> line;
  for (const Spot& b : spots) {
    if (!b.branch || line || std::fabs(b.x - bear_x) < 40) continue;
    bool alone = true;
    for (const Spot& o : spots) {
      if (&o == &b || std::fabs(o.x - b.x) >= o.half + kRider + 1) continue;
      alone &= !o.branch && !(o.z > b.z - 100 && o.z < b.z + 5);
    }
    if (alone) line = b.x;
  }
  ASSERT_TRUE(line);
  player().transform().set_position({*line, player().transform().position().y, player().transform().position().z});
  while (clock().time() < 25) frame();  // past the branch and the marker at 1406
  EXPECT_EQ(count_log("sukhi tehni"), 1);
  EXPECT_EQ(count_log("oneee"), 1);
  EXPECT_LT(ctl().taqat, 100);
}

}  // namespace
}  // namespace sw::test
