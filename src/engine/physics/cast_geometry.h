// Exact ray and sphere casts against primitive shapes and triangles, in double precision.
// A ray is a sphere cast of radius 0. Every shape is in its own local frame; casts assume the
// origin does not start overlapping the shape (test that first with the overlap functions).
#pragma once

#include <cmath>
#include <optional>

namespace sw::cast {

struct D3 {
  double x = 0, y = 0, z = 0;
  constexpr D3 operator+(D3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr D3 operator-(D3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr D3 operator-() const { return {-x, -y, -z}; }
  constexpr D3 operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& at(int i) { return i == 0 ? x : (i == 1 ? y : z); }
};
constexpr double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(D3 a) { return std::sqrt(dot(a, a)); }
inline D3 normalized(D3 a) {
  double l = length(a);
  return l > 0 ? a * (1.0 / l) : D3{};
}

// Where a cast first touches a shape: distance travelled along the unit direction, the touched
// surface point and the outward surface normal there.
struct Contact {
  double distance = 0;
  D3 point;
  D3 normal;
};

// A cast from `origin` along the unit `dir`, at most `max_distance` long, of a sphere of
// `radius` (0 for a ray).
struct Cast {
  D3 origin;
  D3 dir;
  double radius = 0;
  double max_distance = 0;
  D3 at(double t) const { return origin + dir * t; }
};

D3 closest_on_segment(D3 p, D3 a, D3 b);
D3 closest_on_box(D3 p, D3 half);
D3 closest_on_triangle(D3 p, D3 a, D3 b, D3 c);

// Whether the cast's starting sphere (or point) overlaps the shape: the shape is then skipped.
bool starts_in_sphere(const Cast& c, D3 centre, double r);
bool starts_in_capsule(const Cast& c, D3 a, D3 b, double r);
bool starts_in_box(const Cast& c, D3 half);
bool starts_on_triangle(const Cast& c, D3 a, D3 b, D3 tri_c);

std::optional<Contact> cast_sphere(const Cast& c, D3 centre, double r);
std::optional<Contact> cast_capsule(const Cast& c, D3 a, D3 b, double r);
std::optional<Contact> cast_box(const Cast& c, D3 half);
// Both faces of the triangle count; the normal faces the side the cast comes from.
std::optional<Contact> cast_triangle(const Cast& c, D3 a, D3 b, D3 tri_c);

}  // namespace sw::cast
