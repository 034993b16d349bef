// Glyph atlases: rasterised glyph sheets as textures, one per font and pixel size.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/font_raster.h"
#include "engine/render/gl_objects.h"
#include "platform/assets.h"

namespace sw {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels relative to the pen on the baseline, y down
  float s0, t0, s1, t1;  // atlas coordinates
};

class BakedFont {
 public:
  // Bakes Latin-1 (32..255) at `pixel_height`; false when the data is not a usable font.
  bool bake(const std::vector<uint8_t>& ttf, float pixel_height);
  GLuint texture() const { return texture_.id(); }  // coverage in its one (red) channel
  float ascent() const { return ascent_; }
  float line_height() const { return line_height_; }
  // The glyph of `codepoint` at pen x; advances the pen. False for a code point it lacks.
  bool glyph(uint32_t codepoint, float& pen_x, GlyphQuad& q) const;
  float advance(uint32_t codepoint) const;

 private:
  std::vector<GlyphSheet::Glyph> glyphs_;  // code points kFirstBakedCodepoint..kLastBakedCodepoint
  gl::TextureName texture_;
  float ascent_ = 0, line_height_ = 0;
};

class FontAtlas {
 public:
  // The baked font for that font asset and size, or nullptr when it cannot be baked.
  const BakedFont* get(const std::shared_ptr<Font>& font, float pixel_height);
  void collect();  // drops atlases of fonts no longer loaded

 private:
  struct Entry {
    std::weak_ptr<Font> font;
    std::unique_ptr<BakedFont> baked;  // null when baking failed
  };
  std::map<std::pair<const Font*, int>, Entry> entries_;
};

// Decodes one UTF-8 code point at i and moves i past it; U+FFFD for a broken sequence.
uint32_t next_codepoint(std::string_view s, size_t& i);

}  // namespace sw
