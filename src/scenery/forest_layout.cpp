/*
 * Checks a forest table, then plants a stretch from it, with places along the slope measured from
 * the stretch's start. Table seed, variant and side fix the random sequence, and each draw
 * advances it, so reordering draws changes the layout. Call table_ready first: the other functions
 * divide by its counts and index its lists unchecked.
 */
#include "scenery/forest_layout.h"

#include <cmath>

#include "ride/course_geometry.h"
#include "scenery/course_numbers.h"
#include "scenery/tool_random.h"

namespace sw {

bool table_ready(const ForestTable& t, std::string& error) {
  for (auto [count, what] : {std::pair{t.variants, "variants"},
                             {t.stretches, "stretches"},
                             {t.trees, "trees"},
                             {t.bushes, "bushes"},
                             {t.stumps, "stumps"},
                             {t.poles, "poles"}})
    if (!count_within(count, what, error)) return false;
  if (t.variants < 1 || t.stretches < 1) {
    error = "a forest needs a variant and a stretch at least";
    return false;
  }
  if (t.scale.size() != 2 || t.needles.empty()) {
    error = "a forest needs its scale as [smallest, largest] and its needle colours";
    return false;
  }
  return true;
}

bool side_named(const std::string& name, Side& side, std::string& error) {
  if (name == "left" || name == "right") {
    side = name == "left" ? Side::Left : Side::Right;
    return true;
  }
  error = "side must be \"left\" or \"right\", not \"" + name + "\"";
  return false;
}

double stretch_length(const ForestTable& table) { return course_length() / table.stretches; }

Stretch plant_stretch(const ForestTable& t, Side side, int variant, bool trees_only) {
  const double sign = static_cast<int>(side), edge = side == Side::Left ? course::kLaneMin : course::kLaneMax;
  const double patch = stretch_length(t), slope = course_slope();
  // Seed 5, variant 2 gives 514 on the left and 515 on the right; steps of 7 keep neighbouring
  // variants clear of the side's 1.
  ToolRandom rng(static_cast<uint64_t>(t.seed) * 100 + static_cast<uint64_t>(variant) * 7 + (side == Side::Right));
  Stretch s;
  for (int i = 0; i < t.trees; ++i) {
    PlantedTree tree;
    // The power crowds trees towards the lane: a draw of 0.25 becomes 0.125 of the span, which
    // ends 30 short of the banks' width.
    double d = t.near + (t.banks.width - 30 - t.near) * std::pow(rng.random(), 1.5);
    double dz = rng.random() * patch;
    tree.needles = rng.below(static_cast<uint32_t>(t.needles.size()));
    // Trees further out grow taller, so the far bank still shows over the near one.
    tree.scale = rng.uniform(t.scale[0], t.scale[1]) * (1 + d / 600);
    tree.at = {edge + sign * d, -slope * dz + t.banks.height(d) - 0.3, dz};
    tree.yaw = rng.uniform(0, 360);
    s.trees.push_back(tree);
  }
  if (trees_only) return s;
  for (int i = 0; i < t.bushes; ++i) {
    // Declarators are evaluated left to right, so the draws come in the order d, dz, r.
    double d = rng.uniform(5, 35), dz = rng.random() * patch, r = rng.uniform(0.8, 1.8);
    s.bushes.push_back({{edge + sign * d, -slope * dz + t.banks.height(d) + r * 0.3, dz}, r});
  }
  for (int i = 0; i < t.stumps; ++i) {
    double d = rng.uniform(8, 60), dz = rng.random() * patch;
    s.stumps.push_back({edge + sign * d, -slope * dz + t.banks.height(d), dz});
  }
  for (int k = 0; k < t.poles; ++k) {
    // Evenly spaced without a draw: two poles stand at 0 and half the patch, leaving the far end
    // to the next stretch's first pole.
    double dz = patch * k / t.poles;
    s.poles.push_back({edge + sign * 2.5, -slope * dz, dz});
  }
  return s;
}

int stretch_variant(const ForestTable& t, int segment, Side side, int k) {
  // With 4 variants, segment 1, right side, k = 3: 21 + 3 + 2 + 4 = 30, so variant 2. The 64-bit n
  // keeps n * n from overflowing.
  const int64_t n = k, mixed = n * 7 + int64_t{segment} * 3 + (side == Side::Right) * 2 + (n * n) % 5;
  // Never below 0, as Python's % gives it.
  return static_cast<int>((mixed % t.variants + t.variants) % t.variants);
}

}  // namespace sw
