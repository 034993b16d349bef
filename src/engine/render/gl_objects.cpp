/*
 * Makes and frees GL objects, builds shader programs and manages the framebuffers that get drawn
 * into. The make functions wrap fresh names in owning handles, whose destructors come back to the
 * delete functions here, so handles must die while the context is still current. A RenderTarget
 * gets its GL objects on the first resize, which must succeed before bind is of use; a window
 * target skips that step and stands for framebuffer 0.
 */
#include "engine/render/gl_objects.h"

#include <vector>

namespace sw::gl {

// GL's plural deletes take a count and an array; these wrappers give them the one-name signature
// that Handle needs as its template argument.
void delete_buffer(GLuint id) { glDeleteBuffers(1, &id); }
void delete_vertex_array(GLuint id) { glDeleteVertexArrays(1, &id); }
void delete_texture(GLuint id) { glDeleteTextures(1, &id); }
void delete_framebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void delete_renderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
void delete_program(GLuint id) { glDeleteProgram(id); }

Buffer make_buffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return Buffer(id);
}

VertexArray make_vertex_array() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return VertexArray(id);
}

TextureName make_texture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return TextureName(id);
}

namespace {

const char* version_header() {
  return gl_is_desktop() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// Returns 0 on failure with the reason in `error`; otherwise the caller owns the shader and must
// delete it.
GLuint compile(GLenum kind, const char* body, std::string& error) {
  GLuint shader = glCreateShader(kind);
  // GL joins the strings in order, and the version line has to come before everything else in the
  // shader.
  const char* sources[] = {version_header(), body};
  glShaderSource(shader, 2, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so the text is terminated even when the driver has no log.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Program build_program(const char* vertex_body, const char* fragment_body, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_body, error);
  if (!vs) return {};
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_body, error);
  if (!fs) {
    glDeleteShader(vs);
    return {};
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here; it lives on until the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(program, len, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(program);
    return {};
  }
  return Program(program);
}

RenderTarget RenderTarget::window(int width, int height) {
  RenderTarget t;
  t.window_ = true;
  t.width_ = width;
  t.height_ = height;
  return t;
}

bool RenderTarget::resize(int width, int height) {
  // The window's size is not ours to change: a new size needs a new RenderTarget::window().
  if (window_) return width == width_ && height == height_;
  if (fbo_ && width == width_ && height == height_) return true;
  width_ = width;
  height_ = height;
  // The names are made once; later resizes only give the same texture and renderbuffer new
  // storage, so color_texture() keeps its value.
  if (!fbo_) {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    fbo_ = Framebuffer(id);
    color_ = make_texture();
    if (with_depth_) {
      glGenRenderbuffers(1, &id);
      depth_ = Renderbuffer(id);
    }
  }
  glBindTexture(GL_TEXTURE_2D, color_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id(), 0);
  if (depth_) {
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
    // 16 bits keep the ride's surfaces apart as far as the fog lets them show, in half the
    // memory; nothing draws with a stencil.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Forgetting the size makes the next call with it try again rather than take the early return
  // above. The target's framebuffer stays bound after a real resize, whether it worked or not.
  if (!ok) width_ = height_ = 0;
  return ok;
}

// A window target has an empty handle, so this binds framebuffer 0. The viewport is set along with
// it because GL does not tie it to the framebuffer.
void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
  glViewport(0, 0, width_, height_);
}

}  // namespace sw::gl
