// TrueType fonts checked before the glyph rasteriser (stb_truetype) sees them: it trusts every
// offset, count and index in the file, so a cut or forged font would make it read outside the
// data. The check covers what baking the Latin-1 glyphs reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sw {

// The code points the glyph atlases bake: Latin-1 without the control codes.
constexpr uint32_t kFirstBakedCodepoint = 32, kLastBakedCodepoint = 255;

// True when the font's tables, character map and the outlines of the baked code points lie
// within the data and hold together; otherwise false with what is wrong and where.
bool check_truetype(std::span<const uint8_t> ttf, std::string& error);

}  // namespace sw
