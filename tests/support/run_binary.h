// Runs build/slopewood with arguments (no shell) and collects its exit code and output.
#pragma once

#include <string>
#include <vector>

namespace sw::test {

struct RunResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

RunResult run_slopewood(const std::vector<std::string>& args);

}  // namespace sw::test
