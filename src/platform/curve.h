// A curve of float over float: keyframes with tangents, cubic Hermite between them.
#pragma once

#include <vector>

#include "platform/reflect.h"

namespace sw {

struct Keyframe {
  static constexpr const char* type_name = "Keyframe";
  static void describe(TypeBuilder<Keyframe>& t) {
    t.field("time", &Keyframe::time)
        .field("value", &Keyframe::value)
        .field("in_tangent", &Keyframe::in_tangent)
        .field("out_tangent", &Keyframe::out_tangent);
  }
  float time = 0;
  float value = 0;
  float in_tangent = 0;   // slope arriving at the key
  float out_tangent = 0;  // slope leaving the key
};

struct AnimationCurve {
  static constexpr const char* type_name = "AnimationCurve";
  static void describe(TypeBuilder<AnimationCurve>& t) { t.field("keys", &AnimationCurve::keys); }

  std::vector<Keyframe> keys;  // in increasing time

  // Before the first key and after the last the curve holds their values; no keys reads 0.
  float evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].time < t) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.out_tangent + h01 * b.value + h11 * dt * b.in_tangent;
  }
};

}  // namespace sw
