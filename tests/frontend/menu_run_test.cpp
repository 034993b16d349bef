/*
 * Plays the way from the menu into the VR ride with the real binary, then reads what the run left
 * in its data folder. Two dumps close together bracket the scene change, while the log,
 * preferences and analytics show what the clicks caused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// A file that cannot be opened gives an empty string, which the JSON parser then rejects by
// throwing, so a lacking dump fails the test.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

// The log's messages, without frame, time and level.
std::vector<std::string> messages(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // Each pass steps past one space: for "12 0.50 info Ads" `at` goes 3, 8, 13. In a line with no
    // space `npos + 1` wraps to 0, and the line is kept whole.
    size_t at = 0;
    for (int field = 0; field < 3 && at != std::string::npos; ++field) at = line.find(' ', at) + 1;
    out.push_back(at ? line.substr(at) : line);
  }
  return out;
}

// Four seconds of the game's time after the click; the interstitial it shows on the way stays up
// for a second (--ads dismiss), in which the game stands still.
TEST(MenuRun, PlayThenVrReachesTheRideFourSecondsAfterTheClick) {
  test::TempDir dir;
  dir.write("play.txt", "0.5 click PlayBtn\n1.0 click VrModeBtn\n");
  // The click at 1.0 s, four seconds of game time and one second of standing still make 6.0 s, so
  // the menu must still be there at 5.9.
  auto before = dir.path() / "before.json", after = dir.path() / "after.json";
  auto r = test::run_slopewood({"--headless", "--seconds", "6.2", "--data-dir", dir.path().string(), "--script",
                                (dir.path() / "play.txt").string(), "--log", (dir.path() / "run.log").string(), "--ads",
                                "dismiss=1", "--dump", "5.9:" + before.string(), "--dump", "6.0:" + after.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(nlohmann::json::parse(read(before))["scene"], "menu");
  EXPECT_EQ(nlohmann::json::parse(read(after))["scene"], "ride");
  std::vector<std::string> cues;
  for (const auto& m : messages(read(dir.path() / "run.log")))
    if (m.starts_with("Ads type")) cues.push_back(m);
  EXPECT_EQ(cues, (std::vector<std::string>{"Ads type....  2", "Ads type....  0"}));
  EXPECT_EQ(nlohmann::json::parse(read(dir.path() / "prefs.json"))["mudu"], 1);
  std::vector<std::string> events;
  std::istringstream analytics(read(dir.path() / "analytics.jsonl"));
  for (std::string line; std::getline(analytics, line);) events.push_back(nlohmann::json::parse(line)["name"]);
  // Compares the whole list, so an additional event fails as surely as a lacking one.
  EXPECT_EQ(events, std::vector<std::string>{"VrMode"});
}

}  // namespace
}  // namespace sw
