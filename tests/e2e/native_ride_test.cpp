// The ride the browser checks watch in the page (tests/web/fixtures/native_ride.ride, recorded by
// this build) and the figures this build gives it at its end (native_ride.json): the page must
// give the same, bit for bit. SLOPEWOOD_WRITE_GOLDEN=1 records both anew, for a change that means
// to change what the ride does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/e2e_files.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

using nlohmann::json;

// Level from the first frame, then the bear ride.
const std::string kScript = std::string("0 tilt 0\n") + kSeedOneBearRide;
constexpr const char* kEndsBy = "34";  // seconds: the game-over screen holds the figures still

// The figures at the game-over screen and the ride's log lines, each by its frame since the first.
json figures(const json& dump, const std::string& log) {
  json f = json::object();
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "Player") continue;
    f["position"] = o["position"];
    for (const auto& c : o["components"])
      if (c["type"] == "controller")
        for (const char* k : {"dis", "taqat", "speed", "red_count", "blue_count", "fixed_steps", "isgo", "ywyl"})
          f[k] = c["fields"][k];
  }
  f["lines"] = json::array();
  std::istringstream lines(log);
  long first = -1;
  for (std::string line; std::getline(lines, line);) {
    for (const char* word : {"sukhi tehni", "watta", "oneee", "twooo"}) {
      if (!line.ends_with(std::string(" info ") + word)) continue;
      const long frame = std::stol(line.substr(0, line.find(' ')));
      if (first < 0) first = frame;
      f["lines"].push_back({word, frame - first});
    }
  }
  return f;
}

TEST(NativeRide, TheBrowsersFixtureHasTheFiguresThisBuildGivesIt) {
  const auto fixtures = source_dir() / "tests" / "web" / "fixtures";
  TempDir dir;
  const auto d = dir.path();
  if (std::getenv("SLOPEWOOD_WRITE_GOLDEN")) {
    dir.write("ride.txt", kScript);
    // At 30 frames a second the page has half as many frames to play: quick on a busy machine.
    auto made = run_slopewood({"--headless", "--scene", "1", "--seed", "1", "--fps", "30", "--seconds", "31",
                               "--script", (d / "ride.txt").string(), "--data-dir", (d / "made").string(), "--record",
                               (fixtures / "native_ride.ride").string()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  }
  auto r = run_slopewood({"--headless", "--replay", (fixtures / "native_ride.ride").string(), "--seconds", kEndsBy,
                          "--data-dir", (d / "watch").string(), "--log", (d / "watch.log").string(), "--dump",
                          std::string(kEndsBy) + ":" + (d / "end.json").string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const json got = figures(read_json(d / "end.json"), dir.read("watch.log"));
  EXPECT_TRUE(got["isgo"].get<bool>()) << "the ride has ended by then";
  EXPECT_GE(got["lines"].size(), 3u);
  if (std::getenv("SLOPEWOOD_WRITE_GOLDEN")) {
    std::ofstream(fixtures / "native_ride.json") << got.dump(1) << "\n";
    GTEST_SKIP() << "recorded the browser's fixture";
  }
  EXPECT_EQ(got, read_json(fixtures / "native_ride.json"));
}

}  // namespace
}  // namespace sw::test
