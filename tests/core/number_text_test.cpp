// The number reader and writer behave as the standard's from_chars and to_chars, which the
// browser build's standard library lacks: they are checked against the native ones.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace sw {
namespace {

// Runs both readers over the same range and compares the error code, the number of characters
// taken and the value. The end pointers are compared as offsets from `first`, so a failure prints
// a readable count instead of an address.
template <class T>
void expect_reads_as_standard(const std::string& text) {
  SCOPED_TRACE(text);
  // None of the case texts spells -7, so a reader that writes to its output while refusing the
  // text shows up as a changed value.
  T ours = T(-7), theirs = T(-7);
  const char* first = text.data();
  const char* last = first + text.size();
  auto a = number_from_chars(first, last, ours);
  auto b = std::from_chars(first, last, theirs);
  EXPECT_EQ(a.ec, b.ec);
  EXPECT_EQ(a.ptr - first, b.ptr - first);
  // NaN is unequal to itself, so EXPECT_EQ would fail even when both readers agree on it.
  if (std::isnan(theirs))
    EXPECT_TRUE(std::isnan(ours));
  else
    EXPECT_EQ(ours, theirs);  // untouched (-7) alike when refused
}

// The texts probe where reading stops as well as what is read: "1.5abc" ends after three
// characters, and "1e+" after one, since an exponent without digits does not belong to the number.
// A leading plus is refused, as from_chars does.
TEST(NumberText, ReadsAsFromChars) {
  const char* cases[] = {
      "0",
      "-0",
      "1",
      "2.5",
      "-17.25",
      ".5",
      "5.",
      "1e3",
      "1E-3",
      "1.5abc",
      "3 4",
      "1e",
      "1e+",
      "+1",
      "",
      "-",
      ".",
      "abc",
      "inf",
      "-inf",
      "infinity",
      "INF",
      "nan",
      "-nan",
      "0x10",
      "1e400",
      "-1e400",
      "1e-400",
      "0e400",
      "0.000",
      "123456789012345678901234567890",
      "2.2250738585072014e-308",
      "4.9e-324",
      "3.4028235e38",
      "3.5e38",
      "1e-50",
      "1.17549435e-38",
      "0.1",
      "-0.0001",
  };
  // Each text goes through both types because their ranges differ: 3.5e38 and 1e-50 are ordinary
  // doubles but lie outside what a float can hold.
  for (const char* c : cases) {
    expect_reads_as_standard<double>(c);
    expect_reads_as_standard<float>(c);
  }
}

// Called without a format or precision, to_chars gives the shortest text that reads back as the
// same double. It writes no closing NUL, so the string is cut at `r.ptr`.
std::string standard_text(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

TEST(NumberText, WritesAsToChars) {
  const double cases[] = {0.0,
                          -0.0,
                          1,
                          10,
                          100,
                          2.5,
                          -17.25,
                          0.1,
                          1.0 / 3,
                          1e20,
                          1e21,
                          1e22,
                          1e-5,
                          123456789.0,
                          1e-7,
                          5e-324,
                          1.7976931348623157e308,
                          1234.5,
                          0.00123,
                          1e100,
                          123e18,
                          100000,
                          1e6,
                          1e15,
                          1e16,
                          1e17};
  for (double v : cases) EXPECT_EQ(shortest_number_text(v), standard_text(v)) << standard_text(v);
  // And across the whole range of bit patterns.
  std::mt19937_64 rng(15);
  for (int i = 0; i < 5000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(shortest_number_text(v), standard_text(v));
  }
  EXPECT_EQ(shortest_number_text(std::numeric_limits<double>::infinity()), "inf");
}

// Fixed-point text: to_chars here, snprintf where the library has none; both as printf writes it.
TEST(NumberText, FixedPointAsPrintf) {
  const double values[] = {0.0,
                           -0.0,
                           0.25,
                           0.35,
                           2.5,
                           -2.5,
                           1.26,
                           12.0,
                           -0.04,
                           1e20,
                           -1e-20,
                           123456.789,
                           1e308,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double v : values)
    for (int decimals : {0, 1, 3}) {
      char expected[400];
      int n = std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
      SCOPED_TRACE(expected);
      char buf[400];
      auto a = fixed_to_chars(buf, buf + sizeof buf, v, decimals);
      ASSERT_EQ(a.ec, std::errc());
      EXPECT_EQ(std::string(buf, a.ptr), std::string(expected, static_cast<size_t>(n)));
      auto b = fixed_to_chars_by_printf(buf, buf + sizeof buf, v, decimals);
      ASSERT_EQ(b.ec, std::errc());
      EXPECT_EQ(std::string(buf, b.ptr), std::string(expected, static_cast<size_t>(n)));
      auto c = fixed_to_chars_by_digits(buf, buf + sizeof buf, v, decimals);
      ASSERT_EQ(c.ec, std::errc());
      EXPECT_EQ(std::string(buf, c.ptr), std::string(expected, static_cast<size_t>(n)));
      // One character short, none writes a partial text.
      EXPECT_EQ(fixed_to_chars(buf, buf + n - 1, v, decimals).ec, std::errc::value_too_large);
      EXPECT_EQ(fixed_to_chars_by_printf(buf, buf + n - 1, v, decimals).ec, std::errc::value_too_large);
      EXPECT_EQ(fixed_to_chars_by_digits(buf, buf + n - 1, v, decimals).ec, std::errc::value_too_large);
    }
}

// The digit writer rounds as printf does where it matters most: on ties of the exact binary value
// (2.5, 0.125, 1.0625), on values just either side of one, at every number of decimals, and over
// a spread of the HUD's distances and speeds and of numbers of every size.
TEST(NumberText, FixedPointByDigitsIsPrintfToTheLastDigit) {
  std::vector<double> values;
  for (int k = -4096; k <= 4096; ++k) values.push_back(k / 64.0);  // ties at every place they fall
  for (int k = 0; k <= 4000; ++k) values.push_back(k * 0.05);      // 0 to 200 Km in the HUD's steps
  std::mt19937_64 random(7);
  for (int i = 0; i < 5000; ++i) {
    const double size = std::ldexp(1.0, static_cast<int>(random() % 140) - 70);
    values.push_back(std::uniform_real_distribution<double>(-size, size)(random));
  }
  for (double v : {0.5, 1.5, 9.5, 0.95, 0.995, 9.995, 99.95, 0x1p63, 0x1p62 + 0.5, 0x1p-64, 0x1p-65, 1e-300})
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300), -v});
  for (double v : values)
    for (int decimals : {0, 1, 2, 3, 9, 19, 20}) {
      char expected[400], got[400];
      int n = std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
      auto r = fixed_to_chars_by_digits(got, got + sizeof got, v, decimals);
      ASSERT_EQ(r.ec, std::errc());
      ASSERT_EQ(std::string(got, r.ptr), std::string(expected, static_cast<size_t>(n))) << decimals << " decimals";
    }
}

}  // namespace
}  // namespace sw
