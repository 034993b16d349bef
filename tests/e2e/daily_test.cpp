// The day's course ridden from the menu's mode panel: the same course on the same day, kept on its
// day across midnight, its best kept in daily.ride and ridden again as the ghost, which follows the
// best ride's track and leaves the ride itself as it would be without it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ride/rules/daily_course.h"
#include "ride/rules/recording_codec.h"
#include "support/e2e_files.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

using nlohmann::json;

constexpr const char* kMarch1 = "2025-03-01T12:00:00Z";
constexpr double kFirstMoment = 14, kMomentStep = 4;  // seconds after the start: the ride is on by then
constexpr int kMoments = 6;

const json* object(const json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

const json& fields(const json& o, const std::string& type) {
  for (const auto& c : o["components"])
    if (c["type"] == type) return c["fields"];
  throw std::runtime_error("no " + type);
}

struct DayRide {
  std::vector<json> moments;  // the state dumps, in order
  std::string log;
};

// The menu's PLAY, then the day's course in Simple mode; then the tilts; dumps at the moments.
DayRide ride_day(TempDir& dir, const std::string& data, const std::string& clock, const std::string& tilts) {
  const std::string name = data + "-" + std::to_string(dir.entries());
  dir.write(name + ".txt", "1.5 click PlayBtn\n2.5 click DailySimpleBtn\n" + tilts);
  const auto d = dir.path();
  std::vector<std::string> args = {"--headless",
                                   "--seconds",
                                   "60",
                                   "--clock",
                                   clock,
                                   "--script",
                                   (d / (name + ".txt")).string(),
                                   "--data-dir",
                                   (d / data).string(),
                                   "--log",
                                   (d / (name + ".log")).string(),
                                   "--ads",
                                   "fill=0,fallback.fill=0"};
  for (int i = 0; i < kMoments; ++i)
    args.insert(args.end(), {"--dump", std::to_string(kFirstMoment + kMomentStep * i) + ":" +
                                           (d / (name + "-" + std::to_string(i) + ".json")).string()});
  auto r = run_slopewood(args);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  DayRide run{{}, dir.read(name + ".log")};
  for (int i = 0; i < kMoments; ++i) run.moments.push_back(read_json(d / (name + "-" + std::to_string(i) + ".json")));
  return run;
}

// Where everything on the first course segment stands.
json course_of(const json& dump) {
  json out = json::array();
  for (const auto& o : dump["objects"])
    if (o["path"].get<std::string>().starts_with("Course/Segment1/")) out.push_back(o["position"]);
  return out;
}

Vec3 position(const json& o) { return {o["position"][0], o["position"][1], o["position"][2]}; }

TEST(DayCourseRides, TheBestRidesAgainAsAGhostThatTouchesNothing) {
  TempDir dir;
  // The first ride of the day: the best there is. It crashes somewhere on the day's course.
  const std::string best_tilts = "20 tilt 0.35\n23 tilt -0.2\n27 tilt 0\n";
  DayRide first = ride_day(dir, "player", kMarch1, best_tilts);
  RecordingRead kept = decode_recording(dir.read("player/daily.ride"));
  ASSERT_TRUE(kept) << problem_text(kept.problem);
  EXPECT_EQ(kept.recording.course.day, day_of(1740830400));
  EXPECT_NE(kept.recording.result.end, RideEnd::None);
  const json& ride = fields(*object(first.moments[0], "Player"), "controller");
  EXPECT_EQ(ride["ride_level"], day_course(kept.recording.course.day).level);
  EXPECT_FALSE(object(first.moments[0], "Ghost")->at("active").get<bool>()) << "no ghost before the day's first ride";

  // The next ride steers otherwise, with the ghost; the same ride in a folder without a best has
  // none. Both go the same: the ghost is in nothing the ride feels.
  const std::string other_tilts = "19 tilt -0.3\n22 tilt 0.1\n";
  DayRide second = ride_day(dir, "player", kMarch1, other_tilts);
  DayRide alone = ride_day(dir, "nobody", kMarch1, other_tilts);
  int followed = 0;
  for (int i = 0; i < kMoments; ++i) {
    SCOPED_TRACE("moment " + std::to_string(i));
    const json& rider = *object(second.moments[i], "Player");
    EXPECT_EQ(rider["position"], object(alone.moments[i], "Player")->at("position"));
    EXPECT_EQ(fields(rider, "controller"), fields(*object(alone.moments[i], "Player"), "controller"));
    // The ghost is where the best ride's rider was at the same moment of its ride, while it went.
    const json& ghost = *object(second.moments[i], "Ghost");
    EXPECT_TRUE(ghost["active"].get<bool>());
    EXPECT_EQ(fields(ghost, "ghost_rider")["step"], fields(rider, "controller")["fixed_steps"]);
    if (fields(*object(first.moments[i], "Player"), "controller")["isgo"].get<bool>()) continue;
    const Vec3 was = position(*object(first.moments[i], "Player")), ghost_at = position(ghost);
    EXPECT_NEAR(ghost_at.x, was.x, 0.05f);
    EXPECT_NEAR(ghost_at.y, was.y, 0.05f);
    EXPECT_NEAR(ghost_at.z, was.z, 0.05f);
    ++followed;
  }
  EXPECT_GE(followed, 4);
}

TEST(DayCourseRides, ARideAcrossMidnightStaysOnItsDay) {
  TempDir dir;
  // Started ten seconds before midnight: the ride, its recording and its best are of that day,
  // and the course is the one ridden earlier that day.
  DayRide late = ride_day(dir, "late", "2025-03-01T23:59:50Z", "");
  DayRide noon = ride_day(dir, "noon", kMarch1, "");
  for (int i = 0; i < kMoments; ++i) {
    SCOPED_TRACE("moment " + std::to_string(i));
    EXPECT_EQ(object(late.moments[i], "Player")->at("position"), object(noon.moments[i], "Player")->at("position"));
  }
  RecordingRead kept = decode_recording(dir.read("late/daily.ride"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept.recording.course.day, day_of(1740787200)) << "1 March";
  // The next day rides another course: its hurdles stand elsewhere.
  DayRide next = ride_day(dir, "next", "2025-03-02T12:00:00Z", "");
  EXPECT_NE(course_of(next.moments[0]), course_of(noon.moments[0]));
  EXPECT_EQ(course_of(late.moments[0]), course_of(noon.moments[0]));
}

}  // namespace
}  // namespace sw::test
