#include "engine/host/pixel_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace sw {
namespace {

constexpr double kDisplay = 1.0 / 60;

TEST(PixelBudget, TheBackingStoreIsTheSmallerOfThePixelBudgetAndTwoPixelsACssPixel) {
  struct Case {
    double css_w, css_h, device;
    int width, height;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Case c : {
           Case{915, 412, 2.6, 1825, 822},   // a phone held sideways: 1.5 MP, not the 2.5 its pixels make
           Case{915, 412, 1, 915, 412},      // every device pixel, under the budget
           Case{412, 915, 3, 822, 1825},     // upright
           Case{375, 667, 2, 750, 1334},     // a small phone: twice across, under 1.5 MP
           Case{1280, 800, 1, 1280, 800},    // a desktop window
           Case{1280, 800, 2, 1549, 968},    // the same on a high-density screen
           Case{2560, 1440, 1, 2560, 1440},  // never under one pixel a CSS pixel, past the budget too
           Case{1280, 800, 0.5, 640, 400},   // zoomed out: the device's own ratio
           Case{0, -5, nan, 1, 1},           // nothing usable
       }) {
    PixelBudget b(kDisplay);
    b.set_page(c.css_w, c.css_h, c.device);
    const auto size = b.backing();
    EXPECT_EQ(size.width, c.width) << c.css_w << "x" << c.css_h << " at " << c.device;
    EXPECT_EQ(size.height, c.height) << c.css_w << "x" << c.css_h << " at " << c.device;
    EXPECT_LE(size.width * double(size.height), std::max(PixelBudget::kMaxPixels, c.css_w * c.css_h) + 2 * size.width);
  }
}

// Frames of the given interval for that many seconds; how often the budget changed meanwhile.
int run(PixelBudget& b, double interval, double seconds) {
  int changes = 0;
  for (double t = 0; t < seconds; t += interval) changes += b.frame(interval) ? 1 : 0;
  return changes;
}

TEST(PixelBudget, SlowFramesTakeItDownStepByStepToOnePixelACssPixelAndFastOnesBringItBack) {
  PixelBudget b(kDisplay);
  b.set_page(915, 412, 2.6);
  const double full = b.ratio();
  run(b, 1.0 / 30, 1.01);  // a second of slow frames: a step
  EXPECT_EQ(b.steps_down(), 1);
  EXPECT_NEAR(b.ratio(), full * PixelBudget::kStep, 1e-9);
  run(b, 1.0 / 30, 30);  // however slow, never below the floor
  EXPECT_DOUBLE_EQ(b.ratio(), 1.0);
  EXPECT_EQ(b.backing().width, 915);
  const int lowest = b.steps_down();

  // Keeping up: a step back up every few seconds, up to the whole budget and no further.
  run(b, kDisplay, PixelBudget::kFirstWait + 1);
  EXPECT_EQ(b.steps_down(), lowest - 1);
  run(b, kDisplay, 600);
  EXPECT_EQ(b.steps_down(), 0);
  EXPECT_DOUBLE_EQ(b.ratio(), full);
}

TEST(PixelBudget, FramesFarTooSlowTakeItDownSeveralStepsInOneJudgement) {
  PixelBudget b(kDisplay);
  b.set_page(915, 412, 2.6);
  const double pixels = b.backing().width * double(b.backing().height);
  EXPECT_EQ(run(b, 1.0 / 12, PixelBudget::kWindow / 12.0 + 0.01), 1);  // a judgement of 12 fps
  EXPECT_EQ(b.steps_down(), 4);
  // Near the pixels that would keep up (a fifth at 5 x the interval, 1.1 x allowed), not under.
  const double now = b.backing().width * double(b.backing().height);
  EXPECT_GE(now / pixels, 1.1 / 5);
  EXPECT_LE(now / pixels, 1.1 / 5 / PixelBudget::kStep / PixelBudget::kStep);
}

TEST(PixelBudget, AStepUpTheFramesCannotBearIsTakenBackAndTriedLessAndLessOften) {
  // A device that keeps up a step below the full budget and not at it.
  PixelBudget b(kDisplay);
  b.set_page(915, 412, 2.6);
  auto interval = [&] { return b.steps_down() >= 1 ? kDisplay : 1.0 / 40; };
  int changes = 0, ups = 0;
  for (double t = 0; t < 20 * 60; t += interval()) {
    const int before = b.steps_down();
    if (b.frame(interval())) ++changes;
    if (b.steps_down() < before) ++ups;
  }
  // Twenty minutes: tries after 3, 6, 12, ... seconds, then one every two minutes, each taken back.
  EXPECT_GE(ups, 8);
  EXPECT_LE(ups, 16);
  EXPECT_LE(changes, 2 * ups + 1);
}

TEST(PixelBudget, FramesBetweenSlowAndKeepingUpAndLongPausesLeaveItAsItIs) {
  PixelBudget b(kDisplay);
  b.set_page(915, 412, 2.6);
  run(b, 1.0 / 30, 1.01);
  ASSERT_EQ(b.steps_down(), 1);
  EXPECT_EQ(run(b, kDisplay * 1.15, 60), 0);  // 52 fps: neither
  EXPECT_EQ(run(b, 2.0, 60), 0);              // a hidden tab's frames say nothing
  for (double odd : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    for (int i = 0; i < PixelBudget::kWindow; ++i) EXPECT_FALSE(b.frame(odd));
  EXPECT_EQ(b.steps_down(), 1);
}

TEST(PixelBudget, ANewPageSizeKeepsTheStepsItCanStillTake) {
  PixelBudget b(kDisplay);
  b.set_page(915, 412, 2.6);
  run(b, 1.0 / 30, 2.01);
  ASSERT_EQ(b.steps_down(), 2);
  b.set_page(412, 915, 2.6);  // turned round: the same budget
  EXPECT_EQ(b.steps_down(), 2);
  EXPECT_EQ(b.backing().width, 594);  // 412 x 1.441
  EXPECT_EQ(b.backing().height, 1319);
  b.set_page(1280, 800, 1);  // one pixel a CSS pixel is all there is: nothing to come back up
  EXPECT_EQ(b.steps_down(), 0);
}

}  // namespace
}  // namespace sw
