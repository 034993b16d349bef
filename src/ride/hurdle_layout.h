// Where the hurdles and flags of one course segment go: a seeded, fair layout. A free route runs
// through the whole segment within the rider's reach, so no row of hurdles ever closes the lane;
// most hurdles sit near that route, so staying on it takes steering. Positions are the segment's
// own (x across the slope, z along it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "ride/course_geometry.h"

namespace sw {

// A stretch of the course the route keeps away from (an animal's walk, the creature).
struct KeepOut {
  float x = 0;
  float z_min = 0, z_max = 0;
  float half_width = 0;  // the route passes at least this far from x
};

struct LayoutRules {
  float lane_min = course::kLaneMin, lane_max = course::kLaneMax;  // the rider's sideways bounds
  float length = course::kSegmentLength;                           // the segment's length along z
  float seam_x = course::kLaneCentre;                              // the route crosses both ends here, so segments join
  float z_begin = 0;                                               // no row before this (the start line)
  float row_step_min = 38, row_step_max = 80;
  float route_clear = 9;     // free width on each side of the route, besides the hurdles' own
  float route_drift = 0.3f;  // the route's sideways change per unit forward, at most
  float near_route = 45;     // most hurdles stand within this of the route's free band
  float near_share = 0.65f;  // share of hurdles placed near the route
  int per_row_max = 5;
  int flag_count = 3;
  float flag_clear = 14;  // no hurdle this close in z to a flag, near the route
  std::vector<KeepOut> keep_out;
};

struct LaidHurdle {
  float x = 0, z = 0;
  bool in_lane = false;  // false: parked beside the lane, out of the rider's reach
};

struct HurdleLayout {
  std::vector<LaidHurdle> hurdles;  // one per half width given, in the same order
  std::vector<Vec2> flags;          // (x, z)
  std::vector<Vec2> route;          // waypoints (x, z), z rising from 0 to the length
  // The route's x at a z of the segment.
  float route_x(float z) const;
};

// The same rules, half widths and seed give the same layout on every platform.
HurdleLayout lay_out_hurdles(const LayoutRules& rules, const std::vector<float>& half_widths, uint64_t seed);

}  // namespace sw
