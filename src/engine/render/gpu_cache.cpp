#include "engine/render/gpu_cache.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw {

// Feeds a 4x4 matrix per instance through attributes 3 to 6, four floats each, since an attribute
// holds at most a vec4. With byte_offset 0 they start at bytes 0, 16, 32 and 48 of each 64-byte
// matrix. The settings go into whichever vertex array is bound, so bind the mesh's own first.
void bind_instance_matrices(GLuint instance_buffer, size_t byte_offset) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(3 + c);
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
                          reinterpret_cast<const void*>(byte_offset + sizeof(float) * 4 * c));
    // Steps once per instance rather than once per vertex.
    glVertexAttribDivisor(3 + c, 1);
  }
}

namespace {

// A vertex as the GPU keeps it: the normal in 10 bits a component, which lighting cannot tell
// from floats, in three quarters of the memory.
struct PackedVertex {
  Vec3 position;
  uint32_t normal;  // GL_INT_2_10_10_10_REV, normalised
  Vec2 uv;
};

// Packs x into the lowest ten bits, then y and z, leaving the top two at zero. Each component is
// two's complement: 1 becomes 511, and -1 becomes -511, kept as 513 by the mask. Without the mask
// a negative value's sign bits would spill over its neighbours.
uint32_t pack_normal(Vec3 n) {
  auto bits = [](float v) { return static_cast<uint32_t>(std::lround(clamp(v, -1.0f, 1.0f) * 511.0f)) & 0x3FFu; };
  return bits(n.x) | bits(n.y) << 10 | bits(n.z) << 20;
}

template <class Index>
void upload_indices(const Mesh& mesh, GpuMesh& g) {
  std::vector<Index> all;
  for (const auto& sub : mesh.submeshes) {
    // The offset is in bytes and is taken before the indices are appended: after a first submesh
    // of 6 two-byte indices, the second starts at 12. A dropped submesh keeps its slot with a
    // count of 0, so the others keep their numbers.
    g.submeshes.push_back({static_cast<GLsizei>(sub.size()), all.size() * sizeof(Index)});
    // Indices past the vertex list would read outside the buffer: drop such a submesh.
    bool valid = true;
    for (uint32_t i : sub)
      if (i >= mesh.vertices.size()) valid = false;
    if (!valid)
      g.submeshes.back().count = 0;
    else
      all.insert(all.end(), sub.begin(), sub.end());
  }
  // The element buffer binding is part of the vertex array, so the mesh's own must be bound by
  // now.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Index)), all.data(),
               GL_STATIC_DRAW);
}

}  // namespace

// Null for a missing or empty mesh. The pointer belongs to the cache and dies when collect() drops
// the entry.
GpuMesh* GpuCache::mesh(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->vertices.empty()) return nullptr;
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end() && !it->second.asset.expired()) return it->second.gpu.get();

  auto g = std::make_unique<GpuMesh>();
  g->vao = gl::make_vertex_array();
  g->vertices = gl::make_buffer();
  g->indices = gl::make_buffer();
  glBindVertexArray(g->vao.id());
  std::vector<PackedVertex> packed;
  packed.reserve(mesh->vertices.size());
  for (const MeshVertex& v : mesh->vertices) packed.push_back({v.position, pack_normal(v.normal), v.uv});
  glBindBuffer(GL_ARRAY_BUFFER, g->vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
  glEnableVertexAttribArray(1);
  // This packed format requires a size of 4, though only three components carry the normal.
  glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<const void*>(offsetof(PackedVertex, uv)));
  // Two bytes an index where they reach every vertex.
  if (mesh->vertices.size() <= 0x10000) {
    g->index_type = GL_UNSIGNED_SHORT;
    upload_indices<uint16_t>(*mesh, *g);
  } else {
    upload_indices<uint32_t>(*mesh, *g);
  }
  bind_instance_matrices(instance_buffer_, 0);
  // Unbound so that later buffer and attribute calls cannot alter this mesh's setup.
  glBindVertexArray(0);
  GpuMesh* raw = g.get();
  meshes_[mesh.get()] = {mesh, std::move(g)};
  return raw;
}

GLuint GpuCache::texture(const std::shared_ptr<Texture>& tex) { return upload(tex, true, true); }

// Clamped edges keep linear filtering from blending one side of the picture into the opposite one.
GLuint GpuCache::picture(const std::shared_ptr<Texture>& tex, bool shrunk) { return upload(tex, shrunk, false); }

namespace {

bool complete(const Texture& t) {
  return t.width > 0 && t.height > 0 && t.rgba.size() >= static_cast<size_t>(t.width) * t.height * 4;
}

void set_sampling(bool mipmapped, bool repeat) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

}  // namespace

GLuint GpuCache::upload(const std::shared_ptr<Texture>& tex, bool mipmapped, bool repeat) {
  if (!tex) return white_.id();
  auto it = textures_.find(tex.get());
  if (it != textures_.end() && !it->second.asset.expired()) {
    GpuTexture& known = it->second.gpu;
    if (!known.name) return white_.id();
    if (mipmapped && !known.mipmapped) {
      // Now drawn small, or in the 3D view: the mipmaps come from the copy on the GPU.
      glBindTexture(GL_TEXTURE_2D, known.name.id());
      glGenerateMipmap(GL_TEXTURE_2D);
      set_sampling(true, repeat);
      known.mipmapped = true;
    }
    return known.name.id();
  }
  // A picture from a file let go of its pixels when it was first uploaded: they come from the file
  // again, once, after the GPU copy went with its context.
  const bool from_file = !tex->path().empty() && source_;
  std::shared_ptr<Texture> again;
  if (from_file && tex->rgba.empty()) {
    again = source_(*tex);
    if (!again || !complete(*again)) {
      textures_[tex.get()] = {tex, {}};
      return white_.id();
    }
  }
  const Texture& pixels = again ? *again : *tex;
  if (!complete(pixels)) return white_.id();
  gl::TextureName name = gl::make_texture();
  glBindTexture(GL_TEXTURE_2D, name.id());
  // Sampling first: with a filter that needs no mipmaps the driver makes room for one level only.
  set_sampling(mipmapped, repeat);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top-first; the samplers flip v so (0, 0) stays the bottom-left corner.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.rgba.data());
  if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
  if (from_file) std::vector<uint8_t>().swap(tex->rgba);
  GLuint id = name.id();
  textures_[tex.get()] = {tex, {std::move(name), mipmapped}};
  return id;
}

// Sampling white leaves the tint unchanged, so a plain fill can go through the same path as a
// picture.
void GpuCache::init_white() {
  white_ = gl::make_texture();
  const unsigned char px[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, white_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minifying filter expects mipmaps, and a texture without them would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Erasing an entry deletes its GL objects through their handles, so this needs the context
// current.
void GpuCache::collect() {
  std::erase_if(meshes_, [](const auto& e) { return e.second.asset.expired(); });
  std::erase_if(textures_, [](const auto& e) { return e.second.asset.expired(); });
}

}  // namespace sw
