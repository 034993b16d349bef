// The one shared random generator, seedable from the command line.
#pragma once

#include <array>
#include <cstdint>

namespace sw {

class Random {
 public:
  virtual ~Random() = default;
  virtual void seed(uint64_t seed) = 0;
  // Uniform integer in [min, max_exclusive).
  virtual int range(int min, int max_exclusive) = 0;
  // Uniform float in [min, max].
  virtual float range(float min, float max) = 0;
  // Uniform float in [0, 1].
  virtual float value() = 0;

  // Everything the generator will draw from now on: set back, it draws the same again.
  using State = std::array<uint32_t, 4>;
  virtual State state() const = 0;
  virtual void set_state(const State& s) = 0;
};

}  // namespace sw
