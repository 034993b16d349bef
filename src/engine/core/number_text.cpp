#include "platform/number_text.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// fast_float reads as std::from_chars does, and is there where the standard library (libc++ 14)
// has no floating-point from_chars. Where it has no floating-point to_chars either, fixed-point
// texts are written digit by digit (snprintf, which the HUD would call every frame, costs many
// times as much in the browser); the shortest text needs only snprintf and strtod.

namespace sw {

namespace {

// Whether the digits before any exponent in [first, last) hold a non-zero one.
bool has_nonzero_digit(const char* first, const char* last) {
  for (const char* p = first; p != last && *p != 'e' && *p != 'E'; ++p)
    if (*p >= '1' && *p <= '9') return true;
  return false;
}

template <class T>
std::from_chars_result read(const char* first, const char* last, T& out) {
  T v{};
  auto r = fast_float::from_chars(first, last, v);
  std::from_chars_result result{r.ptr, r.ec};
  if (r.ec != std::errc()) return result;
  // fast_float rounds what is out of range to infinity or zero; std::from_chars refuses it.
  bool literal_inf = r.ptr != first && (r.ptr[-1] == 'f' || r.ptr[-1] == 'F' || r.ptr[-1] == 'y' || r.ptr[-1] == 'Y');
  if ((std::isinf(v) && !literal_inf) || (v == 0 && has_nonzero_digit(first, r.ptr))) {
    result.ec = std::errc::result_out_of_range;
    return result;
  }
  out = v;
  return result;
}

}  // namespace

std::from_chars_result number_from_chars(const char* first, const char* last, double& out) {
  return read(first, last, out);
}

std::from_chars_result number_from_chars(const char* first, const char* last, float& out) {
  return read(first, last, out);
}

std::to_chars_result fixed_to_chars(char* first, char* last, double v, int decimals) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::to_chars(first, last, v, std::chars_format::fixed, decimals);
#else
  return fixed_to_chars_by_digits(first, last, v, decimals);
#endif
}

std::to_chars_result fixed_to_chars_by_digits(char* first, char* last, double v, int decimals) {
  // The whole part as an integer and the fraction as 64 binary places, both exact, then the
  // fraction times 10^decimals rounded half to even on the exact remainder, as printf rounds.
  constexpr int kMostDecimals = 19;  // 10^19 < 2^64
  const double size = std::fabs(v);
  if (!std::isfinite(v) || decimals < 0 || decimals > kMostDecimals || size >= 0x1p63)
    return fixed_to_chars_by_printf(first, last, v, decimals);
  const double whole_part = std::floor(size);
  const double places = std::ldexp(size - whole_part, 64);  // exact: a power of two apart
  if (places != std::floor(places)) return fixed_to_chars_by_printf(first, last, v, decimals);  // bits past 2^-64
  uint64_t whole = static_cast<uint64_t>(whole_part);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  using u128 = unsigned __int128;
  const u128 product = static_cast<u128>(static_cast<uint64_t>(places)) * scale;
  uint64_t digits = static_cast<uint64_t>(product >> 64);
  const uint64_t rest = static_cast<uint64_t>(product), half = uint64_t{1} << 63;
  const bool odd = decimals > 0 ? (digits & 1) != 0 : (whole & 1) != 0;
  if (rest > half || (rest == half && odd)) ++digits;
  if (digits == scale) {  // rounded up into the whole part
    digits = 0;
    ++whole;
  }

  char text[48];
  char* at = text;
  if (std::signbit(v)) *at++ = '-';
  at = std::to_chars(at, text + sizeof text, whole).ptr;
  if (decimals > 0) {
    *at++ = '.';
    for (int i = decimals - 1; i >= 0; --i, digits /= 10) at[i] = static_cast<char>('0' + digits % 10);
    at += decimals;
  }
  const auto n = at - text;
  if (n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

std::to_chars_result fixed_to_chars_by_printf(char* first, char* last, double v, int decimals) {
  char text[401];  // the widest double, 309 digits, with up to 90 decimals
  int n = std::snprintf(text, sizeof text, "%.*f", decimals, v);
  if (n < 0 || n >= static_cast<int>(sizeof text) || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

std::string shortest_number_text(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The fewest significant digits that read back as v, as "d.ddde±x".
  char sci[40];
  int digits = 1;
  for (; digits < 17; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    if (std::strtod(sci, nullptr) == v) break;
  }
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
  std::string text(sci);
  bool negative = text[0] == '-';
  std::string mantissa;  // the significant digits alone
  size_t e = text.find('e');
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') mantissa += text[i];
  int exponent = std::atoi(text.c_str() + e + 1);

  // The fixed form of the same digits.
  std::string fixed = negative ? "-" : "";
  if (exponent >= 0) {
    int whole = exponent + 1;
    if (static_cast<int>(mantissa.size()) <= whole) {
      // A whole number is written with its exact digits, as to_chars does.
      char exact[320];
      std::snprintf(exact, sizeof exact, "%.0f", v);
      fixed = exact;
    } else {
      fixed += mantissa.substr(0, whole) + "." + mantissa.substr(whole);
    }
  } else {
    fixed += "0." + std::string(-exponent - 1, '0') + mantissa;
  }
  // The scientific form as to_chars writes it: at least two exponent digits.
  char exp_text[16];
  std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string scientific = negative ? "-" : "";
  scientific += mantissa.substr(0, 1);
  if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
  scientific += exp_text;
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace sw
