// Screen size, density and safe area as the host reports them.
#pragma once

#include <functional>

#include "platform/screen.h"

namespace sw {

class ScreenService : public Screen {
 public:
  ScreenService(int width, int height, float dpi) : width_(width), height_(height), dpi_(dpi) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  float dpi() const override { return dpi_; }
  Rect safe_area() const override;
  std::vector<Rect> views() const override;
  void set_sleep_timeout(int seconds) override { sleep_timeout_ = seconds; }
  int sleep_timeout() const override { return sleep_timeout_; }
  void resize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void set_dpi(float dpi) { dpi_ = dpi; }
  // How far the notches and bars reach in from each edge, in pixels. Kept across resizes; ones
  // that would leave no screen between them are not applied.
  void set_safe_insets(float left, float top, float right, float bottom);
  // Where the screen's views are while they are not its safe area (none: it is).
  void set_views(std::function<std::vector<Rect>()> views) { views_ = std::move(views); }

 private:
  int width_, height_;
  float dpi_;
  int sleep_timeout_ = 120;  // the usual system default
  float inset_left_ = 0, inset_top_ = 0, inset_right_ = 0, inset_bottom_ = 0;
  std::function<std::vector<Rect>()> views_;
};

}  // namespace sw
