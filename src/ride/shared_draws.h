// The ride rules' draws from the engine's shared generator, so a run's --seed gives it back.
#pragma once

#include "platform/random.h"
#include "ride/rules/draws.h"

namespace sw {

class SharedDraws final : public Draws {
 public:
  explicit SharedDraws(Random& random) : random_(random) {}
  int32_t below(int32_t n) override { return random_.range(0, n); }
  float between(float min, float max) override { return random_.range(min, max); }

 private:
  Random& random_;
};

}  // namespace sw
