#include "engine/core/prefs_store.h"
#include "ride_fixture.h"

namespace sw::test {
namespace {

class Outcomes : public RideTest {
 protected:
  // Seconds of real time from now until the condition holds.
  double until(const std::function<bool()>& done, double limit = 10) {
    double t0 = clock().unscaled_time();
    while (!done() && clock().unscaled_time() - t0 < limit) frame();
    return clock().unscaled_time() - t0;
  }
  std::string scene_run_id() { return player().path() + std::to_string(reinterpret_cast<uintptr_t>(&ctl())); }
  int count_starting(const std::string& prefix) const {
    auto all = t->log().messages();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const std::string& m) { return m.starts_with(prefix); }));
  }
  double log_time(const std::string& message) {
    for (const auto& line : t->log().lines())
      if (line.ends_with(" info " + message)) return std::stod(line.substr(line.find(' ') + 1));
    return -1;
  }
};

TEST_F(Outcomes, CompleteTimelineByMode) {
  struct Case {
    bool vr;
    double event_at, reload_at;
  };
  for (const Case& c : {Case{false, 3.5, 4.5}, Case{true, 2.0, 3.0}}) {
    SCOPED_TRACE(c.vr ? "VR" : "Simple");
    start_ride(ride(3, 1, c.vr));
    ride_to_go();
    place_rider(3100);
    frame();
    float ridden = ctl().dis;
    frame();  // the target test sees the distance now
    ASSERT_TRUE(ctl().isgo);
    double t0 = clock().unscaled_time();
    controller* run = &ctl();
    EXPECT_EQ(controller::level, 2);
    EXPECT_TRUE(ctl().mc_show);
    EXPECT_EQ(t->engine().prefs().get_float("best", 0), ridden);
    EXPECT_NEAR(until([&] { return !ctl().mc_show; }), 1.0, 0.02);
    if (!c.vr) {
      EXPECT_NEAR(until([&] { return ctl().isloading; }, 1), 0.0, 0.02);
    } else {
      EXPECT_FALSE(ctl().isloading);
    }
    until([&] { return count_log("type: LevelCompleted   :: value: 2") > 0; });
    EXPECT_NEAR(clock().unscaled_time() - t0, c.event_at, 0.03);
    EXPECT_FALSE(ctl().isloading);
    EXPECT_TRUE(ctl().fin_fout);
    until([&] { return &ctl() != run; });
    EXPECT_NEAR(clock().unscaled_time() - t0, c.reload_at, 0.03);
    EXPECT_FALSE(ctl().isgo);
    frame();
    // The next run asks for level 2's distance, or its flags (4 to 6 red, 4 or 5 blue).
    if (ctl().mode == MissionKind::Distance)
      EXPECT_EQ(ctl().target, 4);
    else
      EXPECT_GE(ctl().target_red + ctl().target_blue, 4);
  }
}

TEST_F(Outcomes, FailTimelineByMode) {
  for (bool vr : {false, true}) {
    SCOPED_TRACE(vr ? "VR" : "Simple");
    start_ride(ride(3, 4, vr));
    ride_to_go();
    t->engine().prefs().set_float("best", 100);
    ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
    double t0 = clock().unscaled_time();
    EXPECT_EQ(clock().time_scale(), 0);
    until([&] { return count_log("type: LevelFailed   :: value: 4") > 0; });
    EXPECT_NEAR(clock().unscaled_time() - t0, 0.3, 0.02);
    until([&] { return controller::level == 1; });
    EXPECT_NEAR(clock().unscaled_time() - t0, 0.8, 0.02);
    EXPECT_EQ(t->engine().prefs().get_float("best", 0), 100);  // not beaten
    EXPECT_EQ(clock().time_scale(), vr ? 1 : 0);
    frame(300);
    if (!vr) {
      EXPECT_EQ(clock().time_scale(), 0);  // waits for the player's control
      EXPECT_TRUE(ctl().isgo);
    }
  }
}

// However a run ends, it reports one outcome: a completion the creature overturns before it is
// reported reports the failure only, one already reported stands, and a second deadly contact
// while failing does not fail the run again.
TEST_F(Outcomes, EachRunReportsOneOutcome) {
  struct Case {
    bool vr;
    bool complete_first;
    const char* second;  // the deadly contact after the first outcome
    int after;           // frames later
    bool fails;          // the outcome reported
  };
  const char* panda = "Course/Segment2/Panda";
  for (const Case& c : {
           Case{false, true, panda, 30, true},    // Simple: before the loading screen
           Case{false, true, panda, 75, true},    // while it shows, before the ad
           Case{false, true, panda, 150, true},   // during the ad
           Case{false, true, panda, 240, false},  // reported at 3.5 s
           Case{true, true, panda, 30, true},     // VR: reported at 2 s
           Case{true, true, panda, 100, true},
           Case{true, true, panda, 150, false},
           Case{false, false, panda, 30, true},
           Case{true, false, "Course/Segment1/Finish1", 30, true},
       }) {
    SCOPED_TRACE(std::string(c.vr ? "VR" : "Simple") + (c.complete_first ? ", completed first" : ", failed first") +
                 ", then " + std::to_string(c.after) + " frames later");
    start_ride(ride(3, 1, c.vr));
    ride_to_go();
    controller* run = &ctl();
    if (c.complete_first) {
      place_rider(3100);
      frame(2);
      ASSERT_TRUE(ctl().ywyl);
    } else {
      ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
    }
    frame(c.after);
    ctl().on_trigger_enter(collider(c.second));
    seconds(4);  // both ends have run what they can
    if (c.fails && !c.vr) {
      EXPECT_FALSE(ctl().isloading);  // the game-over screen's controls answer
      ctl().on_restart_control();
    }
    until([&] { return &ctl() != run; }, 15);
    frame();
    EXPECT_EQ(count_starting("type: LevelCompleted"), c.fails ? 0 : 1);
    EXPECT_EQ(count_starting("type: LevelFailed"), c.fails ? 1 : 0);
    if (c.fails) {
      EXPECT_EQ(count_log("type: LevelFailed   :: value: " + std::string(c.complete_first ? "2" : "1")), 1);
    }
    EXPECT_EQ(controller::level, c.fails ? 1 : 2);
    EXPECT_FALSE(ctl().isgo);
  }
}

// The restart countdown shares its clock with the start countdown, which runs until the go
// signal: a VR run failed before it restarts only after the go signal has come beneath the
// game-over screen.
TEST_F(Outcomes, AVrRunFailedInItsCountdownRestartsAfterTheGoSignal) {
  start_ride(ride(3, 2, true));
  frame(120);
  controller* run = &ctl();
  ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
  until([&] { return ctl().phase() == RunPhase::Restarting; });
  EXPECT_FALSE(ctl().shuru_kar_dia);
  until([&] { return ctl().shuru_kar_dia; });
  EXPECT_EQ(ctl().phase(), RunPhase::Restarting);
  EXPECT_TRUE(body().asdf);  // driven once more, as after any VR failure
  until([&] { return &ctl() != run; });
  ASSERT_NE(&ctl(), run) << "no reload";
  EXPECT_EQ(controller::level, 1);
  EXPECT_EQ(count_starting("type: LevelFailed"), 1);
}

TEST_F(Outcomes, BestIsWrittenOnlyWhenBeaten) {
  start_ride();
  ride_to_go();
  ctl().dis = -0.05f;
  ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
  frame(60);
  EXPECT_FALSE(t->engine().prefs().has_key("best"));
}

TEST_F(Outcomes, WithoutAdsOnlyTheLogLineAndTheSameTiming) {
  RideOptions o = ride();
  o.ads = false;
  start_ride(o);
  ride_to_go();
  place_rider(3100);
  frame(2);
  double t0 = clock().unscaled_time();
  until([&] { return count_log("type: LevelCompleted   :: value: 2") > 0; });
  EXPECT_NEAR(clock().unscaled_time() - t0, 3.5, 0.03);
  EXPECT_EQ(count_log("Requesting Interstitial ad."), 0);
}

TEST_F(Outcomes, CompleteInSimpleModeAsksTheAdsServiceForAnInterstitial) {
  start_ride();
  ride_to_go();
  place_rider(3100);
  frame(2);
  double t0 = clock().unscaled_time();
  until([&] { return count_log("Requesting Interstitial ad.") > 0; });
  EXPECT_NEAR(clock().unscaled_time() - t0, 1.5, 0.03);
}

TEST_F(Outcomes, ResumeTakesTwoAndAHalfSecondsFrozen) {
  start_ride();
  ride_to_go();
  ctl().on_pause_control();
  EXPECT_TRUE(ctl().isgp);
  EXPECT_EQ(clock().time_scale(), 0);
  ctl().on_resume_control();
  double t0 = clock().unscaled_time();
  EXPECT_TRUE(ctl().isloading);
  double done = until([&] { return !ctl().isgp; });
  EXPECT_NEAR(done, 2.5, 0.02);
  EXPECT_FALSE(ctl().isloading);
  EXPECT_EQ(clock().time_scale(), 1);
  (void)t0;
}

TEST_F(Outcomes, ATargetReachedWhilePausedCompletesOnResume) {
  for (bool vr : {false, true}) {
    SCOPED_TRACE(vr ? "VR" : "Simple");
    start_ride(ride(3, 1, vr));
    ride_to_go();
    ctl().on_pause_control();
    place_rider(3100);  // past the target, as a pause in the frame that reaches it leaves it
    until([] { return false; }, 3);
    EXPECT_FALSE(ctl().isgo);
    EXPECT_TRUE(ctl().isgp);
    controller* run = &ctl();
    ctl().on_resume_control();
    until([&] { return ctl().isgo; }, 4);
    EXPECT_TRUE(ctl().ywyl);
    EXPECT_FALSE(ctl().isgp);
    until([&] { return &ctl() != run; });
    EXPECT_EQ(count_log("type: LevelCompleted   :: value: 2"), 1);
    EXPECT_EQ(count_log("type: LevelFailed   :: value: 1"), 0);
  }
}

TEST_F(Outcomes, RestartKeepsTheLevelFromPauseAndResetsItAfterAFailure) {
  for (bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "after a failure" : "from the pause");
    start_ride(ride(3, 3));
    ride_to_go();
    if (failed) {
      ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
      frame(60);
    } else {
      ctl().on_pause_control();
    }
    controller* run = &ctl();
    ctl().on_restart_control();
    double took = until([&] { return &ctl() != run; });
    EXPECT_NEAR(took, 2.5, 0.03);
    EXPECT_EQ(clock().time_scale(), 1);
    EXPECT_EQ(controller::level, failed ? 1 : 3);
    EXPECT_EQ(t->world().active_index(), 1);
  }
}

}  // namespace
}  // namespace sw::test
