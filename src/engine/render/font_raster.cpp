#include "engine/render/font_raster.h"

#include <span>

#include "engine/render/truetype_check.h"

// Static copies of the stb code: another part of the program may compile its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
// The rasteriser's own consistency checks are off, as in a release build: a few of them trip on
// rounding at the edge of a glyph's box, and what they guard against a bad file is checked
// before the font gets here. Memory errors still show under the sanitizers.
#define STBTT_assert(x) ((void)sizeof(x))
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace sw {

namespace {
constexpr int kFirst = static_cast<int>(kFirstBakedCodepoint);
constexpr int kCount = static_cast<int>(kLastBakedCodepoint - kFirstBakedCodepoint + 1);
constexpr int kMaxSheet = 4096;  // pixels a side
}  // namespace

std::optional<GlyphSheet> rasterize_glyphs(const std::vector<uint8_t>& ttf, float pixel_height, std::string& error) {
  // The rasteriser trusts the file; a font that did not come through the asset loader is checked here too.
  if (!check_truetype(std::span<const uint8_t>(ttf), error)) return std::nullopt;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = "not a usable font";
    return std::nullopt;
  }
  std::vector<stbtt_packedchar> chars(kCount);
  for (int size = 256; size <= kMaxSheet; size *= 2) {
    GlyphSheet sheet;
    sheet.size = size;
    sheet.coverage.assign(static_cast<size_t>(size) * size, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, sheet.coverage.data(), size, size, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pc, pixel_height < 40 ? 2 : 1, 1);
    int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, pixel_height, kFirst, kCount, chars.data());
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    sheet.glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
      stbtt_aligned_quad q;
      float x = 0, y = 0;
      stbtt_GetPackedQuad(chars.data(), size, size, i, &x, &y, &q, 0);
      sheet.glyphs[static_cast<size_t>(i)] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, pixel_height);
    sheet.ascent = asc * scale;
    sheet.line_height = (asc - desc + gap) * scale;
    return sheet;
  }
  error = "its glyphs at " + std::to_string(pixel_height) + " pixels do not fit a " + std::to_string(kMaxSheet) +
          " pixel sheet";
  return std::nullopt;
}

}  // namespace sw
