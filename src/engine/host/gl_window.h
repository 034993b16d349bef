// An SDL window with an OpenGL 3.3 core (or GLES 3) context: a real window for the SDL host, or
// a hidden one on SDL's offscreen driver (Mesa EGL) for headless screenshots and benchmarks.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace sw {

class GlWindow {
 public:
  struct Options {
    std::string title = "Slopewood";
    int width = 1280, height = 800;  // window size in screen points
    bool offscreen = false;          // no display needed; nothing is shown
    bool resizable = true;
    bool vsync = true;
    bool gles_only = false;  // no desktop OpenGL to try first (a browser's WebGL 2)
  };
  // Null with the reason in `error` when no window or context can be made.
  static std::unique_ptr<GlWindow> open(const Options& options, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  // Size of the drawable in pixels (larger than the window on high-density displays).
  void drawable_size(int& width, int& height) const;
  void window_size(int& width, int& height) const;
  void make_current() const;
  void swap() const;
  const std::string& description() const { return description_; }  // GL version and renderer

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::string description_;
};

}  // namespace sw
