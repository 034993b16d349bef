// An engine with an offscreen OpenGL context and the renderer, for tests that look at pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/host/gl_window.h"
#include "engine/render/renderer.h"
#include "support/test_engine.h"

namespace sw::test {

class RenderHarness {
 public:
  explicit RenderHarness(TestEngineOptions options = {}) : t_(options) {
    GlWindow::Options o;
    o.offscreen = true;
    o.width = options.width;
    o.height = options.height;
    gl_ = GlWindow::open(o, why_);
    if (!gl_) return;
    renderer_ = Renderer::create(t_.engine(), Renderer::Mode::OnDemand, why_);
    if (renderer_) t_.engine().add_system(*renderer_);
  }
  ~RenderHarness() {
    if (renderer_) t_.engine().remove_system(*renderer_);
    renderer_.reset();
    gl_.reset();
  }
  bool ready() const { return renderer_ != nullptr; }
  const std::string& why() const { return why_; }
  TestEngine& t() { return t_; }
  Renderer& renderer() { return *renderer_; }
  // Runs one frame and returns the picture of it.
  PixelImage frame(int scale = 1) {
    renderer_->request_capture(scale);
    t_.frames(1);
    return renderer_->take_capture(scale).value_or(PixelImage{});
  }

 private:
  TestEngine t_;
  std::unique_ptr<GlWindow> gl_;
  std::unique_ptr<Renderer> renderer_;
  std::string why_;
};

}  // namespace sw::test

#define SKIP_WITHOUT_GL(h) \
  if (!(h).ready()) GTEST_SKIP() << "no OpenGL context: " << (h).why()
