/*
 * Checks how a mission is chosen from a level and random draws, and when its target counts as
 * reached. Both tests work on a bare RunState: choose_mission writes the mode and targets into it,
 * and target_reached reads them together with the flag counts and the distance.
 */
#include "ride/rules/mission.h"

#include <gtest/gtest.h>

#include "fixed_draws.h"

namespace sw::test {
namespace {

// The first draw picks the kind: 0 distance, 1 blue, 2 red. Distance targets are 2 * level, blue
// ones 2 * level plus a draw below 2, red ones level + 2 plus a draw below 3; level 10 with draws
// 2, 2 gives 10 + 2 + 2 = 14 red flags.
TEST(Mission, ChoiceByLevelAndDraws) {
  struct Case {
    int32_t level;
    std::vector<float> draws;
    const char* asked;
    MissionKind mode;
    int32_t target, target_blue, target_red;
  };
  const Case cases[] = {
      {1, {0}, "below 3;", MissionKind::Distance, 2, 0, 0},
      {1, {1, 0}, "below 3;below 2;", MissionKind::BlueFlags, 0, 2, 0},
      {1, {1, 1}, "below 3;below 2;", MissionKind::BlueFlags, 0, 3, 0},
      {1, {2, 0}, "below 3;below 3;", MissionKind::RedFlags, 0, 0, 3},
      {1, {2, 2}, "below 3;below 3;", MissionKind::RedFlags, 0, 0, 5},
      {2, {0}, "below 3;", MissionKind::Distance, 4, 0, 0},
      {3, {1, 1}, "below 3;below 2;", MissionKind::BlueFlags, 0, 7, 0},
      {10, {0}, "below 3;", MissionKind::Distance, 20, 0, 0},
      {10, {1, 0}, "below 3;below 2;", MissionKind::BlueFlags, 0, 20, 0},
      {10, {2, 2}, "below 3;below 3;", MissionKind::RedFlags, 0, 0, 14},
      {1000000, {0}, "below 3;", MissionKind::Distance, 2000000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", " + c.asked);
    RunState s;
    FixedDraws draws(c.draws);
    choose_mission(s, c.level, draws);
    // The requests matter as much as the result: an extra draw, say for a distance mission, would
    // shift what a seeded generator gives to later steps.
    EXPECT_EQ(draws.asked, c.asked);
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.target, c.target);
    EXPECT_EQ(s.target_blue, c.target_blue);
    EXPECT_EQ(s.target_red, c.target_red);
  }
}

// Reaching the target exactly is enough, and progress of another kind does not help: 9 red flags
// leave a blue mission at 2 of 3 unfinished.
TEST(Mission, TargetReached) {
  struct Case {
    const char* name;
    MissionKind mode;
    int32_t red, blue;
    float dis;
    bool reached;
  };
  // Targets: 2 " Km", 3 blue, 4 red.
  const Case cases[] = {
      {"distance short of it", MissionKind::Distance, 0, 0, 1.999f, false},
      {"distance on it", MissionKind::Distance, 0, 0, 2, true},
      {"distance with flags of no use", MissionKind::Distance, 9, 9, 0, false},
      {"blue short", MissionKind::BlueFlags, 9, 2, 9, false},
      {"blue on it", MissionKind::BlueFlags, 0, 3, 0, true},
      {"blue past it", MissionKind::BlueFlags, 0, 4, 0, true},
      {"red short", MissionKind::RedFlags, 3, 9, 9, false},
      {"red on it", MissionKind::RedFlags, 4, 0, 0, true},
      {"a mission kind a scene made up", static_cast<MissionKind>(7), 9, 9, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState s;
    // All three targets are set in each case, so a comparison against the wrong one shows up.
    s.mode = c.mode;
    s.target = 2;
    s.target_blue = 3;
    s.target_red = 4;
    s.red_count = c.red;
    s.blue_count = c.blue;
    s.dis = c.dis;
    EXPECT_EQ(target_reached(s), c.reached);
  }
}

}  // namespace
}  // namespace sw::test
