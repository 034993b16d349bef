#include "engine/host/gl_window.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/render/gl_api.h"

namespace sw {

namespace {

// Asks for desktop GL 3.3 core first, then GLES 3.0.
bool try_context(SDL_Window* window, bool es, SDL_GLContext& out) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  out = SDL_GL_CreateContext(window);
  return out != nullptr;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const Options& options, std::string& error) {
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The renderer draws each frame straight into the window, so the window holds the frame's
  // depth; 16 bits, as the renderer's own targets. No stencil is used.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
#ifndef __EMSCRIPTEN__
  // In a browser the host sizes the canvas's pixels itself (PixelBudget): SDL keeps it at its
  // CSS size, so that SDL's window is in CSS pixels.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable && !options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor ends the video subsystem
  }
  SDL_GLContext ctx = nullptr;
  bool desktop = !options.gles_only && try_context(w->window_, false, ctx);
  if (!desktop && !try_context(w->window_, true, ctx)) {
    error = std::string("no OpenGL 3.3 or GLES 3 context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  w->context_ = ctx;
  SDL_GL_MakeCurrent(w->window_, ctx);
  if (!options.offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  w->description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
  return w;
}

// Also runs on a half-opened window, hence the checks. The context goes before the window it was
// made for.
GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::drawable_size(int& width, int& height) const {
#ifdef __EMSCRIPTEN__
  // The canvas's own pixels, which SDL does not know once the host has sized them.
  if (emscripten_get_canvas_element_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS) return;
#endif
  SDL_GL_GetDrawableSize(window_, &width, &height);
}
void GlWindow::window_size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void GlWindow::make_current() const { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void GlWindow::swap() const { SDL_GL_SwapWindow(window_); }

}  // namespace sw
