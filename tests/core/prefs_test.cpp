#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "support/test_engine.h"

namespace sw {
namespace {

TEST(Prefs, MissingKeysGiveTheDefaultAndValuesKeepTheirKind) {
  test::TempDir dir;
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  EXPECT_EQ(prefs.get_int("mudu"), 0);
  EXPECT_EQ(prefs.get_int("mudu", 7), 7);
  EXPECT_FLOAT_EQ(prefs.get_float("best"), 0.0f);
  prefs.set_int("mudu", 1);
  prefs.set_float("best", 2.0f);
  prefs.save();
  // Integers stay integers; floats carry a decimal point even when whole.
  auto j = nlohmann::json::parse(dir.read("prefs.json"));
  EXPECT_TRUE(j["mudu"].is_number_integer());
  EXPECT_TRUE(j["best"].is_number_float());
  EXPECT_NE(dir.read("prefs.json").find("2.0"), std::string::npos);

  PrefsStore again(dir.path() / "prefs.json", log);
  again.load();
  EXPECT_EQ(again.get_int("mudu"), 1);
  EXPECT_FLOAT_EQ(again.get_float("best"), 2.0f);
}

TEST(Prefs, ACorruptFileIsReportedMovedAsideAndReadAsEmpty) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"bad json", "{\"best\": 3.5,"},
      {"empty", ""},
      {"not an object", "[1, 2]"},
      {"huge", std::string(2 << 20, ' ')},
      {"nested too deep", "{\"best\": " + std::string(200000, '[') + std::string(200000, ']') + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write("prefs.json", c.text);
    LogService log;
    PrefsStore prefs(dir.path() / "prefs.json", log);
    prefs.load();
    EXPECT_FALSE(prefs.has_key("best"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.json.corrupt"));
    EXPECT_EQ(dir.read("prefs.json.corrupt"), c.text);  // nothing lost
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" error Preferences file prefs.json is corrupt"), std::string::npos);
  }
}

TEST(Prefs, WronglyTypedValuesAreKeptButNotUsed) {
  test::TempDir dir;
  dir.write("prefs.json", R"({"sound": "off", "best": 4.5, "mudu": 1, "far": 1e39})");
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  EXPECT_EQ(prefs.get_int("sound", 0), 0);
  // Beyond a float's or an int's range: the fallback, not infinity or a wrapped value.
  EXPECT_EQ(prefs.get_float("far", -1.0f), -1.0f);
  EXPECT_EQ(prefs.get_int("far", -1), -1);
  EXPECT_FLOAT_EQ(prefs.get_float("best"), 4.5f);
  prefs.set_int("mudu", 0);
  prefs.save();
  auto j = nlohmann::json::parse(dir.read("prefs.json"));
  EXPECT_EQ(j["sound"], "off");
  EXPECT_EQ(j["mudu"], 0);
}

TEST(Prefs, NumbersWrittenByHandReadBackTheSameAfterTheGameSaves) {
  test::TempDir dir;
  dir.write("prefs.json", R"({"exact": 0.1234567890123, "large": 1.9223372036854776e19, "count": 9007199254740993})");
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  prefs.set_float("best", 0.1f);
  prefs.save();
  auto j = nlohmann::json::parse(dir.read("prefs.json"));
  EXPECT_EQ(j["exact"].get<double>(), 0.1234567890123);
  EXPECT_EQ(j["large"].get<double>(), 1.9223372036854776e19);
  EXPECT_EQ(j["count"].get<int64_t>(), 9007199254740993);
  EXPECT_NE(dir.read("prefs.json").find("\"best\": 0.100000001"), std::string::npos);  // the game's floats stay short
}

TEST(Prefs, ReplaceLeavesNoTemporaryFileBehind) {
  test::TempDir dir;
  LogService log;
  PrefsStore prefs(dir.path() / "prefs.json", log);
  prefs.load();
  prefs.set_float("best", 1.5f);
  prefs.save();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.tmp"));
  EXPECT_TRUE(nlohmann::json::accept(dir.read("prefs.json")));
}

TEST(Prefs, AnUnwritableDataFolderIsReportedOnceAndValuesStayInMemory) {
  test::TempDir dir;
  dir.write("blocked", "a file where the data folder should be");  // unwritable even for root
  LogService log;
  PrefsStore prefs(dir.path() / "blocked" / "prefs.json", log);
  prefs.load();
  prefs.set_float("best", 2.5f);
  prefs.save();
  prefs.set_float("best", 3.5f);
  prefs.save();
  EXPECT_FLOAT_EQ(prefs.get_float("best"), 3.5f);
  int errors = 0;
  for (const auto& l : log.lines()) errors += l.find(" error ") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

TEST(Log, LinesReadFrameSecondsLevelMessage) {
  EXPECT_EQ(LogService::format(372, 6.2, LogLevel::Info, "Start call"), "372 6.200 info Start call");
  EXPECT_EQ(LogService::format(1, 0.0166, LogLevel::Warning, "w"), "1 0.017 warning w");
  EXPECT_EQ(LogService::format(9, 10, LogLevel::Error, "e"), "9 10.000 error e");

  test::TestEngine t;
  t.frames(3);
  t.log().info("hello");
  EXPECT_EQ(t.log().lines().back(), "3 0.050 info hello");
}

}  // namespace
}  // namespace sw
