// The hurdles' kinds and the health a hit costs: r x speed / 5, with r drawn from the kind's
// range, so a rider standing still loses nothing.
#pragma once

#include <cstdint>
#include <optional>

namespace sw {

enum class HurdleKind : uint8_t { DryBranch, Pine, Stone, Unnamed };

struct CostRange {
  float min, max;  // of r
};

// Nothing for a hurdle of no known kind: it costs nothing.
std::optional<CostRange> cost_range(HurdleKind kind);

float cost_of_hit(float r, float speed);

}  // namespace sw
