// The 3D part of a camera's view: opaque meshes batched into instanced draws nearest first, the sky
// behind them, then transparent meshes back to front. Culling happens once per camera, drawing once per eye.
// A mesh that fades near the eye (MeshRenderer::fade_distance) is drawn see-through as the eye
// closes on it and not at all once the eye is inside its bounds: the view never shows it from within.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_objects.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/sky_pass.h"
#include "engine/render/view_math.h"
#include "platform/render.h"

namespace sw {

void delete_sampler(GLuint id);

// Light, fog and sky of a frame, from the scene's Light and RenderSettings.
struct Lighting {
  Vec3 to_light{0.3f, 0.8f, -0.5f};  // unit vector towards the sun
  Color light{1, 1, 1, 1};           // colour times intensity
  struct {
    Color ambient, fog_color, sky_top, sky_horizon, sky_bottom;
    bool fog = false;
    float fog_start = 0, fog_end = 1;
  } settings;  // the scene's RenderSettings, or their defaults when it has none
  void take(const RenderSettings& s) {
    settings = {s.ambient, s.fog_color, s.sky_top, s.sky_horizon, s.sky_bottom, s.fog, s.fog_start, s.fog_end};
  }
  // How far from the eye a mesh can show at all: past the fog's end it would be fog colour
  // through and through.
  float reach() const {
    return settings.fog ? std::max(settings.fog_start, settings.fog_end) : std::numeric_limits<float>::infinity();
  }
};

struct EyeView {
  Mat4 view, projection;
  Vec3 position;
  int x = 0, y = 0, width = 0, height = 0;  // viewport in target pixels, origin bottom-left
};

// What a view can show: inside its frustum and within reach of its eye. A mesh gives way to its
// far mesh at its far distance times far_scale, for a view with fewer pixels than the screen.
struct CullView {
  view::Frustum frustum;
  Vec3 eye;
  float reach = std::numeric_limits<float>::infinity();
  float far_scale = 1;
};

struct PassCounts {
  int draw_calls = 0;
  int visible = 0;        // renderers inside the frustum
  int culled = 0;         // renderers outside it
  int64_t triangles = 0;  // submitted to the driver, before its clipping
};

class ScenePass {
 public:
  ScenePass() = default;
  // `pictures` gives back the pixels of pictures that let go of them (GpuCache).
  bool init(GpuCache::PictureSource pictures, std::string& error);
  // Finds what the view can show and uploads its instance matrices.
  void prepare(const std::vector<MeshRenderer*>& renderers, const CullView& view, PassCounts& counts);
  // Clears the eye's viewport as the camera asks and draws what prepare found.
  void draw(const EyeView& eye, const Lighting& lighting, const Camera& camera, PassCounts& counts);
  GpuCache& cache() { return *cache_; }

 private:
  struct Batch {
    GpuMesh* mesh = nullptr;
    size_t submesh = 0;
    const Material* material = nullptr;
    size_t first = 0;  // first instance in the frame's instance list
    size_t count = 0;
    float distance = 0;  // from the eye, for sorting: an opaque batch's nearest instance
    float fade = 1;      // the material's alpha is multiplied by it
  };
  // The mesh program in one of its two forms: with a texture, or colour alone.
  struct MeshProgram {
    gl::Program program;
    struct {
      GLint view_proj, eye, color, texture, tiling, unlit, to_light, light, ambient, fog, fog_color, depth_push;
    } u{};
  };
  // What every batch of a view shares.
  struct FrameUniforms {
    Mat4 view_proj;
    Vec3 eye;
    const Lighting* lighting;
  };
  // 1 away from the eye, 0 with the eye inside the mesh's bounds, in between within its fade distance.
  static float fade_of(const MeshRenderer& r, const Mesh& mesh, const Mat4& model, float nearest, Vec3 eye);
  void use(const MeshProgram& m, const FrameUniforms& frame);
  void draw_batch(const Batch& b, const FrameUniforms& frame, PassCounts& counts);

  using Sampler = gl::Handle<delete_sampler>;
  MeshProgram programs_[2];             // colour alone, textured
  Sampler mesh_sampler_;                // how textured meshes read their textures
  const MeshProgram* bound_ = nullptr;  // in use, its view's uniforms set
  SkyPass sky_;
  gl::Buffer instance_buffer_;
  std::unique_ptr<GpuCache> cache_;
  std::vector<Batch> opaque_, transparent_;
  std::vector<Mat4> instances_;
  size_t instance_capacity_ = 0;  // matrices the GL buffer holds
  Material default_material_;     // for renderers without one
};

}  // namespace sw
