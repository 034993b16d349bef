// GPU copies of meshes and textures, made on first use and dropped once their asset is gone.
#pragma once

#include <functional>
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
  GLenum index_type = GL_UNSIGNED_INT;  // or GL_UNSIGNED_SHORT for up to 65536 vertices
  struct Range {
    GLsizei count = 0;
    size_t offset = 0;  // bytes into the index buffer
  };
  std::vector<Range> submeshes;
};

// Once a picture read from a file is on the GPU its pixels on the CPU are let go: nothing else
// reads them, and should the GPU copy go with its context, the file gives them back. A picture
// made in code keeps its pixels.
class GpuCache {
 public:
  // The pixels of a picture that let go of them, read again from its file; null when they cannot
  // be had (the picture is drawn white).
  using PictureSource = std::function<std::shared_ptr<Texture>(const Texture& picture)>;
  // `instances` is the buffer of per-instance model matrices every mesh's vertex array reads.
  GpuCache(GLuint instances, PictureSource source) : instance_buffer_(instances), source_(std::move(source)) {}
  GpuMesh* mesh(const std::shared_ptr<Mesh>& mesh);
  // A texture for the 3D view, with mipmaps, repeating: seen at every distance and tiled.
  GLuint texture(const std::shared_ptr<Texture>& texture);
  // A picture drawn flat, edges clamped. Mipmaps only once it is drawn `shrunk`, at well under
  // its own size: they would cost a third more and most pictures never need them.
  GLuint picture(const std::shared_ptr<Texture>& texture, bool shrunk);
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
  PictureSource source_;
  std::map<const Mesh*, Entry<Mesh, std::unique_ptr<GpuMesh>>> meshes_;
  struct GpuTexture {
    gl::TextureName name;  // none: its pixels could not be had again, it is drawn white
    bool mipmapped = false;
  };
  GLuint upload(const std::shared_ptr<Texture>& texture, bool mipmapped, bool repeat);
  std::map<const Texture*, Entry<Texture, GpuTexture>> textures_;
  gl::TextureName white_;
};

// Points attributes 3..6 of the bound vertex array at model matrices in the instance buffer.
void bind_instance_matrices(GLuint instance_buffer, size_t byte_offset);

}  // namespace sw
