#include "app/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/overlays.h"
#include "engine/core/prefs_store.h"
#include "engine/core/screen_service.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/ui_system.h"
#include "engine/render/stereo_screen.h"
#include "game/object_names.h"
#include "game/pref_keys.h"
#include "platform/physics.h"
#include "ride/controller.h"
#include "ride/course_geometry.h"
#include "ride/rules/contacts.h"
#include "ride/rules/steering.h"
#include "world/bear_handle.h"

namespace sw {

namespace {

constexpr float kLaneMin = course::kLaneMin, kLaneMax = course::kLaneMax;
constexpr float kCell = 2.5f;  // sideways grid of the plan
constexpr int kCells = static_cast<int>((kLaneMax - kLaneMin) / kCell) + 1;
constexpr float kStep = 0.04f;         // seconds per step of the plan: one cell a step is 62.5 units/s
constexpr int kSteps = 62;             // 2.5 s ahead: what a player can read at 80 units per second
constexpr int kLead = 4;               // steps ahead on the plan that the steering aims for
constexpr float kRider = 0.5f;         // the rider's capsule radius
constexpr float kHurdleMargin = 1.2f;  // room kept from a hurdle's edge
constexpr float kHitCost = 1000;
constexpr float kFlagReward = 400;
constexpr float kMoveCost = 0.4f;      // per cell moved now; later moves cost more, so it moves early
constexpr double kTapGap = 0.8;        // seconds between taps, as a person would
constexpr double kFirstTap = 1.0;      // after a scene appears
constexpr double kGameOverWait = 1.5;  // seconds the game-over screen is looked at before restarting
constexpr double kPlanGap = 0.05;      // seconds between looks ahead: a person's eyes, not every frame
constexpr double kAdLook = 1.5;        // seconds an ad's close control is looked at before it is tapped

float cell_x(int i) { return kLaneMin + kCell * static_cast<float>(i); }

bool active(GameObject* o) { return o && o->active_in_hierarchy(); }

}  // namespace

void Autopilot::before_frame() {
  InputState& in = engine_.input();
  double now = engine_.clock().device_time();
  if (release_) {
    Vec2 p = in.mouse_position();
    in.release_pointer();
    in.report_touch(0, TouchPhase::Ended, p, now);
    release_ = false;
  }
  std::string scene = engine_.world().active_name();
  if (scene != scene_) {
    scene_ = scene;
    scene_since_ = now;
    next_tap_ = now + kFirstTap;
  }
  close_full_screen_ad();
  // The search walks the whole world, so the rider found once is kept while it lives.
  if (!player_ || !player_->active_in_hierarchy()) player_ = Ref<GameObject>(engine_.world().find(object_name::player));
  GameObject* player = player_.get();
  controller* run = player ? player->get_component<controller>() : nullptr;
  if (run) {
    ride(*player, *run);
  } else {
    in.set_acceleration({0, 0, -1});
    menu();
  }
}

void Autopilot::set_lapses(double every, double length, uint64_t seed) {
  lapse_every_ = every;
  lapse_length_ = length;
  lapse_draws_.seed(seed);
  next_lapse_ = -1;
}

bool Autopilot::looking_away(double now) {
  if (lapse_every_ <= 0) return false;
  if (next_lapse_ < 0) next_lapse_ = now + std::exponential_distribution<double>(1 / lapse_every_)(lapse_draws_);
  if (now < next_lapse_) return false;
  if (now < next_lapse_ + lapse_length_) return true;
  next_lapse_ = now + std::exponential_distribution<double>(1 / lapse_every_)(lapse_draws_);
  drift_ = std::uniform_real_distribution<float>(-0.6f, 0.6f)(lapse_draws_);
  return false;
}

void Autopilot::close_full_screen_ad() {
  // A full-screen ad covers everything until its close control is tapped (headless runs close
  // it by themselves); a player looks at the control for a moment once it is there, then taps it.
  double now = engine_.clock().device_time();
  for (const auto& overlay : engine_.overlays().all())
    for (const OverlayControl& control : overlay->controls()) {
      if (control.name != "close" || now - control.since < kAdLook) continue;
      const Rect& x = control.rect;
      return tap({x.x + x.width / 2, x.y + x.height / 2});
    }
}

void Autopilot::menu() {
  World& w = engine_.world();
  auto shown = [&](const char* path) { return active(w.find(path)); };
  if (shown("Canvas/Loading") || shown("Canvas/LoadingVr")) return;
  if (shown("Canvas/MorePopUp")) return tap_element("Canvas/MorePopUp/MoreCloseBtn");
  if (shown("Canvas/ExitPopUp")) return tap_element("Canvas/ExitPopUp/NoBtn");
  if (shown("Canvas/PrivacyPolicy")) return tap_element("Canvas/PrivacyPolicy/PrivacyBackBtn");
  if (shown("Canvas/ModePopUp")) {
    bool vr = engine_.prefs().get_int(pref::mudu, 0) != 0;  // the mode played last
    return tap_element(vr ? "Canvas/ModePopUp/VrModeBtn" : "Canvas/ModePopUp/SimpleModeBtn");
  }
  if (shown("Canvas/MenuPopUp")) return tap_element("Canvas/MenuPopUp/PlayBtn");
}

void Autopilot::tap_element(const std::string& path) {
  for (const UiDrawItem& item : engine_.ui().draw_list().items) {
    if (item.path != path || item.kind != UiDrawItem::Kind::Image || item.world_space) continue;
    const Rect& r = item.screen_rect;
    return tap({r.x + r.width / 2, r.y + r.height / 2});
  }
}

void Autopilot::tap_button(std::string_view id) {
  for (const GuiDrawItem& item : engine_.gui().draw_list().items) {
    if (item.kind != GuiDrawItem::Kind::Button || item.id != id) continue;
    // Where it is seen: in front of each eye under a stereo camera.
    Rect r = item.screen_rect();
    return tap(engine_.stereo_screen().seen_point({r.x + r.width / 2, r.y + r.height / 2}));
  }
}

void Autopilot::tap(Vec2 top_left) {
  double now = engine_.clock().device_time();
  if (now < next_tap_ || release_) return;
  InputState& in = engine_.input();
  Vec2 p{top_left.x, static_cast<float>(engine_.screen().height()) - top_left.y};
  in.set_pointer(p);
  in.press_pointer();
  in.report_touch(0, TouchPhase::Began, p, now);
  release_ = true;
  next_tap_ = now + kTapGap;
}

void Autopilot::ride(GameObject& player, controller& run) {
  InputState& in = engine_.input();
  double now = engine_.clock().device_time();
  RunPhase phase = run.phase();
  if (has_failed(phase) && !run.mood) {
    if (over_since_ < 0) over_since_ = now;
    if (now - over_since_ >= kGameOverWait) tap_button(controller::kRestartButton);
    in.set_acceleration({0, 0, -1});
    return;
  }
  over_since_ = -1;
  if (phase == RunPhase::Paused) {
    tap_button(controller::kResumeButton);
    return;
  }

  if (phase == RunPhase::Riding && looking_away(now)) {
    in.set_acceleration({drift_, 0, -1});
    return;
  }

  Vec3 me = player.transform().position();
  if (now >= next_plan_ || scene_since_ == now) {
    next_plan_ = now + kPlanGap;
    float speed = std::max(run.speed, 78.0f);  // plans as if already riding during the countdown
    float horizon = me.z + speed * kStep * kSteps + 20;
    std::vector<Thing> avoid, collect;
    std::optional<float> next_flag_x;
    float next_flag_z = std::numeric_limits<float>::max();
    bool flags_wanted = run.mode != MissionKind::Distance;
    engine_.world().for_each_object([&](GameObject& o) {
      if (!o.active_in_hierarchy()) return;
      Vec3 p = o.transform().position();
      if (std::fabs(p.y - me.y) > 30 || p.z < me.z - 10) return;  // hidden under the ground, or behind
      if (auto* bear = o.get_component<bear_handle>()) {
        // Its claws reach out towards the rider when it attacks: give it a wide berth.
        if (p.z < horizon) avoid.push_back({p.x, p.z, 11 + kRider, 6, bear->donee ? 0.0f : -8.0f});
        return;
      }
      auto* box = o.get_component<BoxCollider>();
      if (!box || !box->is_trigger()) return;
      Vec3 c = o.transform().transform_point(box->center);
      const Vec3 size = box->size;
      const Contacts met = contacts_of(o.tag(), o.name());
      if (met.has(Contact::Hurdle) || met.has(Contact::Creature)) {
        if (c.z < horizon && c.x + size.x / 2 > kLaneMin - 2 && c.x - size.x / 2 < kLaneMax + 2)
          avoid.push_back({c.x, c.z, size.x / 2 + kRider + kHurdleMargin, size.z / 2 + kRider, 0});
      } else if (flags_wanted && met.has(Contact::Flag) && c.z > me.z) {
        if (c.z < horizon) collect.push_back({c.x, c.z, size.x / 2 - 1.5f, size.z / 2 + kRider, 0});
        if (c.z < next_flag_z) {
          next_flag_z = c.z;
          next_flag_x = c.x;
        }
      }
    });
    aim_ = plan(me.x, me.z, speed, avoid, collect, next_flag_x);
  }
  // Sideways speed wanted, then the tilt that makes it.
  in.set_acceleration({tilt_for((aim_ - me.x) / (kLead * kStep)), 0, -1});
}

float Autopilot::plan(float x, float z, float speed, const std::vector<Thing>& avoid, const std::vector<Thing>& collect,
                      std::optional<float> next_flag_x) {
  // Cost of being in each cell during each step: hurdles ahead cost, flags reward.
  std::vector<std::array<float, kCells>> cost(kSteps);
  for (auto& row : cost) row.fill(0);
  auto mark = [&](const Thing& t, float value, bool fade) {
    float closing = speed - t.speed_z;
    if (closing <= 1) return;
    float t_in = (t.z - t.half_z - z) / closing, t_out = (t.z + t.half_z - z) / closing;
    if (t_out < 0) return;
    int j0 = std::max(0, static_cast<int>(std::floor(t_in / kStep)));
    int j1 = std::min(kSteps - 1, static_cast<int>(std::floor(t_out / kStep)));
    int i0 = std::max(0, static_cast<int>(std::ceil((t.x - t.half_x - kLaneMin) / kCell)));
    int i1 = std::min(kCells - 1, static_cast<int>(std::floor((t.x + t.half_x - kLaneMin) / kCell)));
    for (int j = j0; j <= j1; ++j) {
      float k = fade ? 1 - 0.4f * static_cast<float>(j) / kSteps : 1;
      for (int i = i0; i <= i1; ++i) cost[static_cast<size_t>(j)][static_cast<size_t>(i)] += value * k;
    }
  };
  for (const Thing& t : avoid) mark(t, kHitCost, true);
  for (const Thing& t : collect) mark(t, -kFlagReward, false);

  // Backwards over the steps: the cheapest way on from each cell, one cell sideways a step at most.
  // value[i + 1] is cell i's; the ends hold infinity so no step leaves the lane.
  constexpr float kWall = std::numeric_limits<float>::infinity();
  std::array<float, kCells + 2> value, here;
  value.front() = value.back() = here.front() = here.back() = kWall;
  for (int i = 0; i < kCells; ++i) {
    float to = next_flag_x ? *next_flag_x : course::kLaneCentre;
    float pull = next_flag_x ? 0.6f : 0.02f;
    value[static_cast<size_t>(i) + 1] = pull * std::fabs(cell_x(i) - to) / kCell;
  }
  std::array<std::array<int8_t, kCells>, kLead> move;  // only the first steps are followed
  for (int j = kSteps - 1; j >= 0; --j) {
    float move_cost = kMoveCost * (1 + 2 * static_cast<float>(j) / kSteps);
    const float* row = cost[static_cast<size_t>(j)].data();
    int8_t* picks = j < kLead ? move[static_cast<size_t>(j)].data() : nullptr;
    for (size_t i = 0; i < kCells; ++i) {
      // Staying wins a tie, then the move to the left.
      float best = value[i + 1];
      int8_t pick = 0;
      float left = value[i] + move_cost, right = value[i + 2] + move_cost;
      if (left < best) {
        best = left;
        pick = -1;
      }
      if (right < best) {
        best = right;
        pick = 1;
      }
      here[i + 1] = best + row[i];
      if (picks) picks[i] = pick;
    }
    std::swap(value, here);
  }
  // Follow the best way a few steps ahead.
  int i = std::clamp(static_cast<int>(std::lround((x - kLaneMin) / kCell)), 0, kCells - 1);
  for (int j = 0; j < kLead; ++j) i += move[static_cast<size_t>(j)][static_cast<size_t>(i)];
  return cell_x(i);
}

}  // namespace sw
