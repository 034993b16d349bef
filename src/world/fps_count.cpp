#include "world/fps_count.h"

#include <cstdio>

#include "platform/time.h"

namespace sw {

void fps_count::update() {
  float dt = time().delta();
  float rate = 0;
  if (dt > 0) {
    rate = time().time_scale() / dt;
  } else {
    // Game time stands still: measure in real time instead, so the rate stays true.
    dt = time().unscaled_delta();
    if (!(dt > 0)) return;
    rate = 1 / dt;
  }
  timeleft -= dt;
  accum += rate;
  ++frames;
  if (timeleft <= 0) {
    ffps = accum / frames;
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
  }
}

void fps_count::on_gui() {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ffps);
  gui().label({0, 0, 100, 30}, text, ls);
}

}  // namespace sw
