// The --ads option text.
#include "sdk/sandbox_options.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Checks that the option text is read key by key over the defaults, and that one bad entry refuses
// the whole text and leaves the options as they were.
TEST(SandboxOptions, ReadsEveryKeyAndKeepsTheRest) {
  SandboxOptions o;
  std::string error;
  // The space before latency is deliberate: blanks after a comma are accepted.
  ASSERT_TRUE(parse_sandbox_options("fill=0.25, latency=2,dismiss=0,fallback.fill=0,paid=1,thread=main", o, error))
      << error;
  EXPECT_DOUBLE_EQ(o.fill, 0.25);
  EXPECT_DOUBLE_EQ(o.latency, 2);
  EXPECT_DOUBLE_EQ(o.dismiss, 0);
  EXPECT_DOUBLE_EQ(o.fallback_fill, 0);
  EXPECT_TRUE(o.paid);
  EXPECT_FALSE(o.worker_thread);

  SandboxOptions d;
  ASSERT_TRUE(parse_sandbox_options("", d, error));
  EXPECT_DOUBLE_EQ(d.fill, 1);
  EXPECT_DOUBLE_EQ(d.latency, 0.5);
  EXPECT_DOUBLE_EQ(d.dismiss, 1);
  EXPECT_TRUE(d.worker_thread);
  EXPECT_FALSE(d.paid);
}

TEST(SandboxOptions, BadInputIsRefusedAndChangesNothing) {
  // NaN needs its own case because it compares false with every bound. The text with the doubled
  // comma opens with a valid fill, which must not be kept.
  const char* bad[] = {"fill=2",     "fill=-0.1",  "fill=abc", "latency=-1",          "latency=nan", "paid=yes",
                       "thread=gpu", "colour=red", "fill",     "fill=0.5,,latency=1", "dismiss=1s"};
  for (const char* text : bad) {
    SandboxOptions o;
    // Differs from the default of 0.5, so a parser that reset the options on failure would be
    // caught too.
    o.latency = 3;
    std::string error;
    EXPECT_FALSE(parse_sandbox_options(text, o, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_DOUBLE_EQ(o.latency, 3) << text;
    EXPECT_DOUBLE_EQ(o.fill, 1) << text;
  }
}

}  // namespace
}  // namespace sw
