// The built-in player: rides missions through tilt alone, taps through the menu and restarts
// from the game-over screen, and never touches the back key.
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "ride/ride_fixture.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

// Finds the component of type controller on the object whose path is exactly "Player" and copies
// its fields. A dump without one gives a null value, and the callers' checks then fail: null is
// not equal to 0, and get<bool>() on it throws.
nlohmann::json controller_fields(const nlohmann::json& dump) {
  for (const auto& o : dump["objects"])
    if (o["path"] == "Player")
      for (const auto& c : o["components"])
        if (c["type"] == "controller") return c["fields"];
  return {};
}

TEST(Autopilot, CompletesALevelOneDistanceMission) {
  TempDir dir;
  auto d = dir.path();
  auto r = run_slopewood({"--headless", "--scene", "1", "--seed", "3", "--seconds", "70", "--autopilot", "--log",
                          (d / "run.log").string(), "--data-dir", (d / "data").string(), "--dump",
                          "20:" + (d / "at20.json").string(), "--ads", "fill=0"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  auto at20 = controller_fields(nlohmann::json::parse(dir.read("at20.json")));
  EXPECT_EQ(at20["mode"], 0);  // the seed draws a distance mission
  EXPECT_FALSE(at20["isgp"].get<bool>());
  std::string log = dir.read("run.log");
  // The closing newline pins the value to exactly 2; without it a line ending in 20 would match as
  // well.
  EXPECT_NE(log.find(" info type: LevelCompleted   :: value: 2\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("LevelFailed"), std::string::npos);
}

TEST(Autopilot, TapsThroughTheMenuIntoARideAndCompletesIt) {
  TempDir dir;
  auto d = dir.path();
  // With no --scene the run begins in the menu, so the SimpleMode event and the completed level
  // below can only follow from the pilot's own taps.
  auto r = run_slopewood({"--headless", "--seed", "5", "--seconds", "110", "--autopilot", "--log",
                          (d / "run.log").string(), "--data-dir", (d / "data").string(), "--ads", "fill=0"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::string events = dir.read("data/analytics.jsonl");
  EXPECT_NE(events.find("\"SimpleMode\""), std::string::npos) << events;
  std::string log = dir.read("run.log");
  EXPECT_NE(log.find("LevelCompleted   :: value: 2"), std::string::npos) << log;
}

class AutopilotInTheRide : public RideTest {};

// The ride is failed by hand, by feeding the finish collider to the controller. The pilot then has
// 8 seconds of unscaled time to get a new ride going.
TEST_F(AutopilotInTheRide, RestartsFromTheGameOverScreenByATap) {
  start_ride(ride(3, 2));
  Autopilot pilot(t->engine());
  // The pilot is driven by hand here: it acts ahead of each frame, so that frame already runs with
  // what it did.
  auto step = [&] {
    pilot.before_frame();
    frame();
  };
  while (!ctl().shuru_kar_dia) step();
  ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
  // A restart shows as ctl() returning another object. The old address is only compared, never
  // read through, because the controller behind it may be gone by then.
  controller* failed = &ctl();
  double t0 = clock().unscaled_time();
  while (&ctl() == failed && clock().unscaled_time() - t0 < 8) {
    EXPECT_FALSE(ctl().isgp);  // never pauses
    step();
  }
  ASSERT_NE(&ctl(), failed) << "no restart";
  EXPECT_EQ(controller::level, 1);
  EXPECT_FALSE(ctl().isgo);
}

// It never pauses, but a pause by someone else is resumed by the resume button.
TEST_F(AutopilotInTheRide, ResumesAPauseByATapOnResume) {
  start_ride(ride(3, 2));
  Autopilot pilot(t->engine());
  auto step = [&] {
    pilot.before_frame();
    frame();
  };
  // Unscaled time bounds the wait, so it still ends if game time stands still; the assertion after
  // the loop tells a timeout from success.
  double t0 = clock().unscaled_time();
  while (ctl().phase() != RunPhase::Riding && clock().unscaled_time() - t0 < 10) step();
  ASSERT_EQ(ctl().phase(), RunPhase::Riding);
  ctl().on_pause_control();
  t0 = clock().unscaled_time();
  while (ctl().phase() == RunPhase::Paused && clock().unscaled_time() - t0 < 8) step();
  EXPECT_EQ(ctl().phase(), RunPhase::Riding);
  EXPECT_EQ(clock().time_scale(), 1);
}

}  // namespace
}  // namespace sw::test
