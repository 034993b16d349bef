/*
 * Produces indexed triangle meshes in two ways: by shape name, from quads and from profiles turned
 * about the y axis, and from OBJ text read line by line. Both fill the vertices and an index list
 * per submesh, then compute the bounds last, once all vertices are in place. The OBJ path works on
 * views into the caller's string rather than copies, its lookup tables included. Failure gives a
 * null mesh, and only the OBJ path sets a reason with it.
 */
#include "engine/render/mesh_builder.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/number_text.h"

namespace sw {

// Starts from the first vertex, not from zero, so a mesh spanning x 3 to 5 gets 3 as its minimum.
// Nothing updates the bounds later: call it again after changing vertices.
void Mesh::compute_bounds() {
  if (vertices.empty()) {
    bounds_min = bounds_max = {};
    return;
  }
  bounds_min = bounds_max = vertices[0].position;
  for (const auto& v : vertices) {
    bounds_min = {std::min(bounds_min.x, v.position.x), std::min(bounds_min.y, v.position.y),
                  std::min(bounds_min.z, v.position.z)};
    bounds_max = {std::max(bounds_max.x, v.position.x), std::max(bounds_max.y, v.position.y),
                  std::max(bounds_max.z, v.position.z)};
  }
}

namespace {

// Needs submeshes[0] to exist. Each quad gets four vertices of its own, so adjoining faces share
// no normals and edges stay hard. Indices count from `base`: a cube's second face has base 4 and
// adds 4, 6, 5, 4, 7, 6.
void add_quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  // Clockwise seen from the front, as the left-handed renderer expects.
  for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.submeshes[0].push_back(base + i);
}

std::shared_ptr<Mesh> cube() {
  auto m = std::make_shared<Mesh>();
  m->submeshes.resize(1);
  const float h = 0.5f;
  // Each face from its bottom-left corner round to its top-left, as seen from outside.
  add_quad(*m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  add_quad(*m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
  add_quad(*m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  add_quad(*m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  add_quad(*m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  add_quad(*m, {h, -h, -h}, {-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {0, -1, 0});
  return m;
}

// A surface of revolution about y from a profile of (radius, y) points, bottom to top.
std::shared_ptr<Mesh> lathe(const std::vector<Vec2>& profile, int segments) {
  auto m = std::make_shared<Mesh>();
  m->submeshes.resize(1);
  for (size_t i = 0; i < profile.size(); ++i) {
    // One column more than there are segments: the last repeats the first one's position with u 1
    // instead of 0, so a texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float r = profile[i].x, y = profile[i].y;
      // Normal from the profile's slope.
      Vec2 prev = profile[i > 0 ? i - 1 : i], next = profile[i + 1 < profile.size() ? i + 1 : i];
      Vec2 t = next - prev;
      // The slope (dr, dy) turned by a right angle is (dy, -dr): a wall going straight up faces
      // outward, and a bottom disc going outward faces down.
      Vec3 n = Vec3{t.y * std::sin(a), -t.x, t.y * std::cos(a)}.normalized();
      // v follows the point's number, not the distance along the profile: the cylinder's wall,
      // from point 2 to 3 of 0..5, takes v 0.4 to 0.6. A profile needs at least two points, or
      // this divides by zero.
      m->vertices.push_back(
          {{r * std::sin(a), y, r * std::cos(a)}, n, {float(s) / segments, float(i) / (profile.size() - 1)}});
    }
  }
  auto ring = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // With 16 segments a ring holds 17 vertices, so the quad at i = 1, s = 0 joins 17 and 18 to
      // 34 and 35 on the ring above.
      uint32_t a = i * ring + s, b = a + 1, c = a + ring, d = c + 1;
      for (uint32_t idx : {a, c, b, b, c, d}) m->submeshes[0].push_back(idx);
    }
  return m;
}

}  // namespace

std::shared_ptr<Mesh> build_builtin_mesh(std::string_view name) {
  std::shared_ptr<Mesh> m;
  if (name == "cube") {
    m = cube();
  } else if (name == "plane") {
    m = std::make_shared<Mesh>();
    m->submeshes.resize(1);
    add_quad(*m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
  } else if (name == "quad") {
    m = std::make_shared<Mesh>();
    m->submeshes.resize(1);
    add_quad(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  } else if (name == "sphere") {
    std::vector<Vec2> p;
    for (int i = 0; i <= 12; ++i) {
      float a = -kPi / 2 + kPi * i / 12;
      p.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    m = lathe(p, 16);
  } else if (name == "cylinder") {
    // Rim points are given twice so that each copy takes its normal from one side: the first from
    // the disc, the second from the wall. A single point would blend the two and round the edge.
    // The strip between the copies has no area.
    m = lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, 16);
  } else if (name == "cone") {
    m = lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, 16);
  } else if (name == "capsule") {
    std::vector<Vec2> p;
    // Two half circles centred at y -0.5 and 0.5. The straight wall is the strip that lathe makes
    // between the last point of the first and the first point of the second, so the shape is 2
    // units high.
    for (int i = 0; i <= 6; ++i) {
      float a = -kPi / 2 + kPi / 2 * i / 6;
      p.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i <= 6; ++i) {
      float a = kPi / 2 * i / 6;
      p.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    m = lathe(p, 16);
  } else {
    return nullptr;
  }
  m->compute_bounds();
  return m;
}

namespace {

// Reads an OBJ file without streams: the ride's meshes are megabytes of text read at start-up.
class ObjLine {
 public:
  explicit ObjLine(std::string_view line) : rest_(line) {}
  // The next word, or an empty one at the end of the line.
  std::string_view word() {
    size_t start = rest_.find_first_not_of(" \t\r\v\f");
    if (start == std::string_view::npos) return rest_ = {};
    size_t end = rest_.find_first_of(" \t\r\v\f", start);
    std::string_view w = rest_.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    rest_.remove_prefix(start + w.size());
    return w;
  }
  // The next number; a missing, broken or infinite one (and all after it) reads as 0.
  float number() {
    if (failed_) return 0;
    std::string_view w = word();
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    float v = 0;
    if (number_from_chars(w.data(), w.data() + w.size(), v).ec != std::errc() || !std::isfinite(v)) {
      failed_ = true;  // "nan" and "inf" are no coordinates either
      return 0;
    }
    return v;
  }

 private:
  std::string_view rest_;
  bool failed_ = false;
};

// Leading integer of `s` (optional sign), moving past it; false when there is none.
bool read_int(std::string_view& s, int& out) {
  const char* begin = s.data();
  // from_chars accepts a minus but no plus. A number too large for an int also counts as none, and
  // `out` then keeps its value.
  if (!s.empty() && s.front() == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
  if (ec != std::errc()) return false;
  s.remove_prefix(static_cast<size_t>(end - s.data()));
  return true;
}

// "v", "v/vt", "v/vt/vn" or "v//vn"; text after the numbers is ignored. 0 stands for "none".
bool read_corner(std::string_view c, int& vi, int& ti, int& ni) {
  // "5//7" gives 5, 0, 7. Only a missing position index fails: an unreadable vt or vn stays 0 and
  // the corner is still accepted.
  vi = ti = ni = 0;
  if (!read_int(c, vi)) return false;
  if (c.empty() || c.front() != '/') return true;
  c.remove_prefix(1);
  if (!c.empty() && c.front() == '/') {
    c.remove_prefix(1);
    read_int(c, ni);
    return true;
  }
  if (!read_int(c, ti)) return true;
  if (c.empty() || c.front() != '/') return true;
  c.remove_prefix(1);
  read_int(c, ni);
  return true;
}

}  // namespace

std::shared_ptr<Mesh> parse_obj_mesh(const std::string& text, std::string& error) {
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  auto m = std::make_shared<Mesh>();
  m->submeshes.resize(1);
  // Sharing vertices by text works because indices are absolute and the lists only grow, so the
  // same text means the same vertex throughout the file.
  std::unordered_map<std::string_view, uint32_t> index_of;  // corner text ("v/vt/vn") to vertex
  std::unordered_map<std::string_view, size_t> submesh_of;  // usemtl name to slot
  size_t current = 0;
  std::vector<uint32_t> face;
  std::string_view all(text);
  int line_no = 0;
  while (!all.empty()) {
    size_t end = all.find('\n');
    ObjLine ls(all.substr(0, end));
    all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
    ++line_no;
    std::string_view cmd = ls.word();
    if (cmd == "v") {
      float x = ls.number(), y = ls.number(), z = ls.number();
      positions.push_back({x, y, z});
    } else if (cmd == "vn") {
      float x = ls.number(), y = ls.number(), z = ls.number();
      normals.push_back({x, y, z});
    } else if (cmd == "vt") {
      float u = ls.number(), v = ls.number();
      uvs.push_back({u, v});
    } else if (cmd == "usemtl") {
      std::string_view name = ls.word();
      auto it = submesh_of.find(name);
      if (it == submesh_of.end()) {
        // The first name takes slot 0 unless faces came before it; those keep slot 0 and the name
        // gets slot 1. A name seen again returns to its old slot.
        size_t slot = submesh_of.empty() && m->submeshes[0].empty() ? 0 : m->submeshes.size();
        if (slot == m->submeshes.size()) m->submeshes.emplace_back();
        it = submesh_of.emplace(name, slot).first;
      }
      current = it->second;
    } else if (cmd == "f") {
      face.clear();
      for (std::string_view corner = ls.word(); !corner.empty(); corner = ls.word()) {
        auto found = index_of.find(corner);
        if (found == index_of.end()) {
          int vi = 0, ti = 0, ni = 0;
          if (!read_corner(corner, vi, ti, ni)) {
            error = "line " + std::to_string(line_no) + ": bad face";
            return nullptr;
          }
          // Indices may only point at lines already read. Negative ones, which OBJ counts back
          // from the latest line, are refused.
          if (vi < 1 || static_cast<size_t>(vi) > positions.size() || ti < 0 || static_cast<size_t>(ti) > uvs.size() ||
              ni < 0 || static_cast<size_t>(ni) > normals.size()) {
            error = "line " + std::to_string(line_no) + ": index out of range";
            return nullptr;
          }
          // OBJ counts from 1, hence the -1. A corner without a normal gets one pointing up.
          MeshVertex v{positions[vi - 1], ni ? normals[ni - 1] : Vec3{0, 1, 0}, ti ? uvs[ti - 1] : Vec2{}};
          found = index_of.emplace(corner, static_cast<uint32_t>(m->vertices.size())).first;
          m->vertices.push_back(v);
        }
        face.push_back(found->second);
      }
      // Fans out from the first corner: 10, 11, 12, 13 becomes 10, 11, 12 and 10, 12, 13. This
      // suits convex faces. Fewer than three corners add no triangle, though their vertices remain
      // in the mesh.
      for (size_t i = 1; i + 1 < face.size(); ++i)
        for (uint32_t idx : {face[0], face[i], face[i + 1]}) m->submeshes[current].push_back(idx);
    }
  }
  // Vertices are made only by face corners, so a file with positions but no faces ends here too.
  if (m->vertices.empty()) {
    error = "no vertices";
    return nullptr;
  }
  m->compute_bounds();
  return m;
}

}  // namespace sw
