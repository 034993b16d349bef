// Vectors, quaternions, rectangles and colours in the engine's conventions:
// left-handed, y up, z forward, x right; angles in degrees.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sw {

// Plain value types and free functions for vectors, quaternions, colours, rectangles and matrices;
// nothing here shares state. Angles enter and leave in degrees and become radians only around the
// trigonometric calls. Quaternions are built from an axis and an angle, from Euler angles or from
// a direction, combined by multiplication with the right-hand factor acting first, and applied to
// vectors directly or through Mat4::trs. The equality operators compare floats exactly, so
// computed results need a tolerance instead.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// The lower bound is tested first, and a NaN fails both tests and comes back unchanged.
constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
// t is held to [0, 1], so lerp(10, 20, 1.5f) gives 20 where lerp_unclamped gives 25.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float move_towards(float current, float target, float max_delta) {
  // Landing exactly on the target prevents overshoot: from 9.5 towards 10 with a step of 1 the
  // result is 10, not 10.5.
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}
// Wraps an angle in degrees to [0, 360).
inline float wrap_degrees(float deg) {
  // fmod keeps the sign of its input, hence the correction below: -90 stays -90 and becomes 270,
  // while 725 gives 5 at once.
  float a = std::fmod(deg, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f - 1e-4f || a == 0.0f) a = 0.0f;  // float noise below a full turn, and -0, read as 0
  return a;
}

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  constexpr float sqr_length() const { return x * x + y * y; }
  float length() const { return std::sqrt(sqr_length()); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr float sqr_length() const { return x * x + y * y + z * z; }
  float length() const { return std::sqrt(sqr_length()); }
  Vec3 normalized() const {
    float l = length();
    // Vectors of length 1e-5 or less become zero instead of being divided by a tiny number;
    // look_rotation relies on this to detect a missing direction.
    return l > 1e-5f ? *this / l : Vec3{};
  }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// Removes from v its component along the (unit) normal.
constexpr Vec3 project_on_plane(Vec3 v, Vec3 n) { return v - n * dot(v, n); }
// Unsigned angle between two vectors, degrees. The trigonometry here goes through double: the
// float functions of the desktop's and the browser's libraries may differ in their last bit,
// their double results rounded to float agree (a replay steers the rider by these numbers).
inline float angle_between(Vec3 a, Vec3 b) {
  float d = std::sqrt(a.sqr_length() * b.sqr_length());
  if (d < 1e-15f) return 0.0f;
  return static_cast<float>(std::acos(static_cast<double>(clamp(dot(a, b) / d, -1.0f, 1.0f)))) * kRadToDeg;
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;
  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  static Quat angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = static_cast<float>(std::sin(static_cast<double>(h)));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(static_cast<double>(h)))};
  }
  // Degrees, applied z (roll) first, then x (pitch), then y (yaw).
  static Quat euler(float x, float y, float z) {
    return angle_axis(y, Vec3::up()) * angle_axis(x, Vec3::right()) * angle_axis(z, Vec3::forward());
  }
  static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
  // Rotation whose forward axis is `forward` and whose up axis leans towards `up`.
  static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Expanded form of q * v * inverse(q), which avoids two full quaternion products; it preserves
    // length only for a unit quaternion.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  Quat normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : identity();
  }
  // Euler angles in degrees, each in [0, 360).
  Vec3 euler_angles() const;
};

inline Vec3 Quat::euler_angles() const {
  // Matrix elements of the rotation, named m<row><col>, in double for angles near +-90 degrees.
  double qx = x, qy = y, qz = z, qw = w;
  // In the y, x, z order m02 and m22 are the sine and cosine of yaw, both times the cosine of
  // pitch; m10 and m11 are the same for roll. That common factor cancels in atan2.
  double m02 = 2 * (qx * qz + qw * qy), m22 = 1 - 2 * (qx * qx + qy * qy);
  double m12 = 2 * (qy * qz - qw * qx);
  double m10 = 2 * (qx * qy + qw * qz), m11 = 1 - 2 * (qx * qx + qz * qz);
  double m00 = 1 - 2 * (qy * qy + qz * qz), m20 = 2 * (qx * qz - qw * qy);
  // The root is never negative, so pitch lies within 90 degrees of level before wrapping:
  // euler(100, 0, 0) reads back as about (80, 180, 180), the same rotation.
  double cos_x = std::sqrt(m02 * m02 + m22 * m22);
  double ex = std::atan2(-m12, cos_x);
  double ey, ez;
  if (cos_x > 1e-6) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // looking straight up or down: put the whole turn into yaw
    // Here yaw and roll turn about the same axis and only their combination can be recovered:
    // euler(90, 50, 20) reads back as about (90, 30, 0).
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  }
  constexpr double k = 180.0 / 3.14159265358979323846;
  return {wrap_degrees(static_cast<float>(ex * k)), wrap_degrees(static_cast<float>(ey * k)),
          wrap_degrees(static_cast<float>(ez * k))};
}

inline Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqr_length() < 1e-12f) return identity();
  Vec3 r = cross(up, f);
  // With up parallel to forward there is no sideways axis, so world forward stands in for up, or
  // world right is used directly when forward lies along that too.
  if (r.sqr_length() < 1e-12f)
    r = cross(Vec3::forward(), f).sqr_length() > 1e-12f ? cross(Vec3::forward(), f) : Vec3::right();
  r = r.normalized();
  // Recomputed from two perpendicular unit axes, so the given up need not be perpendicular to
  // forward.
  Vec3 u = cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is not small, since s is four times that
  // component and divides the others. No rotation gives a trace of 3, s = 4 and w = 1; a half turn
  // about y gives a trace of -1 and takes the m11 branch.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// Screen or canvas rectangle; y grows downwards on the GUI canvas.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  // First x outside the rectangle: x 10 with width 5 gives 15, which contains() rejects, so
  // adjoining rectangles never both claim a point.
  constexpr float x_max() const { return x + width; }
  constexpr float y_max() const { return y + height; }
  // Left and top edges inclusive, right and bottom exclusive.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct Color {
  // Opaque white unless set.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// Column-major 4x4 matrix, for the GUI transform and the renderer.
struct Mat4 {
  // Row r of column c is at m[c * 4 + r]. Starting as identity lets scale() write just the
  // diagonal.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Mat4 identity() { return {}; }
  static Mat4 scale(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
  }
  static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    // Each column is a scaled axis after rotation, so points are scaled, then rotated, then moved
    // by the translation in m[12] to m[14].
    Vec3 cx = q * Vec3{s.x, 0, 0}, cy = q * Vec3{0, s.y, 0}, cz = q * Vec3{0, 0, s.z};
    r.m[0] = cx.x;
    r.m[1] = cx.y;
    r.m[2] = cx.z;
    r.m[3] = 0;
    r.m[4] = cy.x;
    r.m[5] = cy.y;
    r.m[6] = cy.z;
    r.m[7] = 0;
    r.m[8] = cz.x;
    r.m[9] = cz.y;
    r.m[10] = cz.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
  }
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        // Row of this matrix times column of o, so the product applies o first.
        for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    return r;
  }
  Vec3 transform_point(Vec3 p) const {
    // Treats the point's w as 1 and ignores the bottom row, so there is no perspective divide.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
};

}  // namespace sw
