/*
 * Gives each known hurdle kind its range and scales the drawn number by the speed: 0.5 at speed 10
 * costs 1.0.
 */
#include "ride/rules/hit_cost.h"

namespace sw {

std::optional<CostRange> cost_range(HurdleKind kind) {
  switch (kind) {
    case HurdleKind::DryBranch:
      return CostRange{0.9f, 1.0f};
    case HurdleKind::Pine:
      return CostRange{0.5f, 0.6f};
    case HurdleKind::Stone:
      return CostRange{0.7f, 0.8f};
    case HurdleKind::Unnamed:
      break;
  }
  return std::nullopt;
}

float cost_of_hit(float r, float speed) { return r * speed / 5; }

}  // namespace sw
