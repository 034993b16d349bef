/*
 * Redraws an eye's picture, fetching each pixel from a point scaled about the centre by a
 * polynomial in the squared radius. init must succeed before draw, which sets every uniform anew
 * at each call.
 */
#include "engine/render/lens_pass.h"

namespace sw {

namespace {

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3): one triangle that covers the
// whole viewport without a vertex buffer.
const char* kVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// r2 is 2 in the corners at any aspect; with u_k (0.2, 0) a corner is fetched from 1.4, outside
// the picture, and comes out black.
const char* kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec2 u_range;  // the eye's u range in the source
uniform vec2 u_k;
uniform float u_aspect;
out vec4 o_color;
void main() {
  vec2 p = v_uv * 2.0 - 1.0;
  vec2 q = vec2(p.x * u_aspect, p.y);
  float r2 = dot(q, q) / (u_aspect * u_aspect + 1.0) * 2.0;
  vec2 s = p * (1.0 + u_k.x * r2 + u_k.y * r2 * r2);
  if (abs(s.x) > 1.0 || abs(s.y) > 1.0) {
    o_color = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec2 uv = s * 0.5 + 0.5;
  o_color = vec4(texture(u_source, vec2(mix(u_range.x, u_range.y, uv.x), uv.y)).rgb, 1.0);
}
)";

}  // namespace

bool LensPass::init(std::string& error) {
  program_ = gl::build_program(kVertex, kFragment, error);
  if (!program_) return false;
  source_ = glGetUniformLocation(program_.id(), "u_source");
  range_ = glGetUniformLocation(program_.id(), "u_range");
  coefficients_ = glGetUniformLocation(program_.id(), "u_k");
  aspect_ = glGetUniformLocation(program_.id(), "u_aspect");
  vao_ = gl::make_vertex_array();
  return true;
}

// Depth test and blending stay off afterwards, and the program and texture stay bound.
void LensPass::draw(GLuint source, float u0, float u1, int x, int y, int w, int h, float k1, float k2) {
  glViewport(x, y, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(program_.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glUniform1i(source_, 0);
  glUniform2f(range_, u0, u1);
  glUniform2f(coefficients_, k1, k2);
  glUniform1f(aspect_, h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f);
  glBindVertexArray(vao_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace sw
