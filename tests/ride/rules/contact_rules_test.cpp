/*
 * Checks the contact rules in three steps: which rules an object's tag and name select, what
 * health a hurdle costs at a given speed, and what a contact does to the state of the run.
 * Expected results are short texts, so helpers turn rules and effects into words and one table row
 * shows a whole outcome. The last test joins the parts: contacts_of picks the rules, meet applies
 * each to a RunState with its random share from FixedDraws, and effect words the returned request.
 * Health, latch and counts are compared separately, since they live in the state.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixed_draws.h"
#include "ride/rules/contacts.h"

namespace sw::test {
namespace {

// The enumerator's value is the index, so the words must stand in the order of Contact; an
// enumerator added without a word here would read past the array.
const char* name_of(Contact c) {
  constexpr const char* names[] = {"hurdle", "creature", "first marker", "second marker", "flag", "finish"};
  return names[static_cast<int>(c)];
}

// The leading space lets the kind follow "hurdle" directly, and the empty last entry makes an
// Unnamed hurdle print as plain "hurdle".
const char* name_of(HurdleKind k) {
  constexpr const char* names[] = {" (dry branch)", " (pine)", " (stone)", ""};
  return names[static_cast<int>(k)];
}

std::string met(std::string_view tag, std::string_view name) {
  std::string out;
  // Rules are joined in the order contacts_of yields them, so an expected "hurdle, flag" also
  // fixes which of the two comes first.
  for (const ContactRule* rule : contacts_of(tag, name))
    out += (out.empty() ? "" : ", ") + std::string(name_of(rule->contact)) +
           (rule->contact == Contact::Hurdle ? name_of(rule->hurdle) : "");
  return out;
}

TEST(ContactRules, WhatAnObjectMeetsByTagAndName) {
  struct Case {
    const char *tag, *name, *met;
  };
  // A hurdle's kind is found from part of its name, and the order of kinds decides, not the
  // position in the name: "Rock_Mesh_pine" is a pine although the rock part comes first. A flag
  // needs its whole name, so Box0040 is none, but it is found beside whatever the tag gives.
  const Case cases[] = {
      {"hurdle", "MEP_Con_branch_1", "hurdle (dry branch)"},
      {"hurdle", "pine_tree_1", "hurdle (pine)"},
      {"hurdle", "Rock_Mesh_1", "hurdle (stone)"},
      {"hurdle", "pine_Mesh_MEP_Con", "hurdle (dry branch)"},  // the first kind in the table wins
      {"hurdle", "Rock_Mesh_pine", "hurdle (pine)"},
      {"hurdle", "Log", "hurdle"},
      {"hurdle", "Pine_tree", "hurdle"},  // exact, so of no known kind
      {"Hurdle", "MEP_Con_branch_1", ""},
      {"panda", "Claws", "creature"},
      {"one1", "Marker1", "first marker"},
      {"two2", "Marker2", "second marker"},
      {"Untagged", "Box004", "flag"},
      {"Untagged", "Box0040", ""},
      {"finish", "Finish1", "finish"},
      {"finish", "Box004", "flag"},  // a flag is never the end volume
      {"hurdle", "Box004", "hurdle, flag"},
      {"panda", "Box004", "creature, flag"},
      {"Untagged", "Terrain", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(met(c.tag, c.name), c.met) << c.tag << " " << c.name;
  EXPECT_TRUE(contacts_of("panda", "Box004").has(Contact::Flag));
  EXPECT_FALSE(contacts_of("panda", "Box004").has(Contact::Hurdle));
}

TEST(ContactRules, TheHealthAHitCostsBySpeed) {
  struct Case {
    HurdleKind kind;
    float speed, least, most;
  };
  // The cost grows in proportion to speed: a dry branch takes 14.4 to 16 at 80, half of that (7.2
  // to 8) at 40, and a standstill costs nothing.
  const Case cases[] = {
      {HurdleKind::DryBranch, 80, 14.4f, 16}, {HurdleKind::Stone, 80, 11.2f, 12.8f}, {HurdleKind::Pine, 80, 8, 9.6f},
      {HurdleKind::DryBranch, 40, 7.2f, 8},   {HurdleKind::Pine, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.kind)) + " at " + std::to_string(c.speed));
    const auto range = cost_range(c.kind);
    // The range is read through a pointer-like result below, so an absent one has to end the test
    // here.
    ASSERT_TRUE(range);
    EXPECT_NEAR(cost_of_hit(range->min, c.speed), c.least, 1e-4f);
    EXPECT_NEAR(cost_of_hit(range->max, c.speed), c.most, 1e-4f);
  }
  // A hurdle of no known kind has no range at all, which is why the "Log" case further down costs
  // nothing and makes no draw.
  EXPECT_FALSE(cost_range(HurdleKind::Unnamed));
}

// What a contact asks of the engine, in a line.
std::string effect(const ContactEffect& e) {
  // Both arrays are indexed by enumerator value; their blank first entries stand for None, which
  // is skipped before the lookup.
  constexpr const char* sounds[] = {"", "tehni", "pine", "watta", "death", "flag"};
  constexpr const char* segments[] = {"", "second ahead", "first ahead"};
  std::ostringstream out;
  // Pieces come out in this fixed order, whatever order the engine acts in, and each ends in "; ",
  // so expected texts keep their trailing space.
  if (!e.log_line.empty()) out << "log " << e.log_line << "; ";
  if (e.sound != ContactSound::None) out << "sound " << sounds[static_cast<int>(e.sound)] << "; ";
  // The stream prints six significant digits, so a float cost near 15.2 reads "15.2" and can be
  // compared as text.
  if (e.cost != 0) out << "cost " << e.cost << "; ";
  if (e.release_latch) out << "latch released later; ";
  if (e.shake_rider) out << "shake; ";
  if (e.fail) out << "fail; ";
  if (e.win_sound) out << "win sound later; ";
  if (e.segment != SegmentMove::None) out << segments[static_cast<int>(e.segment)] << "; ";
  return out.str();
}

// A dry branch at speed 80 with a draw of 0.5 costs 14.4 + 0.5 * 1.6 = 15.2, leaving 84.8 of 100.
// Health of exactly 0 fails the run and swaps the hurdle's sound for the death sound; 0.01 left
// does neither.
TEST(ContactRules, WhatEachContactDoes) {
  // A row names just what differs from the defaults; designated initializers must follow the order
  // of these fields.
  struct Case {
    const char* name;
    const char* tag = "";
    const char* object = "";
    std::vector<float> draws = {};  // shares of a hurdle's range
    // The state before: speed 80, health 100, riding, a red mission of 2 flags, unless said here.
    float health = 100;
    // While this is set, a hurdle does nothing: no cost, no sound and no draw.
    bool latched = false;
    bool over = false;
    MissionKind mode = MissionKind::RedFlags;
    int32_t red = 0;
    bool win_scheduled = false;
    // After.
    const char* effect = "";
    // Not derived from the health before, so a row that starts with other health must give this
    // too.
    float health_after = 100;
    bool latched_after = false;
    int32_t red_after = 0;
    bool win_scheduled_after = false;
  };
  const Case cases[] = {
      {.name = "a dry branch",
       .tag = "hurdle",
       .object = "MEP_Con_branch_3",
       .draws = {0.5f},
       .effect = "log sukhi tehni; sound tehni; cost 15.2; latch released later; ",
       .health_after = 84.8f,
       .latched_after = true},
      {.name = "a pine",
       .tag = "hurdle",
       .object = "pine_tree_3",
       .draws = {0},
       .effect = "sound pine; cost 8; latch released later; ",
       .health_after = 92,
       .latched_after = true},
      {.name = "a stone",
       .tag = "hurdle",
       .object = "Rock_Mesh_3",
       .draws = {1},
       .effect = "log watta; sound watta; cost 12.8; latch released later; ",
       .health_after = 87.2f,
       .latched_after = true},
      {.name = "a hurdle within a second of the last",
       .tag = "hurdle",
       .object = "MEP_Con_branch_3",
       .latched = true,
       .latched_after = true},
      {.name = "a hurdle of no known kind",
       .tag = "hurdle",
       .object = "Log",
       .effect = "latch released later; ",
       .latched_after = true},
      {.name = "a hit that leaves exactly nothing",
       .tag = "hurdle",
       .object = "MEP_Con_branch_3",
       .draws = {1},
       .health = 16,
       .effect = "log sukhi tehni; sound death; cost 16; latch released later; fail; ",
       .health_after = 0,
       .latched_after = true},
      {.name = "one that leaves a hundredth",
       .tag = "hurdle",
       .object = "MEP_Con_branch_3",
       .draws = {1},
       .health = 16.01f,
       .effect = "log sukhi tehni; sound tehni; cost 16; latch released later; ",
       .health_after = 0.01f,
       .latched_after = true},
      {.name = "a hit after the run is over only costs",
       .tag = "hurdle",
       .object = "MEP_Con_branch_3",
       .draws = {1},
       .health = 1,
       .over = true,
       .effect = "log sukhi tehni; sound tehni; cost 16; latch released later; ",
       .health_after = -15,
       .latched_after = true},
      {.name = "the creature",
       .tag = "panda",
       .object = "Claws",
       .effect = "sound death; shake; fail; ",
       .health_after = 0},
      {.name = "the creature after the run is over",
       .tag = "panda",
       .object = "Claws",
       .over = true,
       .effect = "sound death; shake; fail; ",
       .health_after = 0},
      {.name = "the end volume", .tag = "finish", .object = "Finish1", .effect = "fail; "},
      {.name = "the end volume after the run is over",
       .tag = "finish",
       .object = "Finish1",
       .over = true,
       .effect = "fail; "},
      {.name = "the first marker", .tag = "one1", .object = "Marker1", .effect = "log oneee; second ahead; "},
      {.name = "the second marker", .tag = "two2", .object = "Marker2", .effect = "log twooo; first ahead; "},
      {.name = "a flag", .tag = "Untagged", .object = "Box004", .effect = "sound flag; ", .red_after = 1},
      {.name = "the flag that reaches the target",
       .tag = "Untagged",
       .object = "Box004",
       .red = 1,
       .effect = "sound flag; win sound later; ",
       .red_after = 2,
       .win_scheduled_after = true},
      {.name = "a flag past it",
       .tag = "Untagged",
       .object = "Box004",
       .red = 2,
       .win_scheduled = true,
       .effect = "sound flag; ",
       .red_after = 3,
       .win_scheduled_after = true},
      {.name = "a flag in a distance mission counts nothing",
       .tag = "Untagged",
       .object = "Box004",
       .mode = MissionKind::Distance,
       .effect = "sound flag; win sound later; ",
       .win_scheduled_after = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState s;
    s.speed = 80;
    s.taqat = c.health;
    s.satt_lag_gai = c.latched;
    // The run is taken to riding first, so that a run marked as over has failed during the ride
    // and not before it.
    enter(s, RunPhase::Riding);
    if (c.over) enter(s, RunPhase::Failed);
    s.mode = c.mode;
    if (c.mode == MissionKind::RedFlags) s.target_red = 2;
    s.red_count = c.red;
    s.awaz_de_di = c.win_scheduled;
    FixedDraws draws(c.draws);
    std::string effects;
    // An object that matches several rules meets them one after another on the same state, and
    // their texts are run together.
    for (const ContactRule* rule : contacts_of(c.tag, c.object)) effects += effect(meet(s, *rule, draws));
    EXPECT_EQ(effects, c.effect);
    // A row with draws must use at least one, and a row without must ask for none. One request too
    // many is reported by FixedDraws itself.
    EXPECT_EQ(draws.asked.empty(), c.draws.empty()) << draws.asked;
    // Subtraction leaves float error, as in 16.01 - 16, so health is compared within a tolerance.
    EXPECT_NEAR(s.taqat, c.health_after, 1e-4f);
    EXPECT_EQ(s.satt_lag_gai, c.latched_after);
    EXPECT_EQ(s.red_count, c.red_after);
    EXPECT_EQ(s.blue_count, 0);
    EXPECT_EQ(s.awaz_de_di, c.win_scheduled_after);
  }
}

}  // namespace
}  // namespace sw::test
