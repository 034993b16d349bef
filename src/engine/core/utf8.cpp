/*
 * Decodes one sequence at a time and checks the resulting code point; empty text passes.
 */
#include "engine/core/utf8.h"

#include <cstdint>

namespace sw {

bool is_utf8(std::string_view text) {
  size_t i = 0, n = text.size();
  auto at = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  while (i < n) {
    uint8_t c = at(i);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Bytes to follow the lead byte: 0xE2 gives 2, and E2 82 AC decodes to 0x20AC. A stray
    // continuation byte gives -1.
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= n) return false;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      uint8_t b = at(i + static_cast<size_t>(k));
      if ((b >> 6) != 0x2) return false;
      cp = cp << 6 | (b & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Indexed by extra: C0 80 decodes to 0, below 0x80, so it is overlong.
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace sw
