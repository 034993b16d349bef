// Runs build/slopewood, or another program, with arguments (no shell) and collects its exit code
// and output.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sw::test {

struct RunResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

// `env` adds or replaces environment variables of the run (e.g. SLOPEWOOD_ASSETS).
RunResult run_slopewood(const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {});
// `program` is looked for on PATH when it has no slash.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace sw::test
