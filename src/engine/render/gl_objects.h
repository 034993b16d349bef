// Owning handles of OpenGL objects and shader program building. Need a current context.
#pragma once

#include <string>
#include <utility>

#include "engine/render/gl_api.h"

namespace sw::gl {

// A GL name with its delete function; move-only.
template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint id) : id_(id) {}
  Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

void delete_buffer(GLuint id);
void delete_vertex_array(GLuint id);
void delete_texture(GLuint id);
void delete_framebuffer(GLuint id);
void delete_renderbuffer(GLuint id);
void delete_program(GLuint id);

using Buffer = Handle<delete_buffer>;
using VertexArray = Handle<delete_vertex_array>;
using TextureName = Handle<delete_texture>;
using Framebuffer = Handle<delete_framebuffer>;
using Renderbuffer = Handle<delete_renderbuffer>;
using Program = Handle<delete_program>;

Buffer make_buffer();
VertexArray make_vertex_array();
TextureName make_texture();

// Builds a program from shader bodies without a version line: the right one for desktop GL 3.3
// or GLES 3 goes in front. Empty handle and the compiler's words in `error` on failure.
Program build_program(const char* vertex_body, const char* fragment_body, std::string& error);

// A colour target, with depth unless asked otherwise, that can be drawn into and read back.
class RenderTarget {
 public:
  RenderTarget() = default;
  explicit RenderTarget(bool depth) : with_depth_(depth) {}
  // The window's own framebuffer, of that size in pixels: nothing to make, resize or free.
  static RenderTarget window(int width, int height);
  bool is_window() const { return window_; }
  bool resize(int width, int height);  // false when the driver refuses the size
  void bind() const;
  int width() const { return width_; }
  int height() const { return height_; }
  GLuint color_texture() const { return color_.id(); }
  GLuint framebuffer() const { return fbo_.id(); }

 private:
  Framebuffer fbo_;
  TextureName color_;
  Renderbuffer depth_;
  bool with_depth_ = true;  // flat 2D targets need no depth buffer
  bool window_ = false;     // the default framebuffer
  int width_ = 0, height_ = 0;
};

}  // namespace sw::gl
