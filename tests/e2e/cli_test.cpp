/*
 * Starts the game with real command lines and judges it by its exit code, its output and the files
 * it leaves: the log, the state dump and prefs.json. Each test gives the program a temporary data
 * folder of its own and reads the files back through read() once the run has returned. A run that
 * goes through must exit with 0, a refused option or script with 2. The preferences test runs the
 * program twice on one folder, since what the first run saved is proven by the second one loading
 * it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw {
namespace {

// A file that cannot be opened gives an empty string rather than an error, so a missing dump or
// prefs.json shows up as an exception from the JSON parser in the calling test.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

// One run with many options at once; the dump is taken at 2 s of the 5 s, so it shows a game still
// running.
TEST(CommandLine, HeadlessRunWritesTheLogAndTheDump) {
  test::TempDir dir;
  auto log = dir.path() / "run.log";
  auto state = dir.path() / "state.json";
  auto r =
      test::run_slopewood({"--headless", "--seconds", "5", "--log", log.string(), "--dump", "2:" + state.string(),
                           "--data-dir", dir.path().string(), "--set", "sound=1", "--set", "best=2.5", "--seed", "7",
                           // a notched phone's screen
                           "--size", "2532x1170", "--dpi", "480", "--insets", "141,0,141,63"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::istringstream lines(read(log));
  std::regex format(R"(^\d+ \d+\.\d{3} (info|warning|error) .*$)");
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, format)) << line;

  auto j = nlohmann::json::parse(read(state));
  // 120 frames for 2 s: the headless run goes at 60 frames a second.
  EXPECT_EQ(j["frame"], 120);
  EXPECT_NEAR(j["time"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(j["time_scale"], 1.0);
  EXPECT_EQ(j["scene"], "menu");
  EXPECT_TRUE(j["statics"].is_object());
  EXPECT_TRUE(j["gui"].is_array());
  // The safe area is x, y, width and height: 2532 - 141 - 141 = 2250 wide and 1170 - 0 - 63 = 1107
  // high. 480 dpi comes to 3 pixels a point, or 160 dpi to one point.
  EXPECT_EQ(j["screen"],
            nlohmann::json::parse(
                R"({"width": 2532, "height": 1170, "pixels_per_point": 3, "safe_area": [141, 0, 2250, 1107]})"));
  ASSERT_TRUE(j["objects"].is_array());
  // Without an object the loop below would check nothing and pass.
  ASSERT_FALSE(j["objects"].empty());
  for (const auto& o : j["objects"]) {
    for (const char* key : {"path", "name", "tag", "active", "active_in_hierarchy", "position", "euler", "components"})
      EXPECT_TRUE(o.contains(key)) << key;
    EXPECT_EQ(o["position"].size(), 3u);
  }
  auto prefs = nlohmann::json::parse(read(dir.path() / "prefs.json"));
  // The text after the equals sign decides the stored type: 1 is kept as an integer, 2.5 as a
  // float.
  EXPECT_TRUE(prefs["sound"].is_number_integer());
  EXPECT_TRUE(prefs["best"].is_number_float());
}

TEST(CommandLine, BadOptionsAndScriptsExitWithUsageErrors) {
  test::TempDir dir;
  dir.write("bad.txt", "0 tilt 0.5\n1 wobble\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--seconds", "soon"}, "bad value for --seconds"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--size", "12x"}, "bad value for --size"},
      {{"--dpi", "0"}, "bad value for --dpi"},
      {{"--insets", "1,2,3"}, "bad value for --insets"},
      {{"--insets", "1,2,3,4,5"}, "bad value for --insets"},
      {{"--insets", "1,-2,3,4"}, "bad value for --insets"},
      {{"--set", "best"}, "bad value for --set"},
      {{"--set-for-run", "best=NaN"}, "bad value for --set-for-run: \"best=NaN\" (the value is an integer or a finite"},
      {{"--dump", "state.json"}, "bad value for --dump"},
      {{"--headless", "--script", (dir.path() / "bad.txt").string()}, "line 2: unknown command \"wobble\""},
      {{"--headless", "--script", (dir.path() / "none.txt").string()}, "cannot read the script"},
      {{"--headless", "--script", dir.path().string()},
       "cannot read the script " + dir.path().string() + ": it is a directory, not a file"},
      {{"--headless", "--script", "/dev/zero"},
       "cannot read the script /dev/zero: it is not a regular file (a device, a FIFO or a socket)"},
      {{"--headless", "--scene", "nowhere"}, "no scene \"nowhere\""},
      // The missions grow with the level; far beyond the range their numbers would overflow.
      {{"--level", "0"}, "bad value for --level: \"0\" (a level is 1 to 1000000)"},
      {{"--level", "1000001"}, "bad value for --level: \"1000001\" (a level is 1 to 1000000)"},
      {{"--level", "1073741824"}, "bad value for --level: \"1073741824\""},
      {{"--level", "-3"}, "bad value for --level: \"-3\""},
      // prefs.json is JSON text, whose keys are UTF-8.
      {{"--set", "so\xffund=1"}, "bad value for --set: the key is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--data-dir", dir.path().string()};
    // The case's arguments go last, so that a lone --seconds really has nothing after it to take
    // as its value.
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = test::run_slopewood(args);
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  auto help = test::run_slopewood({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("usage: slopewood"), std::string::npos);
  EXPECT_NE(help.output.find("--level N             initial level of the ride, 1 to 1000000\n"), std::string::npos);
  EXPECT_NE(help.output.find("--set-for-run KEY=VALUE\n"), std::string::npos);
  EXPECT_EQ(test::run_slopewood({"--version"}).exit_code, 0);
}

// --set saves; --set-for-run holds for the run only. Neither ever writes a prefs.json that the
// next start would call corrupt: values too large for it are refused, each with its message.
TEST(CommandLine, PreferencesSetForOneRunAreNotSavedAndNoneMakeAFileTheNextStartRefuses) {
  test::TempDir dir;
  dir.write("prefs.json", "{\"best\": 812.5}");
  auto log = dir.path() / "run.log";
  std::vector<std::string> args = {
      "--headless",    "--frames", "3",     "--data-dir", dir.path().string(), "--log", log.string(),
      "--set-for-run", "best=0",   "--set", "sound=1"};
  // Linux takes at most 128 KiB in one argument, so it needs several keys of 120 KiB to outgrow
  // the file. Keys 0 to 7 come to 8 * 122881 = 983048 bytes and must fit; key 8 would make it
  // 1105929 and must be refused.
  const std::string big(120 << 10, 'k');
  for (int i = 0; i < 9; ++i) args.insert(args.end(), {"--set", std::to_string(i) + big + "=1"});
  auto r = test::run_slopewood(args);
  // The output may quote the huge keys, so a failure prints just its start.
  ASSERT_EQ(r.exit_code, 0) << r.output.substr(0, 2000);
  std::string text = read(log);
  EXPECT_NE(text.find(" error Preference \"8kkkk"), std::string::npos);
  EXPECT_EQ(text.find(" error Preference \"7kkkk"), std::string::npos);
  auto prefs = nlohmann::json::parse(read(dir.path() / "prefs.json"));
  // The run itself had best=0, yet the file keeps the value from before it.
  EXPECT_EQ(prefs["best"], 812.5);
  EXPECT_EQ(prefs["sound"], 1);
  EXPECT_TRUE(prefs.contains("7" + big));

  r = test::run_slopewood({"--headless", "--frames", "3", "--data-dir", dir.path().string(), "--log", log.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read(log).find("corrupt"), std::string::npos) << read(log);
}

TEST(CommandLine, TheHighestLevelStartsARideWithMissionsInRange) {
  test::TempDir dir;
  auto state = dir.path() / "state.json";
  auto r = test::run_slopewood({"--headless", "--scene", "1", "--level", "1000000", "--seconds", "1", "--dump",
                                "0.5:" + state.string(), "--data-dir", dir.path().string(), "--seed", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  auto j = nlohmann::json::parse(read(state));
  EXPECT_EQ(j["statics"]["controller.level"], 1000000);
  for (const auto& o : j["objects"]) {
    if (o["path"] != "Player") continue;
    for (const auto& c : o["components"]) {
      if (c["type"] != "controller") continue;
      // Seed 3 draws a distance mission: twice the level.
      EXPECT_EQ(c["fields"]["target"], 2000000) << c["fields"].dump();
      // Leaves the test once the controller is checked, so the failure below is reached just when
      // none was found.
      return;
    }
  }
  ADD_FAILURE() << "no controller on the Player in the dump";
}

}  // namespace
}  // namespace sw
