#include "engine/render/font_atlas.h"

#include <cmath>

// Static copies of the stb code: another part of the program may compile its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace sw {

namespace {
constexpr int kFirst = 32, kCount = 224;  // Latin-1 without the control codes
}

bool BakedFont::bake(const std::vector<uint8_t>& ttf, float pixel_height) {
  if (ttf.size() < 12) return false;
  stbtt_fontinfo info;
  int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) return false;
  std::vector<stbtt_packedchar> chars(kCount);
  for (int size = 256; size <= 4096; size *= 2) {
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), size, size, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, pixel_height < 40 ? 2 : 1, 1);
    int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, pixel_height, kFirst, kCount, chars.data());
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    // Coverage only, one byte a pixel: the canvas draws it as white with that alpha.
    texture_ = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glyphs_.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
      stbtt_aligned_quad q;
      float x = 0, y = 0;
      stbtt_GetPackedQuad(chars.data(), size, size, i, &x, &y, &q, 0);
      glyphs_[static_cast<size_t>(i)] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, pixel_height);
    ascent_ = asc * scale;
    line_height_ = (asc - desc + gap) * scale;
    return true;
  }
  return false;
}

bool BakedFont::glyph(uint32_t cp, float& pen_x, GlyphQuad& q) const {
  if (cp < static_cast<uint32_t>(kFirst) || cp >= static_cast<uint32_t>(kFirst + kCount)) return false;
  const Glyph& g = glyphs_[cp - kFirst];
  q = {pen_x + g.x0, g.y0, pen_x + g.x1, g.y1, g.s0, g.t0, g.s1, g.t1};
  pen_x += g.advance;
  return true;
}

float BakedFont::advance(uint32_t cp) const {
  if (cp < static_cast<uint32_t>(kFirst) || cp >= static_cast<uint32_t>(kFirst + kCount)) return 0;
  return glyphs_[cp - kFirst].advance;
}

const BakedFont* FontAtlas::get(const std::shared_ptr<Font>& font, float pixel_height) {
  if (!font) return nullptr;
  int px = std::max(1, static_cast<int>(std::lround(pixel_height)));
  px = std::min(px, 512);
  auto key = std::make_pair(font.get(), px);
  auto it = entries_.find(key);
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
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return 0xFFFD;
  }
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
