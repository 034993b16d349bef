// Draws for the ride's rules taken from a list, each request written down, so a table of cases
// says which draws a step makes and what it does with them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ride/rules/draws.h"

namespace sw::test {

class FixedDraws final : public Draws {
 public:
  // Each value is a whole number for below(), a share of the range for between().
  explicit FixedDraws(std::vector<float> values = {}) : values_(std::move(values)) {}
  int32_t below(int32_t n) override {
    asked += "below " + std::to_string(n) + ";";
    return static_cast<int32_t>(next());
  }
  float between(float min, float max) override {
    asked += "between " + std::to_string(min) + " " + std::to_string(max) + ";";
    return min + next() * (max - min);
  }
  std::string asked;  // the requests, in order

 private:
  float next() {
    if (used_ < values_.size()) return values_[used_++];
    ADD_FAILURE() << "a draw beyond the fixed ones, after " << asked;
    return 0;
  }
  std::vector<float> values_;
  size_t used_ = 0;
};

}  // namespace sw::test
