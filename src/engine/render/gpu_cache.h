// GPU copies of meshes and textures, made on first use and dropped once their asset is gone.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/render/gl_objects.h"
#include "platform/assets.h"

namespace sw {

struct GpuMesh {
  gl::VertexArray vao;
  gl::Buffer vertices;
  gl::Buffer indices;
  struct Range {
    GLsizei count = 0;
    size_t offset = 0;  // bytes into the index buffer
  };
  std::vector<Range> submeshes;
};

class GpuCache {
 public:
  // `instances` is the buffer of per-instance model matrices every mesh's vertex array reads.
  explicit GpuCache(GLuint instances) : instance_buffer_(instances) {}
  GpuMesh* mesh(const std::shared_ptr<Mesh>& mesh);
  GLuint texture(const std::shared_ptr<Texture>& texture);
  GLuint white() const { return white_.id(); }
  void init_white();
  // Drops copies whose asset no longer exists; call once a frame.
  void collect();

 private:
  template <class A, class G>
  struct Entry {
    std::weak_ptr<A> asset;
    G gpu;
  };
  GLuint instance_buffer_;
  std::map<const Mesh*, Entry<Mesh, std::unique_ptr<GpuMesh>>> meshes_;
  std::map<const Texture*, Entry<Texture, gl::TextureName>> textures_;
  gl::TextureName white_;
};

// Points attributes 3..6 of the bound vertex array at model matrices in the instance buffer.
void bind_instance_matrices(GLuint instance_buffer, size_t byte_offset);

}  // namespace sw
