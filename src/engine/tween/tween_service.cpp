/*
 * Shakes positions by swinging between random offsets that shrink towards nothing over the
 * duration. Each shake remembers the offset it has added, so a frame swaps the old for the new,
 * and movement from elsewhere or from other shakes of the same object survives.
 */
#include "engine/tween/tween_service.h"

#include <algorithm>

#include "platform/time.h"

namespace sw {

Vec3 TweenService::pick(const Shake& s) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  float fade = s.duration > 0 ? 1.0f - std::min(1.0f, s.elapsed / s.duration) : 0.0f;
  float x = u(random_), y = u(random_), z = u(random_);
  return Vec3{x * s.strength.x, y * s.strength.y, z * s.strength.z} * fade;
}

void TweenService::shake_position(Transform& target, float duration, Vec3 strength, bool real_time) {
  Shake s;
  s.target = Ref<GameObject>(target.game_object());
  s.duration = std::max(0.0f, duration);
  s.strength = strength;
  s.real_time = real_time;
  s.to = pick(s);
  shakes_.push_back(s);
}

void TweenService::kill(Transform& target) {
  for (auto& s : shakes_)
    if (s.target.get() == &target.game_object()) {
      target.set_position(target.position() - s.applied);
      s.target.reset();
    }
  std::erase_if(shakes_, [](const Shake& s) { return !s.target.alive(); });
}

int TweenService::running(const Transform& target) const {
  return static_cast<int>(std::count_if(shakes_.begin(), shakes_.end(),
                                        [&](const Shake& s) { return s.target.get() == &target.game_object(); }));
}

void TweenService::frame_update() {
  const float swing_time = 1.0f / kVibrato;
  for (auto& s : shakes_) {
    GameObject* o = s.target.get();
    if (!o) continue;
    float dt = s.real_time ? time_.unscaled_delta() : time_.delta();
    // A stopped clock holds the offset where it is; real-time shakes go by the unscaled clock
    // instead.
    if (dt <= 0) continue;
    s.elapsed += dt;
    s.swing += dt;
    Transform& t = o->transform();
    if (s.elapsed >= s.duration) {
      t.set_position(t.position() - s.applied);
      s.target.reset();
      continue;
    }
    // A long frame can finish several swings: at 0.1 s each, 0.25 s ends two and leaves 0.05 s,
    // halfway into the third.
    while (s.swing >= swing_time) {
      s.swing -= swing_time;
      s.from = s.to;
      s.to = pick(s);
    }
    Vec3 offset = s.from + (s.to - s.from) * (s.swing / swing_time);
    t.set_position(t.position() + offset - s.applied);
    s.applied = offset;
  }
  // Removal waits until the loop is over, as erasing inside it would upset its iterators; it also
  // drops shakes whose object is gone.
  std::erase_if(shakes_, [](const Shake& s) { return !s.target.alive(); });
}

}  // namespace sw
