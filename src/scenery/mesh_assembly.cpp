/*
 * Gathers triangles and placed models into one vertex list, with an index list per material, and
 * hands both over as a mesh. Points are reckoned in double and narrowed to float as they are
 * stored. Trouble is remembered rather than reported on the way: one flag stops further adding,
 * another marks numbers that are not finite, and finish() turns either into an error. finish()
 * moves the buffers out, so it comes last and once.
 */
#include "scenery/mesh_assembly.h"

#include <cmath>
#include <functional>

namespace sw {

namespace {

Point cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero vector comes back as zero instead of dividing by nothing.
Point unit(Point a) {
  double n = std::sqrt(dot(a, a));
  if (n == 0) n = 1;
  return {a.x / n, a.y / n, a.z / n};
}

MeshVertex vertex(Point p, Point n, TexturePoint uv) {
  return {{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
          {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)},
          {static_cast<float>(uv.u), static_cast<float>(uv.v)}};
}

// Exact comparison, with the normal included, so corners at one point on differently facing
// triangles stay apart and the edge between them is shaded hard.
bool same(const MeshVertex& a, const MeshVertex& b) {
  return a.position == b.position && a.normal == b.normal && a.uv == b.uv;
}

// Infinity or NaN times 0 is NaN, unequal even to itself; so are numbers whose sum overflows.
bool finite(const MeshVertex& v) {
  const Vec3 &p = v.position, &n = v.normal;
  return (p.x + p.y + p.z + n.x + n.y + n.z + v.uv.x + v.uv.y) * 0 == 0;
}

}  // namespace

// The index returned serves both materials_ and submeshes_, which must grow together.
size_t MeshAssembly::slot(std::string_view material) {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i] == material) return i;
  materials_.emplace_back(material);
  submeshes_.emplace_back();
  return materials_.size() - 1;
}

// Past the budget the 0 returned is only a placeholder: callers must look at full_ before they use
// it as an index.
uint32_t MeshAssembly::add(const MeshVertex& v) {
  if (vertices_.size() >= kMaxVertices) {
    full_ = true;
    return 0;
  }
  if (!finite(v)) out_of_range_ = true;
  vertices_.push_back(v);
  return static_cast<uint32_t>(vertices_.size() - 1);
}

void MeshAssembly::triangle(size_t slot, Point a, Point b, Point c, const Point* outward,
                            const std::array<TexturePoint, 3>& uvs) {
  if (full_) return;
  Point n = cross(b - a, c - a);
  std::array<TexturePoint, 3> uv = uvs;
  // Swapping two corners reverses the winding, so their texture points swap too and the normal is
  // negated to match.
  if (outward && dot(n, *outward) < 0) {
    std::swap(b, c);
    std::swap(uv[1], uv[2]);
    n = n * -1;
  }
  // The length of n is twice the area, so triangles under about 5e-7 in area are dropped. A NaN
  // fails this comparison and goes on to add(), which flags it.
  if (dot(n, n) < 1e-12) return;
  const Point face = unit(n);
  const std::array<uint32_t, 3> made = {corner(vertex(a, face, uv[0])), corner(vertex(b, face, uv[1])),
                                        corner(vertex(c, face, uv[2]))};
  // The budget may run out between corners; without this check the placeholder 0 would be stored
  // as an index.
  if (full_) return;
  for (uint32_t i : made) submeshes_[slot].push_back(i);
  last_triangle_ = made;
  has_last_ = true;
}

uint32_t MeshAssembly::corner(const MeshVertex& v) {
  if (sharing_ == Sharing::All) {
    auto [it, made] = corners_.try_emplace(v, 0);
    if (made) it->second = add(v);
    return it->second;
  }
  // A quad's second triangle shares two corners with its first.
  if (has_last_)
    for (uint32_t i : last_triangle_)
      if (same(vertices_[i], v)) return i;
  return add(v);
}

size_t MeshAssembly::CornerHash::operator()(const MeshVertex& v) const {
  size_t h = 0;
  for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y})
    h = h * 1000003u ^ std::hash<float>{}(f);
  return h;
}

bool MeshAssembly::CornerSame::operator()(const MeshVertex& a, const MeshVertex& b) const { return same(a, b); }

void MeshAssembly::quad(size_t slot, Point a, Point b, Point c, Point d, const Point* outward,
                        const std::array<TexturePoint, 4>& uvs) {
  triangle(slot, a, b, c, outward, {uvs[0], uvs[1], uvs[2]});
  triangle(slot, a, c, d, outward, {uvs[0], uvs[2], uvs[3]});
}

void MeshAssembly::two_sided(size_t slot, Point a, Point b, Point c) {
  // Each side gets its own three vertices, six in all, because the opposite normals keep corner()
  // from sharing them.
  const Point n = cross(b - a, c - a), back = n * -1;
  triangle(slot, a, b, c, &n);
  triangle(slot, a, b, c, &back);
}

void MeshAssembly::place(const Mesh& model, const std::vector<std::string>& materials, const Placement& where) {
  if (full_ || materials.empty()) return;
  has_last_ = false;
  const Point s = where.scale;
  const bool even = s.x == s.y && s.y == s.z;
  const size_t base = vertices_.size();
  // A model goes in whole or not at all, so no submesh can point at vertices that were left out.
  if (base + model.vertices.size() > kMaxVertices) {
    full_ = true;
    return;
  }
  const Turn turn(where.yaw);
  vertices_.resize(base + model.vertices.size());
  MeshVertex* out = vertices_.data() + base;
  for (const MeshVertex& v : model.vertices) {
    Point p{v.position.x, v.position.y, v.position.z}, n{v.normal.x, v.normal.y, v.normal.z};
    // Scale comes before the turn, along the model's own axes. With scale {2, 1, 1}, a normal of
    // (0.71, 0.71, 0) becomes (0.45, 0.89, 0).
    p = {p.x * s.x, p.y * s.y, p.z * s.z};
    // A flat face stretched unevenly leans the other way: its normal goes by the inverse scale.
    if (!even) n = unit({n.x / s.x, n.y / s.y, n.z / s.z});
    *out = vertex(turn(p) + where.at, turn(n), {v.uv.x, v.uv.y});
    if (!finite(*out++)) out_of_range_ = true;
  }
  for (size_t k = 0; k < model.submeshes.size(); ++k) {
    std::vector<uint32_t>& indices = submeshes_[slot(materials[std::min(k, materials.size() - 1)])];
    // The model's indices count from its own first vertex: with 300 vertices already here, its
    // index 5 becomes 305.
    for (uint32_t i : model.submeshes[k]) indices.push_back(static_cast<uint32_t>(base) + i);
  }
}

std::shared_ptr<Mesh> MeshAssembly::finish(std::string& error) {
  if (full_) {
    error = "it makes more than " + std::to_string(kMaxVertices) + " vertices";
    return nullptr;
  }
  if (out_of_range_) {
    error = "its numbers make points out of range";
    return nullptr;
  }
  if (vertices_.empty()) {
    error = "it makes nothing";
    return nullptr;
  }
  // Kept as long as the scene: without the room the buffers grew into.
  vertices_.shrink_to_fit();
  for (auto& indices : submeshes_) indices.shrink_to_fit();
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = std::move(vertices_);
  mesh->submeshes = std::move(submeshes_);
  return mesh;
}

}  // namespace sw
