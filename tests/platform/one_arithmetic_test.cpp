// A ride recorded on one build replays on another because both do the ride's arithmetic alike:
// kept so at its source, not by corrections carried in the recording. No build fuses a multiply
// and an add (-ffp-contract=off, on every target), and the float trigonometry of platform/math.h
// is the double functions' rounded. The page's check shared_ride (tests/web/rides.js) compares a
// ride's outcome there with this build's.
#include <gtest/gtest.h>

namespace sw {
namespace {

TEST(OneArithmetic, AMultiplyAndAnAddRoundTwiceAsWritten) {
  // Values whose product's last bits a fused multiply-add would keep.
  struct Case {
    float a, b, c;
  };
  const Case cases[] = {{1.0f + 0x1p-12f, 1.0f - 0x1p-12f, -1.0f}, {3.1f, 7.7f, -23.87f}, {0.1f, 0.3f, -0.03f}};
  for (const Case& k : cases) {
    volatile float a = k.a, b = k.b, c = k.c;  // nothing for the compiler to fold
    const float written = a * b + c;
    volatile float product = a * b;
    EXPECT_EQ(written, product + c) << k.a << " * " << k.b << " + " << k.c;
  }
}

}  // namespace
}  // namespace sw
