/*
 * Picks a mission and sets the one target that belongs to it; the test then compares that target
 * with the matching flag count or the distance.
 */
#include "ride/rules/mission.h"

namespace sw {

namespace {
constexpr int32_t kMissionKinds = 3;
}  // namespace

void choose_mission(RunState& s, int32_t level, Draws& draws) {
  // The draw is cast directly, so the kinds must stay numbered from 0 without gaps and
  // kMissionKinds must equal their count.
  s.mode = static_cast<MissionKind>(draws.below(kMissionKinds));
  switch (s.mode) {
    case MissionKind::RedFlags:
      s.target_red = level + 2 + draws.below(3);
      break;
    case MissionKind::BlueFlags:
      s.target_blue = 2 * level + draws.below(2);
      break;
    case MissionKind::Distance:
      s.target = 2 * level;
      break;
  }
}

bool target_reached(const RunState& s) {
  switch (s.mode) {
    case MissionKind::RedFlags:
      return s.red_count >= s.target_red;
    case MissionKind::BlueFlags:
      return s.blue_count >= s.target_blue;
    case MissionKind::Distance:
      return s.dis >= static_cast<float>(s.target);
  }
  return false;
}

}  // namespace sw
