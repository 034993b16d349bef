/*
 * Finds where a moving sphere or ray first meets a shape by growing the shape by the cast's
 * radius, solving for a single point against the grown surface, then stepping back to the real
 * surface for the contact. Spheres and capsules solve quadratics. Boxes and triangles try the flat
 * face first and fall back to their edges, as capsules of radius 0, when the touch lies beyond it.
 * The functions share no state. They take `dir` as a unit vector, so the solved t is the distance
 * travelled.
 */
#include "engine/physics/cast_geometry.h"

#include <algorithm>
#include <limits>

namespace sw::cast {

namespace {

// Mostly compared with squared lengths: a segment shorter than 1e-9 counts as a point, which keeps
// the divisions below away from zero.
constexpr double kTiny = 1e-18;

// First t >= 0 at which the point origin + dir * t is at distance r from the centre.
std::optional<double> ray_sphere_t(D3 origin, D3 dir, D3 centre, double r) {
  D3 m = origin - centre;
  double b = dot(m, dir);
  double c = dot(m, m) - r * r;
  // Outside and heading away. Both roots would be negative, and the clamp at the end would turn
  // this miss into a hit at 0.
  if (c > 0 && b > 0) return std::nullopt;
  double disc = b * b - c;
  if (disc < 0) return std::nullopt;
  // The nearer root; 0 when the origin is already inside. From (-5,0,0) along +x at radius 1 round
  // the origin: b = -5, c = 24, disc = 1, t = 4.
  return std::max(0.0, -b - std::sqrt(disc));
}

// First t >= 0 at which the point is at distance r from segment a-b (origin outside).
std::optional<double> ray_capsule_t(D3 origin, D3 dir, D3 a, D3 b, double r) {
  D3 ab = b - a;
  double dd = dot(ab, ab);
  if (dd < kTiny) return ray_sphere_t(origin, dir, a, r);
  D3 m = origin - a;
  double md = dot(m, ab), nd = dot(dir, ab);
  D3 d_perp = dir - ab * (nd / dd);
  D3 m_perp = m - ab * (md / dd);
  double qa = dot(d_perp, d_perp), qb = dot(m_perp, d_perp), qc = dot(m_perp, m_perp) - r * r;
  std::optional<double> best;
  auto keep = [&](std::optional<double> t) {
    if (t && (!best || *t < *best)) best = t;
  };
  // With the parts along the axis removed this is a 2D ray against a circle. A ray parallel to the
  // axis (qa near 0), or one starting within the endless cylinder (qc <= 0), can only enter
  // through the end spheres.
  if (qa > kTiny && qc > 0) {
    double disc = qb * qb - qa * qc;
    if (disc >= 0) {
      double t = (-qb - std::sqrt(disc)) / qa;
      // Where along a-b the hit lies, 0 at a and 1 at b; outside that range the endless cylinder
      // was hit beyond the capsule's ends.
      double s = (md + t * nd) / dd;
      if (t >= 0 && s >= 0 && s <= 1) keep(t);
    }
  }
  keep(ray_sphere_t(origin, dir, a, r));
  keep(ray_sphere_t(origin, dir, b, r));
  return best;
}

bool inside_triangle(D3 p, D3 a, D3 b, D3 c) {
  D3 v0 = b - a, v1 = c - a, v2 = p - a;
  double d00 = dot(v0, v0), d01 = dot(v0, v1), d11 = dot(v1, v1);
  double d20 = dot(v2, v0), d21 = dot(v2, v1);
  double den = d00 * d11 - d01 * d01;
  if (den <= kTiny) return false;
  // Barycentric weights: v belongs to b, w to c and the remainder to a. The point is inside when
  // none is negative.
  double v = (d11 * d20 - d01 * d21) / den;
  double w = (d00 * d21 - d01 * d20) / den;
  constexpr double kEdgeSlack = -1e-9;  // rays through a shared edge must not slip between triangles
  return v >= kEdgeSlack && w >= kEdgeSlack && (1 - v - w) >= kEdgeSlack;
}

std::optional<Contact> better(std::optional<Contact> a, std::optional<Contact> b) {
  if (!a) return b;
  if (!b) return a;
  return b->distance < a->distance ? b : a;
}

}  // namespace

D3 closest_on_segment(D3 p, D3 a, D3 b) {
  D3 ab = b - a;
  double dd = dot(ab, ab);
  if (dd < kTiny) return a;
  double s = std::clamp(dot(p - a, ab) / dd, 0.0, 1.0);
  return a + ab * s;
}

D3 closest_on_box(D3 p, D3 half) {
  return {std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y), std::clamp(p.z, -half.z, half.z)};
}

D3 closest_on_triangle(D3 p, D3 a, D3 b, D3 c) {
  D3 ab = b - a, ac = c - a, ap = p - a;
  double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  D3 bp = p - b;
  double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  // Beside edge ab; d1 - d3 equals |ab|², so the quotient is the fraction along it. For a (0,0,0),
  // b (4,0,0), c (0,4,0) and p (1,-2,0): d1 = 4, d3 = -12, giving 4/16 and the point (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  D3 cp = p - c;
  double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  double den = 1.0 / (va + vb + vc);
  return a + ab * (vb * den) + ac * (vc * den);
}

bool starts_in_sphere(const Cast& c, D3 centre, double r) {
  D3 m = c.origin - centre;
  double reach = r + c.radius;
  return dot(m, m) < reach * reach;
}

bool starts_in_capsule(const Cast& c, D3 a, D3 b, double r) {
  D3 m = c.origin - closest_on_segment(c.origin, a, b);
  double reach = r + c.radius;
  return dot(m, m) < reach * reach;
}

bool starts_in_box(const Cast& c, D3 half) {
  D3 o = c.origin;
  // Needed for a ray: closest_on_box returns an inside point unchanged, and 0 < 0 below would
  // report no overlap.
  if (std::abs(o.x) < half.x && std::abs(o.y) < half.y && std::abs(o.z) < half.z) return true;
  D3 m = o - closest_on_box(o, half);
  return dot(m, m) < c.radius * c.radius;
}

bool starts_on_triangle(const Cast& c, D3 a, D3 b, D3 tri_c) {
  if (c.radius <= 0) return false;
  D3 m = c.origin - closest_on_triangle(c.origin, a, b, tri_c);
  return dot(m, m) < c.radius * c.radius;
}

std::optional<Contact> cast_sphere(const Cast& c, D3 centre, double r) {
  auto t = ray_sphere_t(c.origin, c.dir, centre, r + c.radius);
  if (!t || *t > c.max_distance) return std::nullopt;
  D3 n = normalized(c.at(*t) - centre);
  return Contact{*t, centre + n * r, n};
}

std::optional<Contact> cast_capsule(const Cast& c, D3 a, D3 b, double r) {
  auto t = ray_capsule_t(c.origin, c.dir, a, b, r + c.radius);
  if (!t || *t > c.max_distance) return std::nullopt;
  D3 at = c.at(*t);
  D3 q = closest_on_segment(at, a, b);
  D3 n = normalized(at - q);
  return Contact{*t, q + n * r, n};
}

std::optional<Contact> cast_box(const Cast& c, D3 half) {
  // Slabs of the box grown by the cast radius; the rounded edges and corners come after.
  double t_enter = -std::numeric_limits<double>::infinity();
  double t_exit = std::numeric_limits<double>::infinity();
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    double e = half[i] + c.radius, o = c.origin[i], d = c.dir[i];
    if (std::abs(d) < 1e-15) {
      if (o < -e || o > e) return std::nullopt;
      continue;
    }
    double t1 = (-e - o) / d, t2 = (e - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    // The last slab entered decides the face that is hit; on a tie the earlier axis keeps it.
    if (t1 > t_enter) {
      t_enter = t1;
      axis = i;
    }
    t_exit = std::min(t_exit, t2);
  }
  if (t_exit < std::max(t_enter, 0.0) || t_enter > c.max_distance) return std::nullopt;
  if (t_enter >= 0 && axis >= 0) {
    D3 at = c.at(t_enter);
    // The grown box has square corners but the true swept shape has rounded ones, so a touch
    // beyond the real face goes to the edges. With half 1, radius 0.5 and a cast along +x from
    // (-5,1.2,0), the slab gives 3.5 but the edge is met at about 3.54.
    bool on_face = true;
    for (int j = 0; j < 3 && c.radius > 0; ++j)
      if (j != axis && std::abs(at[j]) > half[j]) on_face = false;
    if (on_face) {
      D3 n;
      n.at(axis) = at[axis] > 0 ? 1 : -1;
      return Contact{t_enter, at - n * c.radius, n};
    }
  }
  if (c.radius <= 0) return std::nullopt;  // a ray that starts on the surface
  std::optional<Contact> best;
  // Four edges along each axis k, one for each pair of signs on the other two; their end spheres
  // also cover the corners.
  for (int k = 0; k < 3; ++k) {
    int u = (k + 1) % 3, v = (k + 2) % 3;
    for (int su = -1; su <= 1; su += 2)
      for (int sv = -1; sv <= 1; sv += 2) {
        D3 a, b;
        a.at(k) = -half[k];
        b.at(k) = half[k];
        a.at(u) = b.at(u) = su * half[u];
        a.at(v) = b.at(v) = sv * half[v];
        best = better(best, cast_capsule(c, a, b, 0));
      }
  }
  return best;
}

std::optional<Contact> cast_triangle(const Cast& c, D3 a, D3 b, D3 tri_c) {
  D3 n = cross(b - a, tri_c - a);
  double ln = length(n);
  if (ln < kTiny) return std::nullopt;
  n = n * (1.0 / ln);
  double dist0 = dot(c.origin - a, n);
  if (dist0 < 0) {
    n = -n;
    dist0 = -dist0;
  }
  double approach = -dot(c.dir, n);
  if (approach > 0) {
    // Negative when the sphere already straddles the plane beside the triangle; then only an edge
    // can be touched first.
    double t = (dist0 - c.radius) / approach;
    if (t >= 0 && t <= c.max_distance) {
      D3 p = c.at(t) - n * c.radius;
      if (inside_triangle(p, a, b, tri_c)) return Contact{t, p, n};
    }
  }
  if (c.radius <= 0) return std::nullopt;
  return better(better(cast_capsule(c, a, b, 0), cast_capsule(c, b, tri_c, 0)), cast_capsule(c, tri_c, a, 0));
}

}  // namespace sw::cast
