// The kinds of ride besides the game's own levels: the day's course and a shared ride raced keep
// the game's level whatever their outcome and ride their own course again; a shared ride
// watched stores nothing and ends in the menu.
#include "engine/core/prefs_store.h"
#include "ride/ride_book.h"
#include "ride_fixture.h"

namespace sw::test {
namespace {

class RideKinds : public RideTest {
 protected:
  void TearDown() override {
    RideBook::plan = {};
    RideBook::last_ride.reset();
  }
  void until(const std::function<bool()>& done, double limit = 10) {
    double t0 = clock().unscaled_time();
    while (!done() && clock().unscaled_time() - t0 < limit) frame();
  }
  static std::shared_ptr<const Recording> shared_ride() {
    auto r = std::make_shared<Recording>();
    r->course = {{11, 22, 33, 44}, 5, false, 0};
    r->track = {{0, 0, 0}, {16, 0, 160}};
    return r;
  }
};

TEST_F(RideKinds, TheirOutcomeLeavesTheLevelAndTheyRideTheirCourseAgain) {
  struct Case {
    const char* what;
    RideKind kind;
    bool completes;
    int32_t ride_level;  // the day's course's level is its own
  };
  const Case cases[] = {
      {"a race completed", RideKind::Race, true, 5},
      {"a race failed", RideKind::Race, false, 5},
      {"the day's course completed", RideKind::Daily, true, 0},
      {"the day's course failed", RideKind::Daily, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RideBook::plan = {c.kind, c.kind == RideKind::Race ? shared_ride() : nullptr};
    RideBook::last_ride.reset();
    start_ride(ride(3, 4));
    const RideCourse course = ctl().course;
    if (c.ride_level) {
      EXPECT_EQ(ctl().ride_level, c.ride_level);
    }
    ride_to_go();
    controller* run = &ctl();
    if (c.completes) {
      ctl().dis = 1e6f;  // far past any target; the flag missions get theirs too
      ctl().red_count = ctl().blue_count = 100;
    } else {
      ctl().on_trigger_enter(collider("Course/Segment1/Finish1"));
    }
    until([&] { return ctl().phase() == (c.completes ? RunPhase::Completed : RunPhase::Failed); });
    EXPECT_EQ(controller::level, 4);
    ASSERT_TRUE(RideBook::last_ride);
    EXPECT_EQ(RideBook::last_ride->result.end, c.completes ? RideEnd::Completed : RideEnd::Failed);
    if (!c.completes) ctl().on_restart_control();
    until([&] { return &ctl() != run; });
    frame();
    EXPECT_EQ(ctl().kind, c.kind);
    EXPECT_EQ(ctl().course, course) << "the same course again";
    EXPECT_EQ(controller::level, 4);
  }
}

TEST_F(RideKinds, AWatchedRideStoresNothingAndEndsInTheMenu) {
  auto watched = std::make_shared<Recording>(*shared_ride());
  RideBook::plan = {RideKind::Watch, watched};
  start_ride(ride(3, 4));
  EXPECT_EQ(ctl().ride_level, 5);
  EXPECT_FALSE(ctl().tape().recording());
  ride_to_go();
  ctl().dis = 1e6f;
  ctl().red_count = ctl().blue_count = 100;
  until([&] { return t->world().active_index() == 0; });
  EXPECT_EQ(t->world().active_index(), 0) << "back in the menu";
  EXPECT_FALSE(t->engine().prefs().has_key("best"));
  EXPECT_EQ(controller::level, 4);
  EXPECT_EQ(count_log("type: LevelCompleted   :: value: 5"), 0);
}

}  // namespace
}  // namespace sw::test
