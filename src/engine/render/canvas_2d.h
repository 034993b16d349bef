// Batched 2D drawing of pictures, filled rectangles and text onto the render target, for both
// GUIs and the ads on screen. Coordinates are canvas units, y down, mapped to target pixels by
// the current transform.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/gl_objects.h"
#include "engine/render/gpu_cache.h"
#include "platform/math.h"

namespace sw {

struct TextStyle {
  std::shared_ptr<Font> font;  // null: the built-in line font
  float size = 16;             // canvas units
  Color color{1, 1, 1, 1};
  int anchor = 0;     // rows upper, middle, lower times columns left, centre, right: 0..8
  bool wrap = false;  // break lines at the rectangle's width; otherwise text overflows it
};

class Canvas2D {
 public:
  Canvas2D(GpuCache& cache, FontAtlas& fonts) : cache_(cache), fonts_(fonts) {}
  bool init(std::string& error);
  // Starts drawing onto the bound target of that size in pixels, with an identity transform.
  void begin(int target_width, int target_height);
  // Starts drawing canvas units placed in the 3D view by `clip_from_canvas`, depth-tested;
  // text is baked at `text_scale` pixels per canvas unit.
  void begin_world(const Mat4& clip_from_canvas, float text_scale);
  // Canvas to target pixels: only the 2D scale and offset of the matrix are used.
  void set_transform(const Mat4& m);
  const Mat4& transform() const { return transform_; }
  void image(Rect r, GLuint texture, Color tint, Rect uv = {0, 0, 1, 1});
  void image(Rect r, const std::shared_ptr<Texture>& texture, Color tint, Rect uv = {0, 0, 1, 1});
  void fill(Rect r, Color c) { image(r, cache_.white(), c); }
  void text(Rect r, std::string_view s, const TextStyle& style);
  // Width and height the text takes at that style, in canvas units (no wrapping).
  Vec2 measure(std::string_view s, const TextStyle& style);
  void end();
  // Draw calls made since the last time this was asked.
  int take_draw_calls() { return std::exchange(draw_calls_, 0); }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  // `coverage`: `tex` is a glyph atlas.
  void quad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, Color c, GLuint tex,
            bool coverage = false);
  void flush();
  void builtin_text(Rect r, std::string_view s, const TextStyle& style);

  GpuCache& cache_;
  FontAtlas& fonts_;
  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer buffer_;
  GLint clip_uniform_ = -1, texture_uniform_ = -1, coverage_uniform_ = -1;
  Mat4 clip_;  // target pixels (or world canvas units) to clip space
  bool world_ = false;
  float text_scale_ = 1;  // world mode: atlas pixels per canvas unit
  std::vector<Vertex> vertices_;
  GLuint batch_texture_ = 0;
  bool batch_coverage_ = false;  // the batch's texture is a glyph atlas
  Mat4 transform_;
  int width_ = 0, height_ = 0;
  int draw_calls_ = 0;
};

}  // namespace sw
