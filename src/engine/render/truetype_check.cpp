/*
 * Decides whether a font's bytes can go to the glyph rasteriser, by making the rasteriser's reads
 * beforehand through views that note any step outside their range. check_truetype has one
 * FontCheck run through the header, the table directory and the fixed fields, then choose a
 * character map, then follow each baked codepoint from map to metrics to outline. Later steps use
 * the tables, map and height that earlier ones stored, so their order matters. The first failure
 * ends the run, and its message travels back through error_.
 */
#include "engine/render/truetype_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace sw {

namespace {

constexpr int kMaxComponentDepth = 8;         // composite glyphs built of composites
constexpr int64_t kMaxGlyphVertices = 20000;  // a real glyph has a few hundred
constexpr double kMaxCoordinate = 32767;      // outline points are 16-bit
// How far an outline may reach, in font heights: beyond it a bake would flatten curves of
// thousands of pixels.
constexpr double kMaxReach = 16;
constexpr uint32_t kTagTrue = 0x74727565;  // 'true', old Apple TrueType
constexpr uint32_t kTagOtto = 0x4f54544f;  // 'OTTO', CFF outlines
constexpr uint32_t kTagTtcf = 0x74746366;  // 'ttcf', a collection

// A stretch of the file. Reads outside it give 0 and mark it, so that each walk below can make
// exactly the reads the rasteriser makes and learn whether any of them would leave the data.
class Bytes {
 public:
  Bytes() = default;
  Bytes(std::span<const uint8_t> file, int64_t begin, int64_t end) : file_(file), begin_(begin), end_(end) {}
  int64_t size() const { return end_ - begin_; }
  // Once set, the mark stays, so a caller can make a whole run of reads and test outside() once at
  // the end. It belongs to this object: a view cut from the same bytes starts with its own.
  uint8_t u8(int64_t at) const {
    if (at < 0 || at >= size()) {
      outside_ = true;
      return 0;
    }
    return file_[static_cast<size_t>(begin_ + at)];
  }
  // Big-endian, as the font format is: bytes 1 and 2 give 258. Building on u8 means a value
  // straddling the end is marked too.
  uint16_t u16(int64_t at) const { return static_cast<uint16_t>(u8(at) << 8 | u8(at + 1)); }
  int16_t s16(int64_t at) const { return static_cast<int16_t>(u16(at)); }
  // The cast comes before the shift because a uint16_t would be promoted to a signed int, where a
  // set top bit does not fit.
  uint32_t u32(int64_t at) const { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); }
  bool outside() const { return outside_; }
  int64_t begin() const { return begin_; }

 private:
  std::span<const uint8_t> file_;
  int64_t begin_ = 0, end_ = 0;
  mutable bool outside_ = false;  // some read fell outside
};

// Pads to four digits at least: 65 gives U+0041.
std::string hex(uint32_t cp) {
  char s[16];
  std::snprintf(s, sizeof s, "U+%04X", cp);
  return s;
}

// Checks one font, once. It holds a span and not a copy, so the bytes must outlive it.
class FontCheck {
 public:
  explicit FontCheck(std::span<const uint8_t> ttf) : file_(ttf), all_(ttf, 0, static_cast<int64_t>(ttf.size())) {}

  bool run() {
    // The header is 12 bytes, so the reads of the version and the table count below stay inside
    // the file.
    if (file_.size() < 12) return fail("the file is " + std::to_string(file_.size()) + " bytes, too short for a font");
    uint32_t version = all_.u32(0);
    if (version == kTagOtto) return fail("it has CFF outlines; only TrueType outlines are supported");
    if (version == kTagTtcf) return fail("it is a font collection; only single fonts are supported");
    if (version != 0x00010000 && version != kTagTrue) return fail("not a TrueType font");
    int tables = all_.u16(4);
    // A header of 12 bytes and 16 for each table: 10 tables need 172. Past this test, table() can
    // read any directory entry without asking outside().
    if (12 + 16 * static_cast<int64_t>(tables) > all_.size())
      return fail("the file is cut short: its directory of " + std::to_string(tables) + " tables needs " +
                  std::to_string(12 + 16 * tables) + " bytes, the file has " + std::to_string(file_.size()));
    // Every table used later is looked up here first, since tables_[...] would quietly make an
    // empty view for a missing tag.
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
      if (!table(tag, tables)) return false;
    const Bytes &head = tables_["head"], &hhea = tables_["hhea"], &maxp = tables_["maxp"];
    // These sizes cover the fixed reads that follow, up to byte 52 of head, 36 of hhea and 6 of
    // maxp, which is why those are not tested with outside().
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6)
      return fail("its head, hhea or maxp table is shorter than its fixed fields");
    int units = head.u16(18);
    if (units < 16 || units > 16384) return fail("its units per em (" + std::to_string(units) + ") are not 16..16384");
    loca_long_ = head.u16(50);
    if (loca_long_ > 1) return fail("its glyph index format " + std::to_string(loca_long_) + " is not 0 or 1");
    glyphs_ = maxp.u16(4);
    // The descent is normally negative: 800 and -200 give a height of 1000.
    height_ = hhea.s16(4) - hhea.s16(6);
    if (height_ <= 0) return fail("its ascent is not above its descent");
    return character_map() && baked_glyphs();
  }

  const std::string& error() const { return error_; }

 private:
  struct Shape {
    int64_t vertices = 0;
    double bound = 0;  // the largest coordinate of any vertex, either sign
  };

  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  // The first directory entry of that tag, as the rasteriser finds it, within the file.
  bool table(const char* tag, int tables) {
    // The first match decides: if it lies out of range the font fails, even if a later entry has
    // the same tag.
    for (int i = 0; i < tables; ++i) {
      int64_t rec = 12 + 16 * static_cast<int64_t>(i);
      uint32_t t = all_.u32(rec);
      // The four letters packed in file order, so that "head" becomes 0x68656164.
      uint32_t want = static_cast<uint32_t>(tag[0]) << 24 | static_cast<uint32_t>(tag[1]) << 16 |
                      static_cast<uint32_t>(tag[2]) << 8 | static_cast<uint32_t>(tag[3]);
      if (t != want) continue;
      // Both are 32-bit values held in 64 bits, so their sum below cannot wrap round and pass as a
      // small one.
      int64_t offset = all_.u32(rec + 8), length = all_.u32(rec + 12);
      if (offset < 12 + 16 * static_cast<int64_t>(tables) || offset + length > all_.size())
        return fail("the file is cut short or forged: its \"" + std::string(tag) + "\" table (bytes " +
                    std::to_string(offset) + " to " + std::to_string(offset + length) + ") is not within the file's " +
                    std::to_string(file_.size()) + " bytes after its directory");
      tables_[tag] = Bytes(file_, offset, offset + length);
      return true;
    }
    return fail("it has no \"" + std::string(tag) + "\" table");
  }

  // The Unicode subtable the rasteriser picks: the last Windows Unicode or Unicode-platform entry.
  bool character_map() {
    const Bytes& cmap = tables_["cmap"];
    int subtables = cmap.u16(2);
    int64_t chosen = -1;
    for (int i = 0; i < subtables; ++i) {
      int64_t rec = 4 + 8 * static_cast<int64_t>(i);
      int platform = cmap.u16(rec), encoding = cmap.u16(rec + 2);
      // Each match overwrites the one before, which makes the last one win.
      if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) chosen = cmap.u32(rec + 4);
    }
    if (cmap.outside()) return fail("its character map directory runs past the \"cmap\" table");
    if (chosen < 0) return fail("it has no Unicode character map");
    if (chosen >= cmap.size()) return fail("its Unicode character map lies outside the \"cmap\" table");
    // The view runs to the end of the table and not to the subtable's stated length, so a lookup
    // counts as outside only when it leaves "cmap".
    map_ = Bytes(file_, cmap.begin() + chosen, cmap.begin() + cmap.size());
    format_ = map_.u16(0);
    if (format_ != 0 && format_ != 4 && format_ != 6 && format_ != 12 && format_ != 13)
      return fail("its character map has format " + std::to_string(format_) + "; 0, 4, 6, 12 and 13 are supported");
    return true;
  }

  // The rasteriser's character map lookup, read for read.
  int glyph_of(int cp) const {
    // A read outside the map gives 0 and so an ordinary-looking glyph number; the caller must ask
    // map_.outside() before using the result.
    const Bytes& m = map_;
    if (format_ == 0) {
      // The stated length includes 6 bytes of header: a length of 262 covers codepoints 0 to 255.
      int bytes = m.u16(2);
      return cp < bytes - 6 ? m.u8(6 + cp) : 0;
    }
    if (format_ == 6) {
      uint32_t first = m.u16(6), count = m.u16(8);
      auto c = static_cast<uint32_t>(cp);
      return c >= first && c < first + count ? m.u16(10 + (c - first) * 2) : 0;
    }
    if (format_ == 4) {
      // The header stores these counts doubled, as byte sizes, hence the halving.
      int64_t segs = m.u16(6) >> 1;
      uint16_t range = m.u16(8) >> 1;
      int selector = m.u16(10);
      int64_t shift = m.u16(12) >> 1;
      const int64_t ends = 14;
      int64_t search = ends;
      if (cp > 0xffff) return 0;
      // A binary search for the first segment whose end is not below cp, stepping by the header's
      // own numbers. With ends 90, 122 and 65535, range is 2, selector 1 and shift 1. For cp 100,
      // 122 is not reached, so search drops to 12; range halves to 1, 100 is above 90, and search
      // becomes 14. Adding 2 gives 16, which is segment 1, ending at 122.
      if (cp >= m.u16(search + shift * 2)) search += shift * 2;
      search -= 2;
      while (selector) {
        range >>= 1;
        if (cp > m.u16(search + range * 2)) search += range * 2;
        --selector;
      }
      search += 2;
      auto item = static_cast<uint16_t>((search - ends) >> 1);
      // After the ends come 2 bytes of padding, then the starts, deltas and offsets, each an array
      // of segs 16-bit values.
      int start = m.u16(14 + segs * 2 + 2 + 2 * item), last = m.u16(ends + 2 * item);
      // The search looks at ends alone, so cp may still fall in the gap before the segment's
      // start.
      if (cp < start || cp > last) return 0;
      int64_t offset = m.u16(14 + segs * 6 + 2 + 2 * item);
      // No offset means the glyph is cp plus the delta, modulo 65536: 65 with a delta of -36 gives
      // 29.
      if (offset == 0) return static_cast<uint16_t>(cp + m.s16(14 + segs * 4 + 2 + 2 * item));
      // The offset counts from its own place in the file, so that position is added back in.
      return m.u16(offset + (cp - start) * 2 + 14 + segs * 6 + 2 + 2 * item);
    }
    uint32_t groups = m.u32(12);  // 12 or 13
    // Searches the half-open range low to high over sorted groups of 12 bytes: first, last, glyph.
    // Halving keeps even a huge stated group count to a few dozen steps.
    int64_t low = 0, high = groups;
    while (low < high) {
      int64_t mid = low + ((high - low) >> 1);
      uint32_t first = m.u32(16 + mid * 12), last = m.u32(16 + mid * 12 + 4);
      auto c = static_cast<uint32_t>(cp);
      if (c < first) {
        high = mid;
      } else if (c > last) {
        low = mid + 1;
      } else {
        uint32_t glyph = m.u32(16 + mid * 12 + 8);
        // Format 12 counts up through the group and 13 gives one glyph to all of it: for a group
        // 65 to 90 with glyph 10, codepoint 67 gives 12 or 10.
        return static_cast<int>(format_ == 12 ? glyph + c - first : glyph);
      }
    }
    return 0;
  }

  bool baked_glyphs() {
    const Bytes& hmtx = tables_["hmtx"];
    int metrics = tables_["hhea"].u16(34);
    for (uint32_t cp = kFirstBakedCodepoint; cp <= kLastBakedCodepoint; ++cp) {
      int glyph = glyph_of(static_cast<int>(cp));
      // Asked after each lookup, so the codepoint named is the first to leave the table.
      if (map_.outside()) return fail("its character map runs past the \"cmap\" table (at " + hex(cp) + ")");
      // The advance and the side bearing.
      int64_t g = glyph, n = metrics;
      (void)hmtx.s16(g < n ? 4 * g : 4 * n - 4);
      (void)hmtx.s16(g < n ? 4 * g + 2 : 4 * n + 2 * (g - n));
      // Glyphs past the last full metric share its advance and have just a bearing: with 3
      // metrics, glyph 5 reads bytes 8 and 16. A count of 0, or a glyph number that turned
      // negative in the cast to int, reads before the table and fails here, so outline() gets
      // numbers from 0 up.
      if (hmtx.outside())
        return fail("the metrics of glyph " + std::to_string(glyph) + " (for " + hex(cp) +
                    ") lie outside the \"hmtx\" table");
      Shape shape;
      bool ok = outline(glyph, 0, shape);
      // With a height of 1000, a coordinate beyond 16000 fails.
      if (ok && shape.bound > kMaxReach * height_) ok = fail("its outline reaches far beyond the font's height");
      if (!ok) {
        // The checks below know just the defect, so the glyph and codepoint are put in front here.
        // A defect inside a component is reported under the glyph that was being baked.
        error_ = "glyph " + std::to_string(glyph) + " (for " + hex(cp) + "): " + error_;
        return false;
      }
    }
    return true;
  }

  // The glyph's data, as the rasteriser locates it; empty for a glyph without an outline.
  bool locate(int glyph, Bytes& out) {
    if (glyph >= glyphs_) return true;  // the rasteriser draws nothing for it
    const Bytes& loca = tables_["loca"];
    int64_t g = glyph, from, to;
    if (loca_long_) {
      from = loca.u32(g * 4);
      // A glyph ends where the next begins, so even the last glyph needs one more entry after its
      // own.
      to = loca.u32(g * 4 + 4);
    } else {
      // The short form stores half the position: 100 means byte 200.
      from = int64_t{loca.u16(g * 2)} * 2;
      to = int64_t{loca.u16(g * 2 + 2)} * 2;
    }
    if (loca.outside()) return fail("its place lies outside the \"loca\" table");
    // Leaves out as the empty view, which outline() takes as a shape without vertices.
    if (from == to) return true;
    const Bytes& glyf = tables_["glyf"];
    // Ten bytes hold the contour count and the bounding box, which outline() reads without testing
    // outside().
    if (from > to || to > glyf.size() || to - from < 10)
      return fail("its data (bytes " + std::to_string(from) + " to " + std::to_string(to) +
                  " of the \"glyf\" table) is out of order or outside the table's " + std::to_string(glyf.size()) +
                  " bytes");
    // The view ends with this glyph, so a walk that runs on into the next glyph's data counts as
    // outside.
    out = Bytes(file_, glyf.begin() + from, glyf.begin() + to);
    return true;
  }

  bool outline(int glyph, int depth, Shape& shape) {
    // A shape is stored only after its whole walk, so a glyph that contains itself never finds
    // itself in shapes_. It comes back here until depth reaches 9, and fails.
    if (depth > kMaxComponentDepth)
      return fail("its components nest deeper than " + std::to_string(kMaxComponentDepth) + " levels, or loop");
    if (auto it = shapes_.find(glyph); it != shapes_.end()) {
      shape = it->second;
      return true;
    }
    Bytes g;
    if (!locate(glyph, g)) return false;
    if (g.size() > 0) {
      if (g.s16(2) > g.s16(6) || g.s16(4) > g.s16(8)) return fail("its bounding box is upside down");
      // Above zero the data is a plain outline, below zero a list of components; zero leaves the
      // shape empty.
      int contours = g.s16(0);
      if (contours > 0 && !simple(g, contours, shape)) return false;
      if (contours < 0 && !composite(g, depth, shape)) return false;
    }
    shapes_[glyph] = shape;
    return true;
  }

  // Points, flags and coordinates, walked as the rasteriser walks them.
  bool simple(const Bytes& g, int contours, Shape& shape) {
    int64_t ends = 10;
    int64_t instructions = g.u16(ends + contours * 2);
    int64_t p = ends + contours * 2 + 2 + instructions;
    // The last contour's end is the index of the last point. That holds only if the ends rise,
    // which the loop below makes sure of; the flag lookups by contour rely on it too.
    int points = 1 + g.u16(ends + contours * 2 - 2);
    for (int c = 1; c < contours; ++c)
      if (g.u16(ends + c * 2) <= g.u16(ends + c * 2 - 2)) return fail("its contour ends are not in order");
    std::vector<uint8_t> flags(static_cast<size_t>(points));
    uint8_t flag = 0, repeat = 0;
    for (auto& f : flags) {
      if (repeat == 0) {
        flag = g.u8(p++);
        // Bit 8 says a repeat count follows: flag 9 and then 3 stand for four points with flag 9.
        if (flag & 8) repeat = g.u8(p++);
      } else {
        --repeat;
      }
      f = flag;
    }
    double bound = 0;
    for (int axis = 0; axis < 2; ++axis) {
      // All x steps come first, then all y steps, each with its own pair of flag bits.
      uint8_t is_byte = axis ? 4 : 2, same_or_positive = axis ? 32 : 16;
      int32_t v = 0;
      for (uint8_t f : flags) {
        // A byte step takes its sign from the second bit. Without the byte bit, that bit set means
        // the coordinate repeats and nothing is read; clear, it means a signed 16-bit step.
        if (f & is_byte) {
          int16_t d = g.u8(p++);
          v += (f & same_or_positive) ? d : -d;
        } else if (!(f & same_or_positive)) {
          v += g.s16(p);
          p += 2;
        }
        // Measured after narrowing to 16 bits: a running sum of 40000 becomes -25536 and counts as
        // 25536.
        bound = std::max(bound, std::fabs(static_cast<double>(static_cast<int16_t>(v))));
      }
    }
    if (g.outside()) return fail("its outline runs past the end of its data");
    // A contour that starts off the curve takes its next point as well; there must be one.
    for (int c = 0, start = 0; c < contours; ++c) {
      int end = g.u16(ends + c * 2);
      if (start == end && !(flags[static_cast<size_t>(start)] & 1))
        return fail("a contour of a single point off the curve");
      start = end + 1;
    }
    // Two extra for each contour on top of its points: 12 points in 2 contours count as 16.
    shape.vertices = points + 2 * int64_t{contours};
    shape.bound = bound;
    return true;
  }

  bool composite(const Bytes& g, int depth, Shape& shape) {
    int64_t p = 10;
    for (bool more = true; more;) {
      uint16_t flags = g.u16(p), part = g.u16(p + 2);
      p += 4;
      // Bit 2 says the two arguments are an x and y offset and not point numbers.
      if (!(flags & 2)) return fail("a component placed by matching points, which is not supported");
      // The first four are the 2x2 matrix, the last two the offset; it starts as the identity for
      // components that give no scale.
      float m[6] = {1, 0, 0, 1, 0, 0};
      if (flags & 1) {
        m[4] = g.s16(p);
        m[5] = g.s16(p + 2);
        p += 4;
      } else {
        m[4] = static_cast<int8_t>(g.u8(p));
        m[5] = static_cast<int8_t>(g.u8(p + 1));
        p += 2;
      }
      // One scale for both axes, one for each, or a full matrix, in that order of preference. The
      // values are fixed point with 14 fraction bits: 8192 is 0.5.
      if (flags & (1 << 3)) {
        m[0] = m[3] = g.s16(p) / 16384.0f;
        p += 2;
      } else if (flags & (1 << 6)) {
        m[0] = g.s16(p) / 16384.0f;
        m[3] = g.s16(p + 2) / 16384.0f;
        p += 4;
      } else if (flags & (1 << 7)) {
        for (int k = 0; k < 4; ++k) m[k] = g.s16(p + 2 * k) / 16384.0f;
        p += 8;
      }
      // Comes before the recursion, so a part number read from beyond the data is never followed.
      if (g.outside()) return fail("its components run past the end of its data");
      Shape inner;
      if (!outline(part, depth + 1, inner)) return false;
      // The rasteriser scales twice over and stores the result in 16 bits.
      double sx = std::sqrt(double{m[0]} * m[0] + double{m[1]} * m[1]);
      double sy = std::sqrt(double{m[2]} * m[2] + double{m[3]} * m[3]);
      // The furthest any point can land, taking the terms at their largest. Half scale, an offset
      // of 100 and an inner bound of 1000 give 0.5 * (0.5 * 1000 + 100) = 300.
      double bx = sx * ((std::fabs(m[0]) + std::fabs(m[2])) * inner.bound + std::fabs(m[4]));
      double by = sy * ((std::fabs(m[1]) + std::fabs(m[3])) * inner.bound + std::fabs(m[5]));
      // A component without vertices has nothing to move, so its transform is not held against the
      // font.
      if (inner.vertices > 0 && (bx > kMaxCoordinate || by > kMaxCoordinate))
        return fail("a component's transform moves its outline out of range");
      if (inner.vertices > 0) shape.bound = std::max({shape.bound, bx, by});
      shape.vertices += inner.vertices;
      // A stored shape adds its full count each time it is used, so this also catches growth by
      // nesting: 100 vertices doubled through eight levels would make 25600.
      if (shape.vertices > kMaxGlyphVertices) return fail("its outline has too many points");
      // Bit 32 announces another component. Each takes at least 6 bytes, so the walk must end or
      // leave the data.
      more = flags & (1 << 5);
    }
    return true;
  }

  std::span<const uint8_t> file_;
  Bytes all_;
  std::map<std::string, Bytes> tables_;  // by tag, each within the file
  Bytes map_;                            // the chosen Unicode character map, to the end of "cmap"
  int format_ = 0;                       // its format
  int loca_long_ = 0;                    // glyph places in 32 bits (1) or halved in 16 (0)
  int glyphs_ = 0;                       // glyphs the font says it has
  int height_ = 0;                       // ascent less descent, in font units
  // Kept for the whole run, so a letter shared by several accented glyphs is walked once.
  std::map<int, Shape> shapes_;          // outlines already checked
  std::string error_;
};

}  // namespace

// Leaves error untouched when the font passes.
bool check_truetype(std::span<const uint8_t> ttf, std::string& error) {
  FontCheck check(ttf);
  if (check.run()) return true;
  error = "not a usable font: " + check.error();
  return false;
}

}  // namespace sw
