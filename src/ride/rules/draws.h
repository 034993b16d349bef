// The random draws the rules make, handed in by the caller: the game's shared generator, or a
// test's fixed numbers. The rules say which draws a step makes and in what order.
#pragma once

#include <cstdint>

namespace sw {

class Draws {
 public:
  virtual ~Draws() = default;
  virtual int32_t below(int32_t n) = 0;             // uniform in [0, n)
  virtual float between(float min, float max) = 0;  // uniform in [min, max]
};

}  // namespace sw
