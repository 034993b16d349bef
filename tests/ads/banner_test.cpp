// The standard and big banner placements.
#include <gtest/gtest.h>

#include "ads_rig.h"

namespace sw::test {
namespace {

std::vector<OnScreenAd> banners(AdsRig& rig) {
  std::vector<OnScreenAd> r;
  for (auto& a : rig.sandbox().on_screen())
    if (!a.full_screen) r.push_back(a);
  return r;
}

TEST(Banner, ShowBeforeAnyBannerRequestsATopCentreOne) {
  AdsRig rig;
  rig.ads().ShowBannerAd();
  auto asked = rig.sandbox().requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].position, AdPosition::Top);
  EXPECT_EQ(asked[0].size, AdSize::banner());
  EXPECT_TRUE(banners(rig).empty()) << "not shown while it loads";

  rig.ads().RequestBannerAdLeft();
  rig.seconds(0.6);
  auto shown = banners(rig);
  ASSERT_EQ(shown.size(), 1u) << "the top-centre banner was released";
  EXPECT_EQ(shown[0].position, AdPosition::TopLeft);
  EXPECT_EQ(rig.count("Banner ad loaded."), 1);

  rig.ads().HideBannerAd();
  EXPECT_TRUE(banners(rig).empty());
  size_t requests = rig.sandbox().requests().size();
  rig.ads().ShowBannerAd();
  EXPECT_EQ(rig.sandbox().requests().size(), requests);
  shown = banners(rig);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].position, AdPosition::TopLeft);
}

TEST(Banner, BigBannerCornerFollowsTheFlagPrecedence) {
  struct Case {
    bool top_left, top_right, bottom_right, bottom_left;
    AdPosition corner;
  };
  const Case cases[] = {
      {true, false, false, false, AdPosition::TopLeft},     {false, true, false, false, AdPosition::TopRight},
      {false, false, true, false, AdPosition::BottomRight}, {false, false, false, true, AdPosition::BottomLeft},
      {false, true, false, true, AdPosition::BottomLeft},   {false, true, true, false, AdPosition::TopRight},
      {true, true, true, true, AdPosition::TopLeft},        {false, false, true, true, AdPosition::BottomLeft},
  };
  AdsRig rig;
  for (const Case& c : cases) {
    AdsController& a = rig.ads();
    a.topLefbigbanner = c.top_left;
    a.topRightbigbanner = c.top_right;
    a.bottomRightbigbanner = c.bottom_right;
    a.bottomLeftbigbanner = c.bottom_left;
    a.RequestBigBannerAd();
    auto last = rig.sandbox().requests().back();
    EXPECT_EQ(last.position, c.corner) << c.top_left << c.top_right << c.bottom_right << c.bottom_left;
    EXPECT_EQ(last.size, AdSize::medium_rectangle());
  }
}

// Each scene's "AdsManager" chooses the big banner's corner: a later scene's copy, before it goes,
// hands its corner to the kept service, whose big banner moves there whether it is shown, hidden
// or not asked for yet. A copy that sets no corner leaves the banner where it is.
TEST(Banner, ALaterScenesCopyChoosesTheBigBannersCorner) {
  struct Case {
    const char* name;
    bool copy_first;  // the copy comes before the kept service has asked for its banners
    bool hidden;      // the big banner is hidden when the copy comes
    bool copy_sets_top_left;
    AdPosition corner;
  };
  const Case cases[] = {
      {"shown", false, false, true, AdPosition::TopLeft},
      {"hidden", false, true, true, AdPosition::TopLeft},
      {"not asked for yet", true, false, true, AdPosition::TopLeft},
      {"a copy without a corner", false, false, false, AdPosition::BottomRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsRig rig;  // its service sets the bottom-right corner
    auto add_copy = [&] {
      AdsController& copy = rig.add_manager();
      copy.bottomRightbigbanner = false;
      copy.topLefbigbanner = c.copy_sets_top_left;
      rig.frames(2);
    };
    if (c.copy_first) add_copy();
    rig.start_up();
    if (c.hidden) rig.ads().HideBigBannerAd();
    size_t requests = rig.sandbox().requests().size();
    if (!c.copy_first) add_copy();
    int managers = 0;
    rig.test().world().for_each_object([&](GameObject& o) { managers += o.name() == "AdsManager"; });
    EXPECT_EQ(managers, 1) << "the copy is gone";
    rig.ads().ShowBigBannerAd();
    EXPECT_EQ(rig.sandbox().requests().size(), requests) << "the held banner moves; none is asked for anew";
    std::vector<AdPosition> big;
    for (const auto& b : banners(rig))
      if (b.size == AdSize::medium_rectangle()) big.push_back(b.position);
    EXPECT_EQ(big, std::vector<AdPosition>{c.corner});
    for (const auto& line : rig.test().log().lines()) EXPECT_EQ(line.find(" warning "), std::string::npos) << line;
  }
}

TEST(Banner, HideAndReleaseOfTheBigBanner) {
  AdsRig rig;
  rig.mark();
  rig.ads().HideBigBannerAd();
  EXPECT_EQ(rig.since_mark(), std::vector<std::string>{"Hide banner.........."});
  EXPECT_TRUE(rig.sandbox().requests().empty());

  rig.start_up();
  ASSERT_EQ(banners(rig).size(), 2u);
  rig.ads().DestroyBigBannerAd();
  rig.ads().DestroyBigBannerAd();
  rig.ads().HideBigBannerAd();
  ASSERT_EQ(banners(rig).size(), 1u);
  EXPECT_EQ(banners(rig)[0].size, AdSize::banner());

  size_t requests = rig.sandbox().requests().size();
  rig.ads().ShowBigBannerAd();
  EXPECT_EQ(rig.sandbox().requests().size(), requests + 1) << "an empty slot requests a new one";
  rig.seconds(0.6);
  EXPECT_EQ(banners(rig).size(), 2u);
  for (const auto& line : rig.test().log().lines()) EXPECT_EQ(line.find(" warning "), std::string::npos) << line;
}

// A placement released while it loads and then requested again: only the new load may report,
// and only the new banner may come on screen. The first load asks for another position, so a
// stale result would show where it is not wanted.
TEST(Banner, AStaleLoadNeverReachesAPlacementReleasedAndRequestedAgain) {
  struct Case {
    const char* name;
    AdSize size;
    void (*request_elsewhere)(AdsController&);
    void (*release)(AdsController&);
    void (*show)(AdsController&);
    AdPosition wanted;
  };
  const Case cases[] = {
      {"standard", AdSize::banner(), [](AdsController& a) { a.RequestBannerAdLeft(); },
       [](AdsController& a) { a.DestroyBannerAd(); }, [](AdsController& a) { a.ShowBannerAd(); }, AdPosition::Top},
      {"big", AdSize::medium_rectangle(),
       [](AdsController& a) {
         a.topLefbigbanner = true;
         a.RequestBigBannerAd();
         a.topLefbigbanner = false;
       },
       [](AdsController& a) { a.DestroyBigBannerAd(); }, [](AdsController& a) { a.ShowBigBannerAd(); },
       AdPosition::BottomRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsRig rig;
    HookRecorder& hooks = rig.record_hooks();
    rig.start_up();
    auto placed = [&] {
      std::vector<AdPosition> at;
      for (const auto& b : banners(rig))
        if (b.size == c.size) at.push_back(b.position);
      return at;
    };
    ASSERT_EQ(placed().size(), 1u);
    hooks.calls.clear();
    rig.mark();

    c.request_elsewhere(rig.ads());
    rig.seconds(0.25);
    c.release(rig.ads());
    c.show(rig.ads());  // requests it again
    rig.seconds(0.35);  // past the released load's result, before the new one's
    EXPECT_TRUE(placed().empty());
    EXPECT_EQ(rig.since_mark(), (std::vector<std::string>{"Requesting Banner ad.", "Requesting Banner ad."}));

    rig.seconds(0.3);
    EXPECT_EQ(placed(), std::vector<AdPosition>{c.wanted});
    EXPECT_EQ(rig.since_mark(),
              (std::vector<std::string>{"Requesting Banner ad.", "Requesting Banner ad.", "Banner ad loaded."}));
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"Loaded"});
    EXPECT_EQ(banners(rig).size(), 2u) << "the other placement stays";
    for (const auto& line : rig.test().log().lines()) EXPECT_EQ(line.find(" warning "), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace sw::test
