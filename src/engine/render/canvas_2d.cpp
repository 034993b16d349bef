/*
 * Draws tinted pictures and text as batches of textured triangles with a single GL program. After
 * init, each pass runs from begin or begin_world to end; the calls between them turn their input
 * into quads, which are transformed on the CPU and gathered in vertices_. A batch holds one
 * texture and one coverage mode, and a quad that needs another pair flushes it first, so quads
 * reach the target in call order. Text comes from baked glyph atlases, or from stb_easy_font when
 * no baked font is available.
 */
#include "engine/render/canvas_2d.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace sw {

namespace {

// Positions arrive with the canvas transform already applied by quad, which lets quads with
// different transforms share a batch.
const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_clip;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_clip * vec4(a_position, 0.0, 1.0);
}
)";

// For glyphs the result is the text colour with its alpha scaled by coverage: coverage 0.5 and
// alpha 0.8 give 0.4.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_coverage;  // the texture is a glyph atlas: coverage in red, to be white with that alpha
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  if (u_coverage != 0) t = vec4(1.0, 1.0, 1.0, t.r);
  o_color = t * v_color;
}
)";

// The range is half open and the width is in canvas units. The newline or space at which a line
// was broken belongs to neither line.
struct Line {
  size_t begin, end;  // byte range
  float width;
};

}  // namespace

bool Canvas2D::init(std::string& error) {
  program_ = gl::build_program(kVertex, kFragment, error);
  if (!program_) return false;
  clip_uniform_ = glGetUniformLocation(program_.id(), "u_clip");
  texture_uniform_ = glGetUniformLocation(program_.id(), "u_texture");
  coverage_uniform_ = glGetUniformLocation(program_.id(), "u_coverage");
  vao_ = gl::make_vertex_array();
  buffer_ = gl::make_buffer();
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  glEnableVertexAttribArray(0);
  // A vertex is 32 bytes: position at 0, texture coordinates at 8, colour at 16. The vertex array
  // remembers the buffer bound here, so flush has to fill that same buffer.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(16));
  glBindVertexArray(0);
  return true;
}

// Resets the state a pass relies on and drops vertices not yet drawn, so the pass before must have
// been closed with end.
void Canvas2D::begin(int w, int h) {
  width_ = w;
  height_ = h;
  // Pixels with y down to clip space.
  clip_ = Mat4::identity();
  // At a width of 800, x = 0 lands on -1 and x = 800 on 1; y = 0 lands on 1, the top. The lower
  // limit of 1 avoids dividing by zero for an empty target.
  clip_.m[0] = 2.0f / static_cast<float>(std::max(w, 1));
  clip_.m[5] = -2.0f / static_cast<float>(std::max(h, 1));
  clip_.m[12] = -1;
  clip_.m[13] = 1;
  world_ = false;
  text_scale_ = 1;
  transform_ = Mat4::identity();
  vertices_.clear();
  batch_texture_ = 0;
  batch_coverage_ = false;
}

// begin goes first because it would overwrite the three values set after it. measure and text
// divide by text_scale, so it must not be zero.
void Canvas2D::begin_world(const Mat4& clip_from_canvas, float text_scale) {
  begin(1, 1);
  clip_ = clip_from_canvas;
  world_ = true;
  text_scale_ = text_scale;
}

void Canvas2D::set_transform(const Mat4& m) { transform_ = m; }

void Canvas2D::quad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, Color c, GLuint tex,
                    bool coverage) {
  // The flush must precede the assignments, since it draws the waiting vertices with the old
  // texture and mode.
  if (tex != batch_texture_ || coverage != batch_coverage_) {
    flush();
    batch_texture_ = tex;
    batch_coverage_ = coverage;
  }
  const float* m = transform_.m;
  auto px = [&](float x, float y) { return Vec2{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]}; };
  Vec2 a = px(x0, y0), b = px(x1, y0), d = px(x1, y1), e = px(x0, y1);
  Vertex v[4] = {{a.x, a.y, s0, t0, c.r, c.g, c.b, c.a},
                 {b.x, b.y, s1, t0, c.r, c.g, c.b, c.a},
                 {d.x, d.y, s1, t1, c.r, c.g, c.b, c.a},
                 {e.x, e.y, s0, t1, c.r, c.g, c.b, c.a}};
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
}

void Canvas2D::image(Rect r, GLuint texture, Color tint, Rect uv) {
  // Only a size of exactly zero is skipped; a negative width or height draws the picture mirrored.
  if (r.width == 0 || r.height == 0 || tint.a <= 0) return;
  quad(r.x, r.y, r.x + r.width, r.y + r.height, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, tint, texture);
}

void Canvas2D::image(Rect r, const std::shared_ptr<Texture>& texture, Color tint, Rect uv) {
  if (r.width == 0 || r.height == 0 || tint.a <= 0) return;
  // Texels a target pixel spans, across and down; placed in the 3D view it varies.
  bool shrunk = world_;
  if (texture && !shrunk) {
    const float* m = transform_.m;
    float across = std::fabs(r.width) * std::hypot(m[0], m[1]), down = std::fabs(r.height) * std::hypot(m[4], m[5]);
    // A texture 256 wide shown whole across 100 pixels counts as shrunk, since 256 > 150; across
    // 200 pixels it does not, since 256 < 300.
    shrunk =
        std::fabs(uv.width) * texture->width > 1.5f * across || std::fabs(uv.height) * texture->height > 1.5f * down;
  }
  image(r, cache_.picture(texture, shrunk), tint, uv);
}

Vec2 Canvas2D::measure(std::string_view s, const TextStyle& style) {
  // The same scale as in text, so measured and drawn sizes agree. Size 16 at scale 2 is looked up
  // as 32, and an advance of 20 atlas pixels counts as 10 units. The lower limit keeps the later
  // division finite.
  float sy = world_ ? text_scale_ : std::max(std::fabs(transform_.m[5]), 1e-3f);
  const BakedFont* f = fonts_.get(style.font, style.size * sy);
  if (!f) {
    std::string copy(s);
    float k = style.size / 12.0f;
    return {stb_easy_font_width(copy.data()) * k, stb_easy_font_height(copy.data()) * k};
  }
  // Lines end only at newlines here, as the style's wrap setting is not considered. An empty
  // string still measures one line high.
  float widest = 0, pen = 0;
  int lines = 1;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = next_codepoint(s, i);
    if (cp == '\n') {
      widest = std::max(widest, pen);
      pen = 0;
      ++lines;
      continue;
    }
    pen += f->advance(cp);
  }
  widest = std::max(widest, pen);
  return {widest / sy, lines * f->line_height() / sy};
}

void Canvas2D::text(Rect r, std::string_view s, const TextStyle& style) {
  if (s.empty() || style.color.a <= 0) return;
  // Bake at the size the text has on the target so it stays sharp when the canvas is scaled.
  float sy = world_ ? text_scale_ : std::max(std::fabs(transform_.m[5]), 1e-3f);
  const BakedFont* f = fonts_.get(style.font, style.size * sy);
  if (!f) {
    builtin_text(r, s, style);
    return;
  }
  const float unit = 1.0f / sy;  // atlas pixels to canvas units
  // Break into lines: at newlines, and at spaces past the width when wrapping.
  std::vector<Line> lines;
  size_t start = 0, last_space = std::string_view::npos;
  float pen = 0, width_at_space = 0;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    uint32_t cp = next_codepoint(s, i);
    if (cp == '\n') {
      lines.push_back({start, at, pen * unit});
      start = i;
      pen = 0;
      last_space = std::string_view::npos;
      continue;
    }
    if (cp == ' ') {
      last_space = at;
      width_at_space = pen;
    }
    pen += f->advance(cp);
    // With 20 units per character and a width of 100, "aaa bbb" passes the limit at the second b,
    // at 120. The line ends at the space with width 60, and scanning resumes at the first b. A
    // word with no space before it on its line runs over the edge.
    if (style.wrap && pen * unit > r.width && last_space != std::string_view::npos && last_space > start) {
      lines.push_back({start, last_space, width_at_space * unit});
      start = last_space + 1;
      i = start;
      pen = 0;
      last_space = std::string_view::npos;
    }
  }
  lines.push_back({start, s.size(), pen * unit});

  // Anchors count row by row from the top left, so 5 gives column 2 and row 1: right, middle.
  int ax = clamp(style.anchor, 0, 8) % 3, ay = clamp(style.anchor, 0, 8) / 3;
  float line_h = f->line_height() * unit;
  float block_h = line_h * static_cast<float>(lines.size());
  float y = r.y + (ay == 0 ? 0 : ay == 1 ? (r.height - block_h) * 0.5f : r.height - block_h);
  for (const Line& line : lines) {
    float x = r.x + (ax == 0 ? 0 : ax == 1 ? (r.width - line.width) * 0.5f : r.width - line.width);
    float baseline = y + f->ascent() * unit;
    float pen_x = 0;
    std::string_view part = s.substr(line.begin, line.end - line.begin);
    for (size_t i = 0; i < part.size();) {
      uint32_t cp = next_codepoint(part, i);
      GlyphQuad q;
      // A character the font lacks is drawn as a question mark, or left out if that is missing
      // too.
      if (!f->glyph(cp, pen_x, q) && !f->glyph('?', pen_x, q)) continue;
      if (q.x1 <= q.x0) continue;  // a space
      quad(x + q.x0 * unit, baseline + q.y0 * unit, x + q.x1 * unit, baseline + q.y1 * unit, q.s0, q.t0, q.s1, q.t1,
           style.color, f->texture(), true);
    }
    y += line_h;
  }
}

void Canvas2D::builtin_text(Rect r, std::string_view s, const TextStyle& style) {
  // stb_easy_font draws about 12 units tall; its quads are filled rectangles.
  std::string copy(s);
  float k = style.size / 12.0f;
  float w = stb_easy_font_width(copy.data()) * k, h = stb_easy_font_height(copy.data()) * k;
  int ax = clamp(style.anchor, 0, 8) % 3, ay = clamp(style.anchor, 0, 8) / 3;
  float x = r.x + (ax == 0 ? 0 : ax == 1 ? (r.width - w) * 0.5f : r.width - w);
  float y = r.y + (ay == 0 ? 0 : ay == 1 ? (r.height - h) * 0.5f : r.height - h);
  // A quad takes 16 floats, so each character has room for 16 quads. stb is told the size in bytes
  // and stops when the buffer is full.
  std::vector<float> buffer(copy.size() * 270 + 64);
  int quads =
      stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size() * sizeof(float)));
  for (int q = 0; q < quads; ++q) {
    const float* v = &buffer[static_cast<size_t>(q) * 16];  // 4 vertices of x, y, z, colour
    // Floats 0 and 1 are the first corner, 8 and 9 the opposite one. The white texture leaves just
    // the style's colour.
    quad(x + v[0] * k, y + v[1] * k, x + v[8] * k, y + v[9] * k, 0, 0, 1, 1, style.color, cache_.white());
  }
}

void Canvas2D::flush() {
  if (vertices_.empty()) return;
  glUseProgram(program_.id());
  glUniformMatrix4fv(clip_uniform_, 1, GL_FALSE, clip_.m);
  glUniform1i(texture_uniform_, 0);
  glUniform1i(coverage_uniform_, batch_coverage_ ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batch_texture_);
  if (world_) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Text and pictures in the 3D view are hidden by nearer things but leave the depth buffer as
    // it was.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Mirrored quads turn their winding round and would vanish with culling on.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha adds up on its own terms: 0.5 drawn over 0.5 leaves 0.75, where the colour factors would
  // leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++draw_calls_;
  vertices_.clear();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  // Depth writes must come back on, because clearing the depth buffer obeys this mask too.
  glDepthMask(GL_TRUE);
}

// The last batch has no following quad to push it out, and the next begin would discard it.
void Canvas2D::end() { flush(); }

}  // namespace sw
