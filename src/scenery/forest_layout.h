// The forest on the course's banks: stretches of trees laid end to end along each segment and
// side, each stretch one of a few variants drawn from a seed, as the asset tools draw them
// (tools/make_meshes.py forest(), tools/forest_layout.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflect.h"
#include "scenery/mesh_assembly.h"
#include "scenery/scenery_parts.h"

namespace sw {

struct ForestTable {
  static constexpr const char* type_name = "ForestTable";
  static void describe(TypeBuilder<ForestTable>& t) {
    t.field("seed", &ForestTable::seed)
        .field("variants", &ForestTable::variants)
        .field("stretches", &ForestTable::stretches)
        .field("trees", &ForestTable::trees)
        .field("near", &ForestTable::near)
        .field("scale", &ForestTable::scale)
        .field("needles", &ForestTable::needles)
        .field("bushes", &ForestTable::bushes)
        .field("stumps", &ForestTable::stumps)
        .field("poles", &ForestTable::poles)
        .field("banks", &ForestTable::banks);
  }
  int32_t seed = 5;
  int32_t variants = 4;                 // of each side's stretch
  int32_t stretches = 47;               // laid end to end along a segment, on each side
  int32_t trees = 46;                   // in a stretch
  double near = 16;                     // the nearest trees stand this far beyond the lane's edge
  std::vector<double> scale{0.8, 1.6};  // a tree's size, smallest and largest, before distance adds
  std::vector<std::string> needles;     // the needle colours a tree is drawn from; repeats weigh more
  int32_t bushes = 5, stumps = 2;
  int32_t poles = 2;  // piste poles on the lane's edge
  Banks banks;
};

enum class Side : int { Left = -1, Right = 1 };

struct PlantedTree {
  Point at;  // its foot, from the stretch's start
  double scale = 1;
  double yaw = 0;      // degrees
  size_t needles = 0;  // into the table's needles
};

struct Bush {
  Point centre;
  double radius = 1;
};

struct Stretch {
  std::vector<PlantedTree> trees;
  std::vector<Bush> bushes;
  std::vector<Point> stumps, poles;  // where each stands on the ground
};

// False, with the reason, for a table that cannot be laid out.
bool table_ready(const ForestTable& table, std::string& error);
// "left" or "right"; false, with the reason, for anything else.
bool side_named(const std::string& name, Side& side, std::string& error);
// The stretch's things; only its trees for `trees_only` (the same trees: they are drawn first).
Stretch plant_stretch(const ForestTable& table, Side side, int variant, bool trees_only);
// Which variant stands k-th from the start of segment 1 or 2 on that side (tools/forest_layout.py).
int stretch_variant(const ForestTable& table, int segment, Side side, int k);
// A stretch's length along the segment.
double stretch_length(const ForestTable& table);

}  // namespace sw
