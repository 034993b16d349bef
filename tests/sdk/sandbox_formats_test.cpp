// The sandbox's ad formats driven directly, as a phone SDK's ads would be: loads, their results
// and the release, on the worker thread that delivers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "sdk/ads_sandbox.h"
#include "sdk/install.h"
#include "support/test_engine.h"

namespace sw {
namespace {

struct Results {
  std::atomic<int> loaded{0};
  std::atomic<int> failed{0};
};

template <class Ad>
std::shared_ptr<Ad> counted(std::shared_ptr<Ad> ad, Results& results) {
  ad->on_loaded.subscribe([&results] { ++results.loaded; });
  ad->on_load_failed.subscribe([&results](const AdError&) { ++results.failed; });
  return ad;
}

// An ad of one loadable format, with its results counted.
struct Format {
  const char* name;
  const char* released_warning;  // null: the format has no release
  std::function<void(AdsSandbox&, Results&, std::function<void()>& load, std::function<void()>& release)> make;
};

const Format kFormats[] = {
    {"banner", "Ads sandbox: a released banner was used.",
     [](AdsSandbox& s, Results& r, auto& load, auto& release) {
       auto ad = counted(s.create_banner("unit/banner", AdSize::banner(), AdPosition::Top), r);
       load = [ad] { ad->load({}); };
       release = [ad] { ad->destroy(); };
     }},
    {"interstitial", "Ads sandbox: a released interstitial was used.",
     [](AdsSandbox& s, Results& r, auto& load, auto& release) {
       auto ad = counted(s.create_interstitial("unit/interstitial"), r);
       load = [ad] { ad->load({}); };
       release = [ad] { ad->destroy(); };
     }},
    {"rewarded", nullptr,
     [](AdsSandbox& s, Results& r, auto& load, auto&) {
       auto ad = counted(s.create_rewarded("unit/rewarded"), r);
       load = [ad] { ad->load({}); };
     }},
};

// A fresh sandbox holding one ad of the format, loading from the start.
struct OneAd {
  explicit OneAd(const Format& format) {
    install_sdk_stand_ins(t.engine(), {});  // latency 0.5 s, every load fills
    sandbox = dynamic_cast<AdsSandbox*>(t.engine().services().ads);
    format.make(*sandbox, results, load, release);
    load();
  }
  // Runs on, then one frame more: a frame's update waits for the last frame's deliveries.
  void seconds(double s) {
    t.seconds(s);
    t.frames(1);
  }
  Results results;  // outlives the sandbox's deliveries
  test::TestEngine t;
  AdsSandbox* sandbox = nullptr;
  std::function<void()> load, release;  // they hold the ad
};

TEST(SandboxFormats, OnlyTheLatestLoadOfAnAdReportsItsResult) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    OneAd f(format);
    f.seconds(0.25);
    f.load();
    f.seconds(0.3);  // past the first load's result, before the second's
    EXPECT_EQ(f.results.loaded, 0);
    EXPECT_EQ(f.results.failed, 0);
    EXPECT_TRUE(f.sandbox->on_screen().empty());
    f.seconds(0.3);
    EXPECT_EQ(f.results.loaded, 1);
    EXPECT_EQ(f.results.failed, 0);
  }
}

TEST(SandboxFormats, AReleasedAdReportsNothingAndWarnsWhenUsed) {
  for (const Format& format : kFormats) {
    if (!format.released_warning) continue;
    SCOPED_TRACE(format.name);
    OneAd f(format);
    f.seconds(0.25);
    f.release();
    f.seconds(0.5);
    EXPECT_EQ(f.results.loaded + f.results.failed, 0);
    EXPECT_TRUE(f.sandbox->on_screen().empty());
    EXPECT_FALSE(f.t.logged(format.released_warning));
    f.load();
    f.release();
    auto lines = f.t.log().messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), format.released_warning), 2);
  }
}

// A banner is its size in points at the screen's density, where it fits: one taller than
// kMostOfHeight of the screen (a medium rectangle on a phone held sideways) or wider than the
// screen is shown smaller in its own shape, still in its corner.
TEST(SandboxFormats, ABannerTooBigForTheScreenIsShownSmallerInItsShape) {
  struct Case {
    const char* screen;
    int width, height;
    float scale;  // pixels a point is
    AdSize size;
    AdPosition position;
    Rect expected;
  };
  const Case cases[] = {
      {"a window", 1280, 800, 1, AdSize::medium_rectangle(), AdPosition::TopLeft, {0, 0, 300, 250}},
      {"a small window", 800, 600, 1, AdSize::medium_rectangle(), AdPosition::BottomLeft, {0, 375, 270, 225}},
      {"a phone at 420 dpi",
       2400,
       1080,
       2.625f,
       AdSize::medium_rectangle(),
       AdPosition::BottomRight,
       {1914, 675, 486, 405}},
      {"a phone at 420 dpi", 2400, 1080, 2.625f, AdSize::banner(), AdPosition::Top, {780, 0, 840, 131.25f}},
      {"a narrow screen", 300, 800, 1, AdSize::banner(), AdPosition::TopRight, {0, 0, 300, 46.875f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << ", " << c.size.width << " x " << c.size.height);
    const Rect r = AdsSandbox::banner_rect(c.size, c.position, c.width, c.height, c.scale);
    EXPECT_NEAR(r.x, c.expected.x, 0.01f);
    EXPECT_NEAR(r.y, c.expected.y, 0.01f);
    EXPECT_NEAR(r.width, c.expected.width, 0.01f);
    EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    EXPECT_NEAR(r.width * static_cast<float>(c.size.height), r.height * static_cast<float>(c.size.width), 0.01f)
        << "its shape";
  }
}

}  // namespace
}  // namespace sw
