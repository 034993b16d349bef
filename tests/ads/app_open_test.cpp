// App-open ads on the return to the foreground, and their 4-hour freshness.
#include <gtest/gtest.h>

#include <chrono>

#include "ads_rig.h"
#include "engine/core/application_service.h"
#include "engine/engine.h"

namespace sw::test {
namespace {

using namespace std::chrono_literals;

// Every test gets its own rig and its own clock value, so moving the time in one does not age
// another's ad.
class AppOpen : public ::testing::Test {
 protected:
  AppOpen() {
    // The lambda reads now at each call, so a test ages an ad by adding to now, without running
    // hours of frames.
    rig.ads().set_local_clock([this] { return now; });
  }
  void away_and_back() {
    rig.test().engine().app().set_foreground(false);
    rig.test().engine().app().set_foreground(true);
    rig.frames(3);
  }
  // The sandbox lists requests of all formats, so the banner and other ones are left out before
  // counting.
  std::vector<SandboxRequest> app_open_requests() {
    std::vector<SandboxRequest> r;
    for (auto& q : rig.sandbox().requests())
      if (q.format == AdFormat::AppOpen) r.push_back(q);
    return r;
  }

  AdsRig rig;
  AdsController::LocalTime now = std::chrono::system_clock::now();
};

TEST_F(AppOpen, ForegroundShowsAFreshAdOnceAndRequestsTheNextOnDismissal) {
  rig.start_up();
  ASSERT_TRUE(rig.ads().IsAppOpenAdAvailable());
  rig.mark();
  away_and_back();
  // The whole list is compared, so an extra message or a different order fails too.
  EXPECT_EQ(rig.since_mark(), (std::vector<std::string>{"App State is Background", "App State is Foreground",
                                                        "App Open ad opened.", "App Open ad recorded an impression."}));
  ASSERT_EQ(rig.full_screen().size(), 1u);
  EXPECT_EQ(rig.full_screen()[0].format, AdFormat::AppOpen);
  EXPECT_TRUE(rig.ads().isShowingAppOpenAd);

  // A second return while it is on screen shows nothing more.
  away_and_back();
  // count searches the whole log, not just the part since the mark, so 1 means the second return
  // opened nothing.
  EXPECT_EQ(rig.count("App Open ad opened."), 1);
  EXPECT_EQ(rig.full_screen().size(), 1u);

  rig.mark();
  rig.seconds(1.0);
  EXPECT_EQ(rig.since_mark(), (std::vector<std::string>{"App Open ad dismissed.", "Requesting App Open ad."}));
  EXPECT_FALSE(rig.ads().isShowingAppOpenAd);
  // The replacement was requested during the second before this; the extra 0.6 s lets it load.
  rig.seconds(0.6);
  EXPECT_TRUE(rig.ads().IsAppOpenAdAvailable());
  auto asked = app_open_requests();
  // One request from start-up and one after the dismissal.
  ASSERT_EQ(asked.size(), 2u);
  for (auto& q : asked) EXPECT_EQ(q.orientation, ScreenOrientation::Portrait);
  for (const auto& line : rig.test().log().lines()) EXPECT_EQ(line.find(" warning "), std::string::npos) << line;
}

TEST_F(AppOpen, AnAdExpiresFourHoursAfterItsLoad) {
  rig.start_up();
  // The limit is exclusive: at 3:59:59 after the load the ad is still available, at exactly
  // 4:00:00 it is not.
  now += 4h - 1s;
  EXPECT_TRUE(rig.ads().IsAppOpenAdAvailable());
  now += 1s;
  EXPECT_FALSE(rig.ads().IsAppOpenAdAvailable());

  away_and_back();
  rig.seconds(1.5);
  EXPECT_EQ(rig.count("App State is Foreground"), 1);
  EXPECT_EQ(rig.count("App Open ad opened."), 0);
  EXPECT_TRUE(rig.full_screen().empty());
  // The one request is the start-up's.
  EXPECT_EQ(app_open_requests().size(), 1u) << "an expired ad is not replaced";
}

}  // namespace
}  // namespace sw::test
