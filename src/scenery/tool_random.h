// The asset tools' random numbers: Python's random.Random (a Mersenne Twister seeded from an
// integer), drawn as it draws them, so that what a recipe lays out at load is what the tools
// laid out from the same seed.
#pragma once

#include <array>
#include <cstdint>

namespace sw {

class ToolRandom {
 public:
  explicit ToolRandom(uint64_t seed);
  double random();                     // [0, 1), as random()
  double uniform(double a, double b);  // as uniform(a, b)
  uint32_t below(uint32_t n);          // [0, n), as randrange(n) and choice() draw it; n > 0
  uint32_t bits(int k);                // k of 1..32 random bits, as getrandbits(k)

 private:
  uint32_t next();
  std::array<uint32_t, 624> state_{};  // the twister's words
  int index_ = 624;                    // the next word to hand out; 624: time to twist
};

}  // namespace sw
