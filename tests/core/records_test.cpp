/*
 * Checks a ride table kept in a JSON file: which rides it takes, their order, how distances are
 * rounded, and how it copes with spoiled files or a second store on the same path. The tests open
 * a store on records.json in a temporary folder, call load, enter and save, then look at the
 * table, the text on disk and the log. The log is part of the result: a clean load leaves it
 * empty, and a dropped entry or corrupt file adds one line.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log_service.h"
#include "engine/core/records_store.h"
#include "support/test_engine.h"

namespace sw {
namespace {

std::string entry(const std::string& fields) { return "{" + fields + "}"; }

TEST(Records, KeepsTheTenLongestRidesAndReadsThemBack) {
  test::TempDir dir;
  LogService log;
  {
    RecordsStore records(dir.path() / "records.json", log);
    records.load();
    int64_t now = 1'700'000'000;
    // The clock gives a new second at each reading, so a date tells when a ride was entered. Ride
    // 5 is expected at ...004 and ride 11 at ...010, which holds only if the two refused calls
    // below don't read the clock.
    records.set_clock([&] { return now++; });
    EXPECT_FALSE(records.enter(0, 1, 0)) << "no distance, no record";
    EXPECT_FALSE(records.enter(-0.2f, 1, 0));
    // Distances run from 1.5 to 5.5, drop to 0.5 at i = 6, then run from 1.5 to 5.5 again. The
    // eleventh ride finds a full table and pushes out the 0.5, which leaves 1.5 as the shortest.
    for (int i = 1; i <= 11; ++i) EXPECT_TRUE(records.enter(static_cast<float>(i % 6) + 0.5f, i, i % 2));
    EXPECT_FALSE(records.enter(0.4f, 3, 0)) << "shorter than all ten";
    records.save();
  }
  RecordsStore again(dir.path() / "records.json", log);
  again.load();
  const auto& table = again.longest();
  ASSERT_EQ(table.size(), Records::kKept);
  // Longest first; of two alike the earlier first.
  EXPECT_EQ(table[0], (RideRecord{5.5f, 5, 1, 1'700'000'004}));
  EXPECT_EQ(table[1], (RideRecord{5.5f, 11, 1, 1'700'000'010}));
  for (size_t i = 1; i < table.size(); ++i) EXPECT_GE(table[i - 1].distance, table[i].distance);
  EXPECT_TRUE(log.messages().empty());
}

// The file and the table hold a ride's distance as the game shows it, to a tenth of a Km, and a
// file written with more digits still reads.
TEST(Records, DistancesAreKeptAsTheGameShowsThem) {
  struct Case {
    float ridden;
    const char* written;  // in the file; null: no record
  };
  const Case cases[] = {
      {2.0005931854248047f, "2.0"},
      {2.1f, "2.1"},
      {12.35f, "12.4"},
      {2.05f, "2.0"},    // a float just under 2.05
      {0.04f, nullptr},  // shown as 0.0 Km
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ridden);
    test::TempDir dir;
    LogService log;
    RecordsStore records(dir.path() / "records.json", log);
    records.load();
    EXPECT_EQ(records.enter(c.ridden, 1, 0), c.written != nullptr);
    records.save();
    if (!c.written) continue;
    const std::string text = dir.read("records.json");
    // The comma closes the match, so 2.0 isn't found inside a longer number such as 2.05.
    EXPECT_NE(text.find(std::string("\"distance\": ") + c.written + ","), std::string::npos) << text;
    EXPECT_EQ(records.longest()[0].distance, std::stof(c.written));
  }
  test::TempDir dir;
  dir.write("records.json", R"({"rides": [{"distance": 2.0005931854248047, "level": 2, "mode": 0, "date": 9}]})");
  LogService log;
  RecordsStore records(dir.path() / "records.json", log);
  records.load();
  ASSERT_EQ(records.longest().size(), 1u);
  // Loading keeps the file's digits: a value rounded to 2.0 would be 0.0006 off and fail this
  // tolerance. The rounding shows only in what save writes.
  EXPECT_NEAR(records.longest()[0].distance, 2.0006f, 1e-4f);
  EXPECT_TRUE(log.messages().empty());
  records.enter(1.5f, 1, 0);
  records.save();
  EXPECT_NE(dir.read("records.json").find("\"distance\": 2.0,"), std::string::npos) << "written as shown";
}

TEST(Records, ABadEntryIsDroppedWithALineAndTheRestKept) {
  const std::string good = entry(R"("distance": 2.5, "level": 3, "mode": 1, "date": 1700000000)");
  struct Case {
    const char* what;
    std::string bad;
  };
  const Case cases[] = {
      {"not an object", "7"},
      {"a missing date", entry(R"("distance": 2.5, "level": 3, "mode": 1)")},
      {"a text for a number", entry(R"("distance": "far", "level": 3, "mode": 1, "date": 1)")},
      {"no distance", entry(R"("distance": 0, "level": 3, "mode": 1, "date": 1)")},
      {"a level out of range", entry(R"("distance": 1, "level": 0, "mode": 1, "date": 1)")},
      {"an unknown mode", entry(R"("distance": 1, "level": 1, "mode": 2, "date": 1)")},
      {"a fractional level", entry(R"("distance": 1, "level": 1.5, "mode": 0, "date": 1)")},
      {"a date before 1970", entry(R"("distance": 1, "level": 1, "mode": 0, "date": -5)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // The bad entry comes first, so the good one survives only if loading goes on past a failure.
    // The log counts entries from 1, hence "entry 1" for index 0.
    dir.write("records.json", "{\"rides\": [" + c.bad + ", " + good + "]}");
    LogService log;
    RecordsStore records(dir.path() / "records.json", log);
    records.load();
    ASSERT_EQ(records.longest().size(), 1u);
    EXPECT_EQ(records.longest()[0], (RideRecord{2.5f, 3, 1, 1'700'000'000}));
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("entry 1"), std::string::npos) << log.messages()[0];
  }
}

TEST(Records, AFileThatIsNoTableIsMovedAsideAndTheGameGoesOn) {
  // In turn: JSON cut short, an array at the top, rides that isn't an array, and an empty file.
  for (const char* text : {"{\"rides\": [", "[]", "{\"rides\": 3}", ""}) {
    SCOPED_TRACE(text);
    test::TempDir dir;
    dir.write("records.json", text);
    LogService log;
    RecordsStore records(dir.path() / "records.json", log);
    records.load();
    EXPECT_TRUE(records.longest().empty());
    EXPECT_EQ(dir.read("records.json.corrupt"), text) << "nothing lost";
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("is corrupt"), std::string::npos);
    EXPECT_TRUE(records.enter(1.5f, 1, 0));
    records.save();
    EXPECT_EQ(nlohmann::json::parse(dir.read("records.json"))["rides"].size(), 1u);
  }
}

// Two copies of the game sharing a data folder keep each other's rides.
TEST(Records, ASaveJoinsWhatAnotherCopySavedMeanwhile) {
  test::TempDir dir;
  LogService log;
  RecordsStore first(dir.path() / "records.json", log), second(dir.path() / "records.json", log);
  // Both stores load before either saves, so second can learn of the 3 Km ride only when its own
  // save reads the file again.
  first.load();
  second.load();
  first.set_clock([] { return 100; });
  second.set_clock([] { return 200; });
  first.enter(3, 2, 0);
  first.save();
  second.enter(4, 1, 1);
  second.save();
  ASSERT_EQ(second.longest().size(), 2u);
  RecordsStore third(dir.path() / "records.json", log);
  third.load();
  EXPECT_EQ(third.longest(), (std::vector<RideRecord>{{4, 1, 1, 200}, {3, 2, 0, 100}}));
}

}  // namespace
}  // namespace sw
