/*
 * Turns fonts into glyph textures and text into positioned quads. FontAtlas::get bakes a font at a
 * whole pixel size and keeps the result; a caller then walks its string with next_codepoint and
 * hands the code points to BakedFont::glyph, which moves the pen along. Baking and dropping
 * atlases both touch textures, so they need a current GL context.
 */
#include "engine/render/font_atlas.h"

#include <cmath>

#include "engine/render/font_raster.h"
#include "engine/render/truetype_check.h"

namespace sw {

namespace {
constexpr uint32_t kFirst = kFirstBakedCodepoint, kLast = kLastBakedCodepoint;
}

bool BakedFont::bake(const std::vector<uint8_t>& ttf, float pixel_height) {
  std::string error;
  auto sheet = rasterize_glyphs(ttf, pixel_height, error);
  if (!sheet) return false;
  // Coverage only, one byte a pixel: the canvas draws it as white with that alpha.
  texture_ = gl::make_texture();
  glBindTexture(GL_TEXTURE_2D, texture_.id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, sheet->size, sheet->size, 0, GL_RED, GL_UNSIGNED_BYTE, sheet->coverage.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glyphs_ = std::move(sheet->glyphs);
  ascent_ = sheet->ascent;
  line_height_ = sheet->line_height;
  return true;
}

bool BakedFont::glyph(uint32_t cp, float& pen_x, GlyphQuad& q) const {
  if (cp < kFirst || cp > kLast) return false;
  // Glyphs lie in code point order from 32, so 'A' (65) is entry 33.
  const GlyphSheet::Glyph& g = glyphs_[cp - kFirst];
  q = {pen_x + g.x0, g.y0, pen_x + g.x1, g.y1, g.s0, g.t0, g.s1, g.t1};
  pen_x += g.advance;
  return true;
}

float BakedFont::advance(uint32_t cp) const {
  if (cp < kFirst || cp > kLast) return 0;
  return glyphs_[cp - kFirst].advance;
}

const BakedFont* FontAtlas::get(const std::shared_ptr<Font>& font, float pixel_height) {
  if (!font) return nullptr;
  // Rounding lets 15.6 and 16.2 share the 16 pixel atlas.
  int px = std::max(1, static_cast<int>(std::lround(pixel_height)));
  px = std::min(px, 512);
  auto key = std::make_pair(font.get(), px);
  auto it = entries_.find(key);
  // The key is a bare address that a later font may reuse, hence the expiry check. A failed bake
  // is a hit too: it returns null without another try.
  if (it != entries_.end() && !it->second.font.expired()) return it->second.baked.get();
  auto baked = std::make_unique<BakedFont>();
  if (!baked->bake(font->ttf, static_cast<float>(px))) baked.reset();
  const BakedFont* raw = baked.get();
  entries_[key] = {font, std::move(baked)};
  return raw;
}

void FontAtlas::collect() {
  std::erase_if(entries_, [](const auto& e) { return e.second.font.expired(); });
}

uint32_t next_codepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // With two bytes left, a three-byte lead gives i + 2 == size and counts as broken. Only one byte
  // is skipped, so decoding resumes at the next.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + static_cast<size_t>(k));
    if ((n >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace sw
