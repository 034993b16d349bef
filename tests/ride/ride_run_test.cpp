// The binary end to end: a straight ride through a distance mission at level 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/test_engine.h"

namespace sw::test {
namespace {

// The two dumps stand on either side of the reload, so one launch shows both the first run at
// level 1 and the run that follows it.
TEST(RideRun, StraightAheadCompletesADistanceMissionAndReloadsAtLevelTwo) {
  TempDir dir;
  dir.write("straight.txt", "# hold the phone level\n0 tilt 0\n");
  auto d = dir.path();
  std::string cmd = std::string("\"") + SLOPEWOOD_BINARY + "\" --headless --scene 1 --level 1 --seed 3 --seconds 90" +
                    " --script \"" + (d / "straight.txt").string() + "\" --log \"" + (d / "run.log").string() +
                    "\" --data-dir \"" + (d / "data").string() + "\" --dump 30:\"" + (d / "at30.json").string() +
                    "\" --dump 60:\"" + (d / "at60.json").string() + "\" > /dev/null 2>&1";
  // The log, prefs and dumps read below come from this command, so a non-zero status ends the test
  // here.
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::string log = dir.read("run.log");
  // The value is 2 although the run began at level 1.
  EXPECT_NE(log.find(" info type: LevelCompleted   :: value: 2\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("LevelFailed"), std::string::npos);

  auto prefs = nlohmann::json::parse(dir.read("data/prefs.json"));
  ASSERT_TRUE(prefs.contains("best"));
  // The distance target is twice the level, so completing level 1 takes at least 2.
  EXPECT_GE(prefs["best"].get<double>(), 2.0);

  // Without a Player or its controller this gives null JSON, which makes the mode comparison fail
  // instead of passing by accident.
  auto controller_of = [](const nlohmann::json& dump) {
    for (const auto& o : dump["objects"])
      if (o["path"] == "Player")
        for (const auto& c : o["components"])
          if (c["type"] == "controller") return c["fields"];
    return nlohmann::json();
  };
  auto at30 = nlohmann::json::parse(dir.read("at30.json"));
  EXPECT_EQ(controller_of(at30)["mode"], 0);  // the seed draws a distance mission
  EXPECT_EQ(at30["statics"]["controller.level"], 1);
  auto at60 = nlohmann::json::parse(dir.read("at60.json"));
  EXPECT_EQ(at60["scene"], "ride");
  EXPECT_EQ(at60["statics"]["controller.level"], 2);
  auto next = controller_of(at60);
  EXPECT_TRUE(next["shuru_kar_dia"].get<bool>());  // a new run, past its own countdown
  EXPECT_FALSE(next["isgo"].get<bool>());
  // The first run ended at 2 or more, so a value below 1 shows that the distance started afresh.
  EXPECT_LT(next["dis"].get<double>(), 1.0);
}

}  // namespace
}  // namespace sw::test
