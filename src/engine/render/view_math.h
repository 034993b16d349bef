// Projection, view and culling math for the renderer. The world is left-handed (z forward);
// view space is OpenGL's (looking down -z), so the view matrix flips z.
#pragma once

#include <array>
#include <cmath>

#include "platform/math.h"

namespace sw::view {

inline Mat4 perspective(float fov_y_degrees, float aspect, float near_clip, float far_clip) {
  float f = 1.0f / std::tan(fov_y_degrees * kDegToRad * 0.5f);
  Mat4 p;
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (far_clip + near_clip) / (near_clip - far_clip);
  p.m[11] = -1;
  p.m[14] = 2 * far_clip * near_clip / (near_clip - far_clip);
  p.m[15] = 0;
  return p;
}

// World to view for an eye at `position` turned by `rotation`.
inline Mat4 look_from(Vec3 position, Quat rotation) {
  Quat inv = rotation.inverse();
  Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
  // Rows: right, up, -forward (the z flip).
  Mat4 v;
  v.m[0] = r.x;
  v.m[4] = r.y;
  v.m[8] = r.z;
  v.m[1] = u.x;
  v.m[5] = u.y;
  v.m[9] = u.z;
  v.m[2] = -f.x;
  v.m[6] = -f.y;
  v.m[10] = -f.z;
  Vec3 t = inv * position;
  v.m[12] = -t.x;
  v.m[13] = -t.y;
  v.m[14] = t.z;
  return v;
}

inline Vec4 transform(const Mat4& m, Vec4 p) {
  return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12] * p.w,
          m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13] * p.w,
          m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14] * p.w,
          m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15] * p.w};
}

// General 4x4 inverse; identity for a singular matrix.
Mat4 inverse(const Mat4& m);

// Six planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside, from a view-projection matrix.
struct Frustum {
  std::array<Vec4, 6> planes;
  static Frustum from(const Mat4& view_proj);
  // An axis-aligned box given by centre and half extents, in world space.
  bool intersects(Vec3 centre, Vec3 half) const {
    for (const Vec4& p : planes) {
      float r = half.x * std::fabs(p.x) + half.y * std::fabs(p.y) + half.z * std::fabs(p.z);
      if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -r) return false;
    }
    return true;
  }
};

// The world-space box around a local box moved by `model`.
inline void world_box(const Mat4& model, Vec3 bmin, Vec3 bmax, Vec3& centre, Vec3& half) {
  Vec3 c = (bmin + bmax) * 0.5f, e = (bmax - bmin) * 0.5f;
  centre = model.transform_point(c);
  half = {std::fabs(model.m[0]) * e.x + std::fabs(model.m[4]) * e.y + std::fabs(model.m[8]) * e.z,
          std::fabs(model.m[1]) * e.x + std::fabs(model.m[5]) * e.y + std::fabs(model.m[9]) * e.z,
          std::fabs(model.m[2]) * e.x + std::fabs(model.m[6]) * e.y + std::fabs(model.m[10]) * e.z};
}

// Distance from `point` to the nearest point of the box; 0 inside it.
inline float box_distance(Vec3 centre, Vec3 half, Vec3 point) {
  float dx = std::fmax(std::fabs(point.x - centre.x) - half.x, 0.0f);
  float dy = std::fmax(std::fabs(point.y - centre.y) - half.y, 0.0f);
  float dz = std::fmax(std::fabs(point.z - centre.z) - half.z, 0.0f);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace sw::view
