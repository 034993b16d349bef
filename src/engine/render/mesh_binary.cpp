#include "engine/render/mesh_binary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sw {

namespace {

static_assert(std::endian::native == std::endian::little, "mesh files are little-endian, read in place");

constexpr std::string_view kMagic{"SWMESH\0\1", 8};
constexpr size_t kFloatsPerVertex = 8;  // position, normal, uv

// Reads the file front to back; each read fails once the data runs short.
class Reader {
 public:
  explicit Reader(std::string_view data) : rest_(data) {}
  bool take(void* out, uint64_t bytes) {
    if (bytes > rest_.size()) return false;
    if (bytes == 0) return true;
    std::memcpy(out, rest_.data(), bytes);
    rest_.remove_prefix(bytes);
    return true;
  }
  uint64_t left() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::shared_ptr<Mesh> read_binary_mesh(std::string_view data, std::string& error) {
  Reader in(data);
  char magic[kMagic.size()];
  uint32_t counts[2];  // vertices, submeshes
  if (!in.take(magic, sizeof magic) || std::string_view(magic, sizeof magic) != kMagic) {
    error = "not a mesh file of this version";
    return nullptr;
  }
  if (!in.take(counts, sizeof counts)) {
    error = "cut short";
    return nullptr;
  }
  const uint64_t vertex_count = counts[0], submesh_count = counts[1];
  // Every count is checked against what the file holds before anything is made of that size.
  std::vector<uint32_t> index_counts;
  if (submesh_count * 4 > in.left()) {
    error = "cut short";
    return nullptr;
  }
  index_counts.resize(submesh_count);
  in.take(index_counts.data(), submesh_count * 4);
  uint64_t index_total = 0;
  for (uint32_t n : index_counts)
    if ((index_total += n) > in.left()) break;  // too many already: the size check fails
  if (in.left() != vertex_count * kFloatsPerVertex * 4 + index_total * 4) {
    error = "its size does not match its counts";
    return nullptr;
  }
  if (vertex_count == 0) {
    error = "no vertices";
    return nullptr;
  }

  // One run of numbers per vertex attribute, woven into the vertices.
  std::vector<float> runs(vertex_count * kFloatsPerVertex);
  in.take(runs.data(), runs.size() * 4);
  if (!std::all_of(runs.begin(), runs.end(), [](float f) { return std::isfinite(f); })) {
    error = "a number is not finite";
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices.resize(vertex_count);
  const float* run[kFloatsPerVertex];
  for (size_t k = 0; k < kFloatsPerVertex; ++k) run[k] = runs.data() + k * vertex_count;
  for (size_t i = 0; i < vertex_count; ++i)
    mesh->vertices[i] = {{run[0][i], run[1][i], run[2][i]}, {run[3][i], run[4][i], run[5][i]}, {run[6][i], run[7][i]}};
  mesh->submeshes.resize(submesh_count);
  uint32_t last = 0;
  for (size_t s = 0; s < submesh_count; ++s) {
    std::vector<uint32_t>& indices = mesh->submeshes[s];
    indices.resize(index_counts[s]);
    in.take(indices.data(), uint64_t{index_counts[s]} * 4);
    for (uint32_t& i : indices) {
      i = last += i;  // stored as the difference from the index before
      if (i >= vertex_count) {
        error = "an index is out of range";
        return nullptr;
      }
    }
  }
  mesh->compute_bounds();
  return mesh;
}

}  // namespace sw
