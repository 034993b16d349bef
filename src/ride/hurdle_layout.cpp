/*
 * Builds a segment's layout from one seeded generator: first the route, then flags on it, then
 * hurdles in rows around it. The route comes first because both later stages ask route_x() where
 * it runs, and hurdles also keep clear of the flags already set. Hurdles are taken in shuffled
 * order but written back under their own index. The order of draws is part of the result, so
 * adding or moving one changes what is drawn after it for the same seed.
 */
#include "ride/hurdle_layout.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

constexpr float kRiderRadius = 0.5f;
constexpr float kRouteEdge = 25;     // the route stays this far inside the lane
constexpr float kAnchorMargin = 30;  // the route runs straight this far before and after a keep-out
constexpr float kRowJitter = 6;      // hurdles of a row stand this far off its line
constexpr int kTries = 12;

// splitmix64: small, fast and the same everywhere, unlike the standard distributions.
class Draws {
 public:
  explicit Draws(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  float unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

std::vector<Vec2> make_route(const LayoutRules& r, Draws& d) {
  float lo = r.lane_min + kRouteEdge, hi = r.lane_max - kRouteEdge;
  // Fixed points first: both ends at the seam, and straight runs past every keep-out.
  std::vector<Vec2> anchors{{r.seam_x, 0}};
  std::vector<KeepOut> zones = r.keep_out;
  // Anchors must rise in z, whatever order the zones come in.
  std::sort(zones.begin(), zones.end(), [](const KeepOut& a, const KeepOut& b) { return a.z_min < b.z_min; });
  for (const KeepOut& k : zones) {
    float z0 = std::max(k.z_min - kAnchorMargin, anchors.back().y + 10);
    float z1 = std::min(k.z_max + kAnchorMargin, r.length - 10);
    // Nothing is left of a zone that the previous one already covers or that lies past the
    // segment's end.
    if (z1 <= z0) continue;
    // With the default clearance of 9, a zone of half width 24 at x 970 offers 932 and 1008.
    float away = k.half_width + r.route_clear + 5;
    float options[2] = {k.x - away, k.x + away};
    const Vec2& prev = anchors.back();
    float reach = r.route_drift * (z0 - prev.y);
    int pick = d.below(2);
    // Tries a random side, then the other. If neither is in the lane and within reach, pick has
    // flipped back to the first, which is then clamped to the lane.
    for (int tries = 0; tries < 2; ++tries, pick = 1 - pick) {
      float x = options[pick];
      if (x >= lo && x <= hi && std::fabs(x - prev.x) <= reach) break;
    }
    float x = clamp(options[pick], lo, hi);
    anchors.push_back({x, z0});
    anchors.push_back({x, z1});
  }
  anchors.push_back({r.seam_x, r.length});

  // Between fixed points, random turns the rider can follow.
  std::vector<Vec2> route{anchors.front()};
  for (size_t i = 1; i < anchors.size(); ++i) {
    const Vec2 goal = anchors[i];
    // Anchors come in pairs around each keep-out (odd index to even index): straight there.
    bool around_keep_out = i % 2 == 0;
    if (!around_keep_out) {
      for (;;) {
        const Vec2 prev = route.back();
        float z = prev.y + d.range(150, 350);
        if (z > goal.y - 120) break;
        // The x values reachable from the last point that still let the route reach the goal. With
        // the default rules, from (970, 0) to a goal at (970, 2813), a point at z 200 may lie
        // between 910 and 1030.
        float a = std::max({lo, prev.x - r.route_drift * (z - prev.y), goal.x - r.route_drift * (goal.y - z)});
        float b = std::min({hi, prev.x + r.route_drift * (z - prev.y), goal.x + r.route_drift * (goal.y - z)});
        float x = a <= b ? d.range(a, b) : (prev.x + goal.x) / 2;
        route.push_back({x, z});
      }
    }
    route.push_back(goal);
  }
  return route;
}

bool in_keep_out(const LayoutRules& r, float x, float z, float half_width) {
  for (const KeepOut& k : r.keep_out)
    if (z > k.z_min - 5 && z < k.z_max + 5 && std::fabs(x - k.x) < half_width + 6) return true;
  return false;
}

}  // namespace

float HurdleLayout::route_x(float z) const {
  if (route.empty()) return 0;
  if (z <= route.front().y) return route.front().x;
  for (size_t i = 1; i < route.size(); ++i) {
    if (z <= route[i].y) {
      const Vec2 a = route[i - 1], b = route[i];
      float t = b.y > a.y ? (z - a.y) / (b.y - a.y) : 1;
      return a.x + (b.x - a.x) * t;
    }
  }
  return route.back().x;
}

HurdleLayout lay_out_hurdles(const LayoutRules& r, const std::vector<float>& half_widths, uint64_t seed) {
  Draws d(seed);
  HurdleLayout out;
  out.route = make_route(r, d);
  out.hurdles.resize(half_widths.size());

  // Flags on the route, spread along the segment, clear of the keep-outs.
  float flag_from = std::max(r.z_begin, 0.0f) + 60;
  // Each flag gets its own slice: with z_begin 0, length 2813 and three flags, slices are about
  // 898 long and start at 60. The floor of 1 avoids a division by zero when there are no flags.
  float span = (r.length - 60 - flag_from) / static_cast<float>(std::max(r.flag_count, 1));
  for (int i = 0; i < r.flag_count; ++i) {
    float z = flag_from + span * (static_cast<float>(i) + 0.5f + d.range(-0.15f, 0.15f));
    for (const KeepOut& k : r.keep_out)
      if (z > k.z_min - 20 && z < k.z_max + 20) z = k.z_max + 40;
    z = std::min(z, r.length - 40);
    out.flags.push_back({out.route_x(z), z});
  }

  std::vector<size_t> order(half_widths.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (size_t i = order.size(); i > 1; --i)
    std::swap(order[i - 1], order[static_cast<size_t>(d.below(static_cast<int>(i)))]);

  struct Placed {
    float x, z, half;
  };
  size_t next = 0;
  for (float row = r.z_begin + d.range(r.row_step_min, r.row_step_max); row < r.length - 30 && next < order.size();
       row += d.range(r.row_step_min, r.row_step_max)) {
    // One to five hurdles, two or three most often.
    static constexpr int kWeights[] = {15, 30, 30, 15, 10};
    // A roll of 50 passes the running sums 15 and 45 and stops at 75, giving three hurdles.
    int roll = d.below(100), count = 1;
    for (int w = 0, acc = 0; w < 5; ++w) {
      acc += kWeights[w];
      if (roll < acc) {
        count = w + 1;
        break;
      }
    }
    count = std::min(count, r.per_row_max);
    std::vector<Placed> in_row;
    for (int n = 0; n < count && next < order.size(); ++n) {
      size_t item = order[next];
      float half = half_widths[item];
      // Decided once per hurdle, outside the tries, so that rejected positions do not shift the
      // share.
      bool near = d.unit() < r.near_share;
      bool placed = false;
      for (int t = 0; t < kTries && !placed; ++t) {
        float z = row + d.range(-kRowJitter, kRowJitter);
        float rx = out.route_x(z);
        float band = half + r.route_clear + kRiderRadius;
        float x = near ? rx + (d.below(2) ? 1.0f : -1.0f) * (band + d.range(0, r.near_route))
                       : d.range(r.lane_min + 0.4f * half, r.lane_max - 0.4f * half);
        // A hurdle may overhang the lane's edge by up to 0.6 of its half width: with half 10 and
        // the default lane, the centre may start at 824.
        if (x < r.lane_min + 0.4f * half || x > r.lane_max - 0.4f * half) continue;
        // Far draws ignore the route, so this is what keeps its free band open.
        if (std::fabs(x - rx) < band) continue;
        bool clash = false;
        for (const Placed& p : in_row) clash |= std::fabs(x - p.x) < half + p.half + 3;
        for (const Vec2& f : out.flags) clash |= std::fabs(z - f.y) < r.flag_clear && std::fabs(x - f.x) < half + 20;
        if (clash || in_keep_out(r, x, z, half)) continue;
        out.hurdles[item] = {x, z, true};
        in_row.push_back({x, z, half});
        placed = true;
      }
      if (!placed) break;  // this one tries again in the next row
      ++next;
    }
  }
  // Whatever did not fit waits beside the lane, where it is scenery.
  for (; next < order.size(); ++next) {
    size_t item = order[next];
    float half = half_widths[item];
    // Adding the half width leaves at least 12 units between the lane's edge and the hurdle's near
    // side.
    float off = d.range(12, 90) + half;
    float x = d.below(2) ? r.lane_min - off : r.lane_max + off;
    out.hurdles[item] = {x, d.range(20, r.length - 20), false};
  }
  return out;
}

}  // namespace sw
