// What the end-to-end tests share: reading the game's JSON dumps, and the one steered ride on
// seed 1 that several of them record.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace sw::test {

inline nlohmann::json read_json(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

// On seed 1, left into two dry branches and a flag, then right into the bear, which ends the
// ride at about 27 s.
constexpr const char* kSeedOneBearRide = "7.0 tilt -0.5\n9.1 tilt 0\n21.0 tilt 0.5\n23.8 tilt 0\n";

}  // namespace sw::test
