/*
 * Regroups bytes into six-bit digits and back. Both directions push new bits in at the low end of
 * a 32-bit register and take finished groups from its top, with `held` counting the bits still
 * waiting.
 */
#include "ride/rules/link_text.h"

#include <array>
#include <cstdint>

namespace sw {

namespace {

constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives a digit's value, 0 to 63, or -1 for any other character; the table is built on the first
// call.
int value_of(char c) {
  static const std::array<int8_t, 256> values = [] {
    std::array<int8_t, 256> v{};
    v.fill(-1);
    for (size_t i = 0; i < kDigits.size(); ++i) v[static_cast<uint8_t>(kDigits[i])] = static_cast<int8_t>(i);
    return v;
  }();
  return values[static_cast<uint8_t>(c)];
}

}  // namespace

std::string to_link_text(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int held = 0;
  for (char c : bytes) {
    bits = (bits << 8) | static_cast<uint8_t>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out.push_back(kDigits[(bits >> held) & 0x3F]);
    }
  }
  // The last 2 or 4 bits are filled up with zeros on the right: the single byte 0xFF becomes "_w".
  if (held > 0) out.push_back(kDigits[(bits << (6 - held)) & 0x3F]);
  return out;
}

std::optional<std::string> from_link_text(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int held = 0;
  for (char c : text) {
    int v = value_of(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  return out;
}

}  // namespace sw
