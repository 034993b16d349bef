#include "engine/render/scene_pass.h"

#include <algorithm>
#include <tuple>

namespace sw {

namespace {

// Lighting is worked out at the vertices: the meshes are low-poly and flat-shaded, so a face's
// light is the same at its corners as within it. The fog stays per pixel, from the eye's offset
// blended across the face (exact, where a distance blended across a large face would not be),
// which costs a pixel only a length. Colour alone needs no texture: such a material draws with
// a program that reads none.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec4 u_color;
uniform int u_unlit;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform vec3 u_ambient;
uniform float u_depth_push;  // clip z per w a backdrop goes back by
#ifdef TEXTURED
uniform vec2 u_tiling;
out vec2 v_uv;
#endif
out vec4 v_color;
out vec3 v_from_eye;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  vec3 rgb = u_color.rgb;
  if (u_unlit == 0) rgb *= u_ambient + u_light * max(dot(normalize(mat3(model) * a_normal), u_to_light), 0.0);
  v_from_eye = world.xyz - u_eye;
#ifdef TEXTURED
  // Textures are stored top row first: flip v so uv (0, 0) is the picture's bottom-left.
  v_uv = vec2(a_uv.x, 1.0 - a_uv.y) * u_tiling;
#endif
  v_color = vec4(rgb, u_color.a);
  gl_Position = u_view_proj * world;
  // A backdrop goes back, but what is inside the far plane stays there: that is where the sky goes.
  if (u_depth_push > 0.0 && gl_Position.z < gl_Position.w)
    gl_Position.z = min(gl_Position.z + u_depth_push * gl_Position.w, 0.9998 * gl_Position.w);
}
)";

const char* kMeshFragment = R"(
in vec4 v_color;
in vec3 v_from_eye;
uniform vec2 u_fog;  // the fog's share is distance * x + y, clamped (0 without fog)
uniform vec3 u_fog_color;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
out vec4 o_color;
void main() {
#ifdef TEXTURED
  vec4 c = texture(u_texture, v_uv) * v_color;
#else
  vec4 c = v_color;
#endif
  float f = clamp(length(v_from_eye) * u_fog.x + u_fog.y, 0.0, 1.0);
  o_color = vec4(mix(c.rgb, u_fog_color, f), c.a);
}
)";

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// A backdrop goes four steps of a 16-bit depth buffer back, so that a surface it hides inside
// always comes out in front. Done in the vertex shader, as drivers differ in the depth step
// glPolygonOffset takes.
constexpr float kBackdropPush = 2 * 4.0f / 65535.0f;

}  // namespace

void delete_sampler(GLuint id) { glDeleteSamplers(1, &id); }

bool ScenePass::init(GpuCache::PictureSource pictures, std::string& error) {
  for (bool textured : {false, true}) {
    const std::string define = textured ? "#define TEXTURED\n" : "";
    MeshProgram& m = programs_[textured ? 1 : 0];
    m.program = gl::build_program((define + kMeshVertex).c_str(), (define + kMeshFragment).c_str(), error);
    if (!m.program) return false;
    const GLuint p = m.program.id();
    m.u = {glGetUniformLocation(p, "u_view_proj"), glGetUniformLocation(p, "u_eye"),
           glGetUniformLocation(p, "u_color"),     glGetUniformLocation(p, "u_texture"),
           glGetUniformLocation(p, "u_tiling"),    glGetUniformLocation(p, "u_unlit"),
           glGetUniformLocation(p, "u_to_light"),  glGetUniformLocation(p, "u_light"),
           glGetUniformLocation(p, "u_ambient"),   glGetUniformLocation(p, "u_fog"),
           glGetUniformLocation(p, "u_fog_color"), glGetUniformLocation(p, "u_depth_push")};
  }
  if (!sky_.init(error)) return false;
  // A textured mesh samples the nearer of two mipmap levels instead of blending both: a good
  // share less work a pixel where the GPU is the processor, and on the soft ground pictures the
  // step from one level to the next cannot be seen.
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  mesh_sampler_ = Sampler(sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  instance_buffer_ = gl::make_buffer();
  cache_ = std::make_unique<GpuCache>(instance_buffer_.id(), std::move(pictures));
  cache_->init_white();
  default_material_.color = {0.8f, 0.8f, 0.8f, 1};
  return true;
}

float ScenePass::fade_of(const MeshRenderer& r, const Mesh& mesh, const Mat4& model, float nearest, Vec3 eye) {
  if (r.fade_distance <= 0 || nearest >= r.fade_distance) return 1;
  // The world box around a turned mesh is larger than the mesh: the eye is measured against its
  // own box, in its own space, and the nearest point taken back to the world.
  const Vec4 local = view::transform(view::inverse(model), {eye.x, eye.y, eye.z, 1});
  const Vec3 on_box{clamp(local.x, mesh.bounds_min.x, mesh.bounds_max.x),
                    clamp(local.y, mesh.bounds_min.y, mesh.bounds_max.y),
                    clamp(local.z, mesh.bounds_min.z, mesh.bounds_max.z)};
  return clamp01(distance(model.transform_point(on_box), eye) / r.fade_distance);
}

void ScenePass::prepare(const std::vector<MeshRenderer*>& renderers, const CullView& view, PassCounts& counts) {
  const Vec3 eye = view.eye;
  struct Item {
    GpuMesh* mesh;
    size_t submesh;
    const Material* material;
    const Mat4* model;
    float distance;  // of its box's centre from the eye
  };
  std::vector<Item> opaque;
  opaque_.clear();
  transparent_.clear();
  instances_.clear();
  std::vector<std::pair<Batch, const Mat4*>> transparent;
  for (MeshRenderer* r : renderers) {
    if (!r->mesh) continue;
    const Mat4& model = r->transform().local_to_world();
    Vec3 centre, half;
    view::world_box(model, r->mesh->bounds_min, r->mesh->bounds_max, centre, half);
    const float nearest = view::box_distance(centre, half, eye);
    const std::shared_ptr<Mesh>* shown = &r->mesh;
    if (r->far_distance > 0 && nearest > r->far_distance * view.far_scale) shown = &r->far_mesh;
    const float fade = *shown ? fade_of(*r, **shown, model, nearest, eye) : 0;
    if (!*shown || nearest > view.reach || fade <= 0 || !view.frustum.intersects(centre, half)) {
      ++counts.culled;
      continue;
    }
    GpuMesh* mesh = cache_->mesh(*shown);
    if (!mesh) continue;
    ++counts.visible;
    const float from_eye = distance(centre, eye);
    for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
      if (mesh->submeshes[s].count == 0) continue;
      const Material* m = &default_material_;
      if (!r->materials.empty()) {
        const auto& slot = r->materials[std::min(s, r->materials.size() - 1)];
        if (slot) m = slot.get();
      }
      if (m->color.a * fade < 0.999f) {
        Batch b{mesh, s, m, 0, 1, from_eye, fade};
        transparent.push_back({b, &model});
      } else {
        opaque.push_back({mesh, s, m, &model, from_eye});
      }
    }
  }
  // Same program, material and mesh side by side: one instanced draw per run.
  auto textured = [](const Material* m) { return m->texture != nullptr; };
  std::sort(opaque.begin(), opaque.end(), [&](const Item& a, const Item& b) {
    return std::make_tuple(textured(a.material), a.material, a.mesh, a.submesh) <
           std::make_tuple(textured(b.material), b.material, b.mesh, b.submesh);
  });
  for (const Item& it : opaque) {
    if (opaque_.empty() || opaque_.back().mesh != it.mesh || opaque_.back().submesh != it.submesh ||
        opaque_.back().material != it.material)
      opaque_.push_back({it.mesh, it.submesh, it.material, instances_.size(), 0, 0});
    instances_.push_back(*it.model);
    Batch& batch = opaque_.back();
    batch.distance = batch.count++ == 0 ? it.distance : std::min(batch.distance, it.distance);
  }
  // Nearest batch first: the depth test then spares the fragments of what it hides.
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Batch& a, const Batch& b) { return a.distance < b.distance; });
  std::sort(transparent.begin(), transparent.end(),
            [](const auto& a, const auto& b) { return a.first.distance > b.first.distance; });
  for (auto& [b, model] : transparent) {
    b.first = instances_.size();
    instances_.push_back(*model);
    transparent_.push_back(b);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_.id());
  size_t bytes = std::max<size_t>(instances_.size(), 1) * sizeof(Mat4);
  if (instances_.size() > instance_capacity_) {
    instance_capacity_ = std::max(instances_.size(), instance_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_ * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
  }
  if (!instances_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(std::min(bytes, instances_.size() * sizeof(Mat4))),
                    instances_.data());
}

void ScenePass::use(const MeshProgram& m, const FrameUniforms& frame) {
  glUseProgram(m.program.id());
  glUniformMatrix4fv(m.u.view_proj, 1, GL_FALSE, frame.view_proj.m);
  glUniform3f(m.u.eye, frame.eye.x, frame.eye.y, frame.eye.z);
  glUniform1i(m.u.texture, 0);
  const Lighting& l = *frame.lighting;
  glUniform3f(m.u.to_light, l.to_light.x, l.to_light.y, l.to_light.z);
  glUniform3f(m.u.light, l.light.r, l.light.g, l.light.b);
  Vec3 amb = rgb(l.settings.ambient), fog = rgb(l.settings.fog_color);
  glUniform3f(m.u.ambient, amb.x, amb.y, amb.z);
  const float per_unit = l.settings.fog ? 1 / std::max(l.settings.fog_end - l.settings.fog_start, 0.001f) : 0.0f;
  glUniform2f(m.u.fog, per_unit, -l.settings.fog_start * per_unit);
  glUniform3f(m.u.fog_color, fog.x, fog.y, fog.z);
  bound_ = &m;
}

void ScenePass::draw_batch(const Batch& b, const FrameUniforms& frame, PassCounts& counts) {
  const Material& m = *b.material;
  const MeshProgram& program = programs_[m.texture ? 1 : 0];
  if (bound_ != &program) use(program, frame);
  const auto& u = program.u;
  glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a * b.fade);
  glUniform1i(u.unlit, m.unlit ? 1 : 0);
  glUniform1f(u.depth_push, m.backdrop ? kBackdropPush : 0.0f);
  if (m.texture) {
    glUniform2f(u.tiling, m.tiling.x, m.tiling.y);
    glBindTexture(GL_TEXTURE_2D, cache_->texture(m.texture));
    glBindSampler(0, mesh_sampler_.id());
  }
  glBindVertexArray(b.mesh->vao.id());
  bind_instance_matrices(instance_buffer_.id(), b.first * sizeof(Mat4));
  const auto& range = b.mesh->submeshes[b.submesh];
  glDrawElementsInstanced(GL_TRIANGLES, range.count, b.mesh->index_type, reinterpret_cast<const void*>(range.offset),
                          static_cast<GLsizei>(b.count));
  ++counts.draw_calls;
  counts.triangles += static_cast<int64_t>(range.count / 3) * static_cast<int64_t>(b.count);
}

void ScenePass::draw(const EyeView& eye, const Lighting& l, const Camera& camera, PassCounts& counts) {
  glViewport(eye.x, eye.y, eye.width, eye.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(eye.x, eye.y, eye.width, eye.height);
  glDepthMask(GL_TRUE);
  switch (camera.clear) {
    case CameraClear::Sky:  // the sky goes in after the opaque meshes
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::SolidColor:
      glClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }
  const FrameUniforms frame{eye.projection * eye.view, eye.position, &l};
  bound_ = nullptr;
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
  glDisable(GL_BLEND);
  for (const Batch& b : opaque_) draw_batch(b, frame, counts);
  if (camera.clear == CameraClear::Sky) {
    counts.draw_calls += sky_.draw(frame.view_proj, eye.position, camera.near_clip, camera.far_clip,
                                   {rgb(l.settings.sky_top), rgb(l.settings.sky_horizon), rgb(l.settings.sky_bottom),
                                    l.to_light, Vec3{l.light.r, l.light.g, l.light.b}});
    bound_ = nullptr;
    glEnable(GL_CULL_FACE);
  }

  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Batch& b : transparent_) draw_batch(b, frame, counts);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glBindSampler(0, 0);  // the 2D passes sample their pictures as the pictures are set
}

}  // namespace sw
