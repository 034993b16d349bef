// The shared random generator: xoshiro128** seeded by splitmix64, identical on every platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/random.h"

namespace sw {

// The draws come from next(), so results depend on the seed or restored state and on the order of
// calls; the int range() may use more than one draw.
class RandomService : public Random {
 public:
  // The parameter hides the method's name, so the call has to be qualified.
  explicit RandomService(uint64_t seed) { RandomService::seed(seed); }
  void seed(uint64_t seed) override {
    for (auto& s : state_) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      s = static_cast<uint32_t>(z ^ (z >> 31));
    }
  }
  int range(int min, int max_exclusive) override {
    if (max_exclusive <= min) return min;
    uint32_t span = static_cast<uint32_t>(max_exclusive - min);
    // Rejection keeps the draw unbiased.
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // For a span of 10 the limit is 4294967290, a multiple of 10; the six values from there up are
    // drawn again.
    uint32_t r;
    do r = next();
    while (r >= limit);
    return min + static_cast<int>(r % span);
  }
  float range(float min, float max) override { return min + (max - min) * value(); }
  // 24 bits convert to float exactly, and dividing by the largest such number means 1 itself can
  // be drawn, as well as 0.
  float value() override { return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1); }
  State state() const override { return {state_[0], state_[1], state_[2], state_[3]}; }
  // An all-zero state would draw nothing but zeros: it seeds afresh from 0 instead.
  void set_state(const State& s) override {
    if (s == State{}) return seed(0);
    for (std::size_t i = 0; i < s.size(); ++i) state_[i] = s[i];
  }

 private:
  static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  uint32_t next() {
    uint32_t result = rotl(state_[1] * 5, 7) * 9;
    // Taken before the XORs below change state_[1]; their order matters, as later ones use words
    // already updated.
    uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 11);
    return result;
  }
  uint32_t state_[4] = {};
};

}  // namespace sw
