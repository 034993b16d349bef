/*
 * Builds meshes either from a built-in shape name or from OBJ text. Built-in shapes are made of
 * flat quads or of a profile turned about the y axis. Both ways fill one vertex array, put
 * triangle indices into submeshes and finish with compute_bounds(). A null pointer means failure,
 * and the OBJ parser also gives a reason.
 */
#include "engine/core/mesh_builder.h"

#include <cmath>
#include <map>
#include <sstream>

namespace sw {

// Must run again after vertices change, since nothing else here updates the bounds. An empty mesh
// gets a zero box.
void Mesh::compute_bounds() {
  if (vertices.empty()) {
    bounds_min = bounds_max = {};
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it.
  bounds_min = bounds_max = vertices[0].position;
  for (const auto& v : vertices) {
    bounds_min = {std::min(bounds_min.x, v.position.x), std::min(bounds_min.y, v.position.y),
                  std::min(bounds_min.z, v.position.z)};
    bounds_max = {std::max(bounds_max.x, v.position.x), std::max(bounds_max.y, v.position.y),
                  std::max(bounds_max.z, v.position.z)};
  }
}

namespace {

// Needs submeshes[0] to exist. Each quad gets four vertices of its own, so faces that meet at an
// edge keep separate normals: the cube has 24 vertices, not 8.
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
  add_quad(*m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  add_quad(*m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  add_quad(*m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  add_quad(*m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  add_quad(*m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  add_quad(*m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return m;
}

// A surface of revolution about y from a profile of (radius, y) points, bottom to top.
std::shared_ptr<Mesh> lathe(const std::vector<Vec2>& profile, int segments) {
  auto m = std::make_shared<Mesh>();
  m->submeshes.resize(1);
  for (size_t i = 0; i < profile.size(); ++i) {
    // One vertex more than there are segments: the last sits where the first does but has u = 1,
    // so the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float r = profile[i].x, y = profile[i].y;
      // Normal from the profile's slope.
      Vec2 prev = profile[i > 0 ? i - 1 : i], next = profile[i + 1 < profile.size() ? i + 1 : i];
      // A point listed twice in the profile makes a sharp edge. In the cylinder the first (0.5,
      // -0.5) has slope (0.5, 0) and a normal pointing down, while the second has slope (0, 1) and
      // a normal pointing outwards. The profile needs at least two points, as v is divided by its
      // size less one.
      Vec2 t = next - prev;
      Vec3 n = Vec3{t.y * std::sin(a), -t.x, t.y * std::cos(a)}.normalized();
      m->vertices.push_back(
          {{r * std::sin(a), y, r * std::cos(a)}, n, {float(s) / segments, float(i) / (profile.size() - 1)}});
    }
  }
  auto ring = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // a and b lie on one ring, c and d right above them on the next. With 16 segments a ring has
      // 17 vertices, so i = 1 and s = 2 give 19, 20, 36 and 37.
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
    // Thirteen points on a half circle of radius 0.5, from the bottom pole to the top one.
    std::vector<Vec2> p;
    for (int i = 0; i <= 12; ++i) {
      float a = -kPi / 2 + kPi * i / 12;
      p.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    m = lathe(p, 16);
  } else if (name == "cylinder") {
    m = lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, 16);
  } else if (name == "cone") {
    m = lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, 16);
  } else if (name == "capsule") {
    // Two quarter circles centred at y = -0.5 and y = 0.5. The gap between the last point of one
    // and the first of the other becomes the straight side, and the whole is 2 units high.
    std::vector<Vec2> p;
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

// Works line by line, so a face can only use positions, normals and uvs listed above it. Commands
// it does not know are skipped. Vertices are created by face corners, not by the v lines.
std::shared_ptr<Mesh> parse_obj_mesh(const std::string& text, std::string& error) {
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  auto m = std::make_shared<Mesh>();
  m->submeshes.resize(1);
  std::map<std::string, uint32_t> index_of;  // "v/vt/vn" to vertex
  std::map<std::string, size_t> submesh_of;  // usemtl name to slot
  size_t current = 0;
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    std::istringstream ls(line);
    std::string cmd;
    ls >> cmd;
    if (cmd == "v") {
      Vec3 p;
      ls >> p.x >> p.y >> p.z;
      positions.push_back(p);
    } else if (cmd == "vn") {
      Vec3 n;
      ls >> n.x >> n.y >> n.z;
      normals.push_back(n);
    } else if (cmd == "vt") {
      Vec2 t;
      ls >> t.x >> t.y;
      uvs.push_back(t);
    } else if (cmd == "usemtl") {
      std::string name;
      ls >> name;
      auto it = submesh_of.find(name);
      if (it == submesh_of.end()) {
        // The first material takes slot 0 if no face came before it. Otherwise those faces keep
        // slot 0 and the material gets slot 1. A name seen again returns to its old slot.
        size_t slot = submesh_of.empty() && m->submeshes[0].empty() ? 0 : m->submeshes.size();
        if (slot == m->submeshes.size()) m->submeshes.emplace_back();
        it = submesh_of.emplace(name, slot).first;
      }
      current = it->second;
    } else if (cmd == "f") {
      std::vector<uint32_t> face;
      std::string corner;
      while (ls >> corner) {
        // Corners written the same way share one vertex, which keeps smooth surfaces joined and
        // the mesh small.
        auto found = index_of.find(corner);
        if (found == index_of.end()) {
          int vi = 0, ti = 0, ni = 0;
          if (std::sscanf(corner.c_str(), "%d/%d/%d", &vi, &ti, &ni) < 1 &&
              std::sscanf(corner.c_str(), "%d//%d", &vi, &ni) < 1) {
            error = "line " + std::to_string(line_no) + ": bad face";
            return nullptr;
          }
          // For "7//3" the first pattern stops after the 7 and still counts as a match, so the
          // normal index is only read here.
          if (std::sscanf(corner.c_str(), "%d//%d", &vi, &ni) == 2) ti = 0;
          // OBJ indices start at 1, which leaves 0 to mean that the uv or normal is absent.
          // Negative indices are refused.
          if (vi < 1 || static_cast<size_t>(vi) > positions.size() || ti < 0 || static_cast<size_t>(ti) > uvs.size() ||
              ni < 0 || static_cast<size_t>(ni) > normals.size()) {
            error = "line " + std::to_string(line_no) + ": index out of range";
            return nullptr;
          }
          MeshVertex v{positions[vi - 1], ni ? normals[ni - 1] : Vec3{0, 1, 0}, ti ? uvs[ti - 1] : Vec2{}};
          found = index_of.emplace(corner, static_cast<uint32_t>(m->vertices.size())).first;
          m->vertices.push_back(v);
        }
        face.push_back(found->second);
      }
      // Splits the face into a fan around its first corner: corners 0 1 2 3 become 0 1 2 and 0 2
      // 3. Fewer than three corners add no triangle.
      for (size_t i = 1; i + 1 < face.size(); ++i)
        for (uint32_t idx : {face[0], face[i], face[i + 1]}) m->submeshes[current].push_back(idx);
    }
  }
  // Also reached when the text has positions but no faces.
  if (m->vertices.empty()) {
    error = "no vertices";
    return nullptr;
  }
  m->compute_bounds();
  return m;
}

}  // namespace sw
