// Barrel pre-distortion of each eye's picture, so a viewer's lenses show it undistorted.
#pragma once

#include <string>

#include "engine/render/gl_objects.h"

namespace sw {

class LensPass {
 public:
  bool init(std::string& error);
  // Draws `source` (the eye's picture, in the given part of its texture, 0..1) into the bound
  // target's viewport (x, y, w, h in pixels, origin bottom-left).
  void draw(GLuint source, float u0, float u1, int x, int y, int w, int h, float k1, float k2);

 private:
  gl::Program program_;
  gl::VertexArray vao_;
  GLint source_ = -1, range_ = -1, coefficients_ = -1, aspect_ = -1;
};

}  // namespace sw
