/*
 * Plays a run plan against the engine by device time. Before a frame, the input due by that
 * frame's end goes in; after it, the dumps and screenshots due by then are written. Three indexes
 * walk the event, dump and screenshot lists and only move forward, so an entry is taken once. The
 * frame step asks whether the run is over both before and after the input goes in, because a
 * scripted quit ends the run without simulating that frame.
 */
#include "engine/host/script_player.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_write.h"
#include "engine/core/input_state.h"
#include "engine/core/log_service.h"
#include "engine/core/screen_service.h"
#include "engine/core/state_dump.h"
#include "engine/core/world.h"

namespace sw {

namespace {
// Device time is a sum of frame steps, so sixty steps of 1/60 may land a hair under 1.0; this
// slack still counts them as 1.0.
constexpr double kTimeTolerance = 1e-6;
}

// The plan is kept by reference and must outlive the player. Dumps and screenshots are copied to
// be sorted; the script is read in place and must already be in time order.
ScriptPlayer::ScriptPlayer(EngineCore& engine, const RunPlan& plan)
    : engine_(engine), plan_(plan), dumps_(plan.dumps), shots_(plan.screenshots) {
  auto by_time = [](const TimedFile& a, const TimedFile& b) { return a.t < b.t; };
  std::stable_sort(dumps_.begin(), dumps_.end(), by_time);
  std::stable_sort(shots_.begin(), shots_.end(), by_time);
}

void ScriptPlayer::before_frame(double frame_end) {
  // Releases come before new events, so a key scripted in two successive frames goes up and down
  // again instead of just staying down.
  for (auto& release : release_next_frame_) release();
  release_next_frame_.clear();
  while (next_event_ < plan_.script.size() && plan_.script[next_event_].t <= frame_end + kTimeTolerance)
    apply(plan_.script[next_event_++]);
}

void ScriptPlayer::apply(const ScriptEvent& e) {
  InputState& in = engine_.input();
  float height = static_cast<float>(engine_.screen().height());
  double now = engine_.clock().device_time();
  switch (e.kind) {
    case ScriptEvent::Kind::Tilt:
      in.set_acceleration({e.x, 0, -1});
      break;
    case ScriptEvent::Kind::Key:
      in.press_key(e.key);
      release_next_frame_.push_back([&in, k = e.key] { in.release_key(k); });
      break;
    case ScriptEvent::Kind::KeyDown:
      in.press_key(e.key);
      break;
    case ScriptEvent::Kind::KeyUp:
      in.release_key(e.key);
      break;
    case ScriptEvent::Kind::Tap: {
      // Scripts count y from the top, the engine from the bottom: y 100 on a screen 800 high
      // becomes 700.
      Vec2 p{e.x, height - e.y};
      in.set_pointer(p);
      in.press_pointer();
      in.report_touch(0, TouchPhase::Began, p, now, e.t);
      release_next_frame_.push_back([this, &in, p] {
        in.release_pointer();
        in.report_touch(0, TouchPhase::Ended, p, engine_.clock().device_time());
      });
      break;
    }
    case ScriptEvent::Kind::Touch:
      in.report_touch(e.finger, e.phase, {e.x, height - e.y}, now, e.t);
      break;
    case ScriptEvent::Kind::Button:
      in.press_button(e.name);
      break;
    case ScriptEvent::Kind::Click: {
      GameObject* o = engine_.world().find(e.name);
      if (!o) {
        engine_.log().warning("Script line " + std::to_string(e.line) + ": no active object \"" + e.name +
                              "\" to click");
        break;
      }
      o->send_message("click");
      break;
    }
    case ScriptEvent::Kind::Background:
      engine_.app().set_foreground(false);
      break;
    case ScriptEvent::Kind::Foreground:
      engine_.app().set_foreground(true);
      break;
    case ScriptEvent::Kind::Quit:
      quit_ = true;
      break;
  }
}

void ScriptPlayer::after_frame() {
  double now = engine_.clock().device_time();
  while (next_dump_ < dumps_.size() && dumps_[next_dump_].t <= now + kTimeTolerance) {
    // The index moves on before the write, so a failed dump is logged once and not tried again.
    const auto& d = dumps_[next_dump_++];
    std::string error;
    if (!write_file(d.file, dump_state(engine_).dump(1) + "\n", error))
      engine_.log().error("Cannot write the state dump " + d.file.string() + " (" + error + ")");
  }
  while (next_shot_ < shots_.size() && shots_[next_shot_].t <= now + kTimeTolerance) {
    const auto& s = shots_[next_shot_++];
    if (!screenshot_) {
      if (!warned_no_renderer_) engine_.log().warning("Screenshots need the renderer, which this build lacks");
      warned_no_renderer_ = true;
    } else if (std::string error; !screenshot_(s.file, error)) {
      engine_.log().error("Cannot write the screenshot " + s.file.string() + " (" + error + ")");
    }
  }
}

// Makes the same test as after_frame but ahead of the frame, so it must be asked before
// after_frame moves next_shot_ on.
bool ScriptPlayer::screenshot_due(double frame_end) const {
  return next_shot_ < shots_.size() && shots_[next_shot_].t <= frame_end + kTimeTolerance;
}

bool ScriptPlayer::finished() const {
  if (quit_ || engine_.quit_requested()) return true;
  if (plan_.frames && engine_.clock().frame() >= *plan_.frames) return true;
  if (plan_.seconds && engine_.clock().device_time() + kTimeTolerance >= *plan_.seconds) return true;
  return false;
}

}  // namespace sw
