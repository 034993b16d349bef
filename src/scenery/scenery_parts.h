// What the scenery recipes share: the shipped models they place, the course's banks and the
// numbers of a recipe that must stay within bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/reflect.h"

namespace sw {

// A shipped mesh a recipe places many times, and the material of each of its submeshes.
struct Model {
  static constexpr const char* type_name = "Model";
  static void describe(TypeBuilder<Model>& t) { t.field("mesh", &Model::mesh).field("materials", &Model::materials); }
  std::shared_ptr<Mesh> mesh;
  std::vector<std::string> materials;  // as the scene's renderers name them
};

// The ground beyond the lane's edges: a valley side that steepens.
struct Banks {
  static constexpr const char* type_name = "Banks";
  static void describe(TypeBuilder<Banks>& t) { t.field("width", &Banks::width).field("rise", &Banks::rise); }
  double width = 470;  // how far out they reach from each edge
  double rise = 0.24;  // how fast they steepen
  // The height this far beyond the lane's edge.
  double height(double beyond) const { return beyond <= 0 ? 0.0 : rise * beyond * beyond / (beyond + 60); }
};

// The most of anything a recipe lays out, far more than the game's layouts (a few thousand
// things): a recipe file with huge numbers fails instead of keeping the load busy for minutes.
inline constexpr int32_t kMaxCount = 100000;

// And what they come to together: the trees of every stretch of a tree line, say.
inline constexpr int64_t kMaxPlacements = 2'000'000;

// False, with the reason, for a count below 0 or above kMaxCount; `what` names it.
bool count_within(int32_t count, const char* what, std::string& error);
// False, with the reason, for more than kMaxPlacements.
bool placements_within(int64_t placements, const char* what, std::string& error);
// False, with the reason, when the model has no mesh or no materials.
bool model_ready(const Model& model, const char* what, std::string& error);

}  // namespace sw
