// Font files with arbitrary bytes: the check refuses them with a reason, or every baked glyph
// rasterises without a read outside the data, at a small size (oversampled) and a large one.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/font_raster.h"
#include "engine/render/truetype_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> ttf(data, data + size);
  std::string error;
  if (!sw::check_truetype(std::span<const uint8_t>(ttf), error)) {
    if (error.rfind("not a usable font: ", 0) != 0) sw::fuzz::broken("a refused font gives no reason");
    return 0;
  }
  for (float pixels : {12.0f, 64.0f}) {
    auto sheet = sw::rasterize_glyphs(ttf, pixels, error);
    if (!sheet) {
      if (error.empty()) sw::fuzz::broken("a font that cannot be baked gives no reason");
      continue;
    }
    if (sheet->coverage.size() != static_cast<size_t>(sheet->size) * sheet->size)
      sw::fuzz::broken("a glyph sheet is not the size it says");
    for (const auto& g : sheet->glyphs)
      if (!std::isfinite(g.x0 + g.y0 + g.x1 + g.y1 + g.advance)) sw::fuzz::broken("a glyph has no finite place");
  }
  return 0;
}
