// The sky behind a view's meshes: its gradient worked out at the corners of a dome around the eye
// and blended across each of its few hundred faces, and the sun's disc and glow on a quad of their
// own. Per pixel the gradient only interpolates, which on a phone (or a software driver) costs
// next to nothing against the powers it takes.
#pragma once

#include <string>

#include "engine/render/gl_objects.h"
#include "platform/math.h"

namespace sw {

struct SkyColors {
  Vec3 top, horizon, bottom;
  Vec3 to_light;  // unit vector towards the sun
  Vec3 light;     // the sun's colour times its intensity
};

class SkyPass {
 public:
  bool init(std::string& error);
  // Into the bound viewport, behind whatever the depth buffer already holds; returns the draw
  // calls it made.
  int draw(const Mat4& view_proj, Vec3 eye, float near_clip, float far_clip, const SkyColors& colors);

 private:
  gl::Program dome_program_, sun_program_;
  gl::VertexArray dome_vao_, empty_vao_;
  gl::Buffer dome_vertices_, dome_indices_;  // unit directions, and the faces between their rings
  GLsizei dome_index_count_ = 0;
  struct {
    GLint view_proj, eye, radius, top, horizon, bottom;
  } dome_u_{};
  struct {
    GLint view_proj, eye, radius, to_light, light, right, up;
  } sun_u_{};
};

}  // namespace sw
