#include "engine/render/sky_pass.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace sw {

namespace {

// Rings of the dome by elevation, degrees from the horizon up; the half below mirrors them. The
// gradient bends fastest at the horizon, so the rings crowd there: between two of them a blend
// cannot be told from the curve.
constexpr float kRings[] = {0, 0.5f, 1, 2, 3.5f, 5.5f, 8, 11, 15, 20, 26, 33, 41, 50, 60, 70, 80, 90};
constexpr int kSegments = 16;  // around the dome: along a ring the colour does not change

const char* kDomeVertex = R"(
layout(location = 0) in vec3 a_dir;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform float u_radius;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
out vec3 v_color;
void main() {
  v_color = a_dir.y >= 0.0 ? mix(u_horizon, u_top, pow(a_dir.y, 0.55)) : mix(u_horizon, u_bottom, pow(-a_dir.y, 0.45));
  gl_Position = u_view_proj * vec4(u_eye + a_dir * u_radius, 1.0);
}
)";

const char* kDomeFragment = R"(
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

// The sun's disc is sharp and its glow round, so both are worked out per pixel, but only on the
// quad around the sun, added over the dome.
const char* kSunVertex = R"(
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform float u_radius;
uniform vec3 u_to_light;
uniform vec3 u_right;  // across the quad, as long as its half width
uniform vec3 u_up;
out vec3 v_dir;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  v_dir = u_to_light + u_right * corner.x + u_up * corner.y;
  gl_Position = u_view_proj * vec4(u_eye + v_dir * u_radius, 1.0);
}
)";

const char* kSunFragment = R"(
in vec3 v_dir;
uniform vec3 u_to_light;
uniform vec3 u_light;
out vec4 o_color;
void main() {
  float sun = max(dot(normalize(v_dir), u_to_light), 0.0);
  o_color = vec4(u_light * (pow(sun, 600.0) * 0.9 + pow(sun, 12.0) * 0.12), 0.0);
}
)";

// Half the quad's width over its distance: past 45 degrees from the sun the glow adds less than
// half a step of 8 bits.
constexpr float kSunHalfWidth = 1.0f;

void uniform(GLint at, Vec3 v) { glUniform3f(at, v.x, v.y, v.z); }

void depth_range(float from, float to) {
#ifdef __EMSCRIPTEN__
  glDepthRangef(from, to);
#else
  glDepthRange(from, to);  // glDepthRangef is desktop GL 4.1's
#endif
}

}  // namespace

bool SkyPass::init(std::string& error) {
  dome_program_ = gl::build_program(kDomeVertex, kDomeFragment, error);
  if (!dome_program_) return false;
  sun_program_ = gl::build_program(kSunVertex, kSunFragment, error);
  if (!sun_program_) return false;
  GLuint p = dome_program_.id();
  dome_u_ = {glGetUniformLocation(p, "u_view_proj"), glGetUniformLocation(p, "u_eye"),
             glGetUniformLocation(p, "u_radius"),    glGetUniformLocation(p, "u_top"),
             glGetUniformLocation(p, "u_horizon"),   glGetUniformLocation(p, "u_bottom")};
  p = sun_program_.id();
  sun_u_ = {glGetUniformLocation(p, "u_view_proj"), glGetUniformLocation(p, "u_eye"),
            glGetUniformLocation(p, "u_radius"),    glGetUniformLocation(p, "u_to_light"),
            glGetUniformLocation(p, "u_light"),     glGetUniformLocation(p, "u_right"),
            glGetUniformLocation(p, "u_up")};

  // Rings from straight down to straight up, each a loop of kSegments + 1 directions.
  std::vector<float> elevations;
  for (auto it = std::rbegin(kRings); it != std::rend(kRings); ++it)
    if (*it > 0) elevations.push_back(-*it);
  elevations.insert(elevations.end(), std::begin(kRings), std::end(kRings));
  std::vector<Vec3> dirs;
  for (float e : elevations)
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / kSegments, el = e * kDegToRad;
      dirs.push_back({std::cos(el) * std::sin(a), std::sin(el), std::cos(el) * std::cos(a)});
    }
  std::vector<GLushort> indices;
  const int rings = static_cast<int>(elevations.size());
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      auto at = [](int ring, int seg) { return static_cast<GLushort>(ring * (kSegments + 1) + seg); };
      indices.insert(indices.end(),
                     {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)});
    }
  dome_index_count_ = static_cast<GLsizei>(indices.size());
  dome_vao_ = gl::make_vertex_array();
  dome_vertices_ = gl::make_buffer();
  dome_indices_ = gl::make_buffer();
  glBindVertexArray(dome_vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, dome_vertices_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(Vec3)), dirs.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dome_indices_.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  empty_vao_ = gl::make_vertex_array();
  return true;
}

int SkyPass::draw(const Mat4& view_proj, Vec3 eye, float near_clip, float far_clip, const SkyColors& colors) {
  // Drawn after the opaque meshes, clipped as any mesh at a distance between the clip planes but
  // kept at the far plane's depth: it shades only the pixels the meshes left open.
  const float radius = std::sqrt(std::max(near_clip, 1e-4f) * std::max(far_clip, near_clip));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  depth_range(1, 1);
  glDisable(GL_CULL_FACE);
  glUseProgram(dome_program_.id());
  glUniformMatrix4fv(dome_u_.view_proj, 1, GL_FALSE, view_proj.m);
  uniform(dome_u_.eye, eye);
  glUniform1f(dome_u_.radius, radius);
  uniform(dome_u_.top, colors.top);
  uniform(dome_u_.horizon, colors.horizon);
  uniform(dome_u_.bottom, colors.bottom);
  glBindVertexArray(dome_vao_.id());
  glDrawElements(GL_TRIANGLES, dome_index_count_, GL_UNSIGNED_SHORT, nullptr);
  int draws = 1;

  if (colors.light.sqr_length() > 0) {
    const Vec3 sun = colors.to_light;
    const Vec3 across = std::fabs(sun.y) < 0.99f ? Vec3::up() : Vec3::right();
    const Vec3 right = cross(across, sun).normalized() * kSunHalfWidth;
    const Vec3 up = cross(sun, right).normalized() * kSunHalfWidth;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(sun_program_.id());
    glUniformMatrix4fv(sun_u_.view_proj, 1, GL_FALSE, view_proj.m);
    uniform(sun_u_.eye, eye);
    glUniform1f(sun_u_.radius, radius * 0.5f);  // the quad's corners stand out further than its middle
    uniform(sun_u_.to_light, sun);
    uniform(sun_u_.light, colors.light);
    uniform(sun_u_.right, right);
    uniform(sun_u_.up, up);
    glBindVertexArray(empty_vao_.id());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
    ++draws;
  }
  depth_range(0, 1);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return draws;
}

}  // namespace sw
