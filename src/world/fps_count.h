// Developer aid: the frame rate over short intervals, in the top-left corner.
#pragma once

#include "platform/gui.h"
#include "platform/object.h"

namespace sw {

class fps_count : public Behaviour {
 public:
  static constexpr const char* type_name = "fps_count";
  static void describe(TypeBuilder<fps_count>& t) {
    t.field("updateInterval", &fps_count::updateInterval)
        .field("ls", &fps_count::ls)
        .field("accum", &fps_count::accum)
        .field("frames", &fps_count::frames)
        .field("timeleft", &fps_count::timeleft)
        .field("ffps", &fps_count::ffps);
  }
  float updateInterval = 0.5f;  // seconds of game time per measurement
  GuiStyle ls;                  // label style
  float accum = 0;              // sum of the frame rates of this interval
  int32_t frames = 0;           // frames of this interval
  float timeleft = 0;           // of this interval
  float ffps = 0;               // last measured frames per second

  void start() override { timeleft = updateInterval; }
  void update() override;
  void on_gui() override;
};

}  // namespace sw
