// A mesh put together as the asset tools put theirs together (tools/meshkit.py), in double
// precision: one submesh per material, in the order the materials first come; flat triangles
// turned to face a given way, none where they have no area; shipped models placed, scaled and
// turned about y. Made into the engine's mesh at the end.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"

namespace sw {

struct Point {
  double x = 0, y = 0, z = 0;
  Point operator+(Point o) const { return {x + o.x, y + o.y, z + o.z}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y, z - o.z}; }
  Point operator*(double s) const { return {x * s, y * s, z * s}; }
};

// Where a model goes: scaled along its own axes, turned about y, then moved.
struct Placement {
  Point at;
  double yaw = 0;  // degrees
  Point scale{1, 1, 1};
};

struct TexturePoint {
  double u = 0, v = 0;
};

class MeshAssembly {
 public:
  // Far more than any mesh of the game; a recipe that asks for more fails instead of eating the
  // phone's memory.
  static constexpr size_t kMaxVertices = 1'000'000;
  // Which of its triangles' corners share a vertex where they are alike: a quad's two triangles'
  // (the usual), or any two (a grid of many coplanar quads, as a ground is).
  enum class Sharing { WithinQuads, All };

  explicit MeshAssembly(Sharing sharing = Sharing::WithinQuads) : sharing_(sharing) {}

  // The submesh of that material, made when it first comes.
  size_t slot(std::string_view material);
  // A flat triangle; turned to face `outward` when given.
  void triangle(size_t slot, Point a, Point b, Point c, const Point* outward = nullptr,
                const std::array<TexturePoint, 3>& uvs = {});
  // Two triangles, a-b-c and a-c-d.
  void quad(size_t slot, Point a, Point b, Point c, Point d, const Point* outward = nullptr,
            const std::array<TexturePoint, 4>& uvs = {});
  // A thin sheet seen from both sides (a leaf, a blade of grass).
  void two_sided(size_t slot, Point a, Point b, Point c);
  // The model placed; its submesh i takes materials[i], the last one past the list's end.
  void place(const Mesh& model, const std::vector<std::string>& materials, const Placement& where);
  // Over the vertex budget already: nothing more is added.
  bool full() const { return full_; }
  // The mesh; null with the reason when it came to too many vertices or to numbers out of range.
  std::shared_ptr<Mesh> finish(std::string& error);

 private:
  uint32_t add(const MeshVertex& v);
  uint32_t corner(const MeshVertex& v);  // a triangle's corner, shared as sharing_ says
  struct CornerHash {
    size_t operator()(const MeshVertex& v) const;
  };
  struct CornerSame {
    bool operator()(const MeshVertex& a, const MeshVertex& b) const;
  };
  Sharing sharing_;
  std::vector<std::string> materials_;  // by slot, in the order they came
  std::vector<MeshVertex> vertices_;
  std::vector<std::vector<uint32_t>> submeshes_;                              // by slot
  std::array<uint32_t, 3> last_triangle_{};                                   // its vertices, shared by the next one's
  bool has_last_ = false;                                                     // last_triangle_ holds one
  bool full_ = false;                                                         // past kMaxVertices
  bool out_of_range_ = false;                                                 // a number that is not finite came
  std::unordered_map<MeshVertex, uint32_t, CornerHash, CornerSame> corners_;  // Sharing::All: those made
};

// Pi, and degrees to radians, in the double precision the tools reckon in.
inline constexpr double kPiExact = 3.14159265358979323846;
inline constexpr double kRadiansPerDegree = kPiExact / 180.0;

// A turn about y by some degrees, as the tools turn (x towards -z at 90).
class Turn {
 public:
  explicit Turn(double degrees)
      : cos_(std::cos(degrees * kRadiansPerDegree)), sin_(std::sin(degrees * kRadiansPerDegree)) {}
  Point operator()(Point p) const { return {p.x * cos_ + p.z * sin_, p.y, -p.x * sin_ + p.z * cos_}; }

 private:
  double cos_, sin_;
};

}  // namespace sw
