// The Latin-1 glyphs of a TrueType font rasterised into one square coverage sheet (CPU only).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw {

struct GlyphSheet {
  struct Glyph {
    float x0, y0, x1, y1;  // pixels relative to the pen on the baseline, y down
    float s0, t0, s1, t1;  // sheet coordinates
    float advance;         // pixels
  };
  int size = 0;                   // the sheet's side in pixels
  std::vector<uint8_t> coverage;  // size * size, a row at a time
  std::vector<Glyph> glyphs;      // kFirstBakedCodepoint..kLastBakedCodepoint
  float ascent = 0, line_height = 0;
};

// The sheet at `pixel_height`, or nothing with the reason when the data is not a usable font.
std::optional<GlyphSheet> rasterize_glyphs(const std::vector<uint8_t>& ttf, float pixel_height, std::string& error);

}  // namespace sw
