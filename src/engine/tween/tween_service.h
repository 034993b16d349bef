// The tweening service: position shakes stepped once per frame.
#pragma once

#include <random>
#include <vector>

#include "engine/core/system.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace sw {

class Time;

class TweenService : public Tweens, public EngineSystem {
 public:
  static constexpr float kVibrato = 10;  // direction changes per second

  explicit TweenService(Time& time) : time_(time) {}
  void shake_position(Transform& target, float duration, Vec3 strength, bool real_time = false) override;
  void kill(Transform& target) override;
  int running(const Transform& target) const override;
  void frame_update() override;

 private:
  struct Shake {
    Ref<GameObject> target;
    float duration = 0;
    Vec3 strength;
    bool real_time = false;
    float elapsed = 0;
    Vec3 applied;     // offset now added to the position
    Vec3 from, to;    // offsets at the ends of the current swing
    float swing = 0;  // seconds into the current swing
  };
  Vec3 pick(const Shake& s);
  Time& time_;
  std::vector<Shake> shakes_;
  std::mt19937 random_{0x5eed};  // its own, so shakes never shift the game's random draws
};

}  // namespace sw
