/*
 * Draws each frame and the captures asked for, from lists of live components that the activation
 * callbacks keep up to date. render() only chooses the targets and fills the list of passes;
 * overlay() then draws each pass, cameras first and 2D layers after, and reads back those to be
 * kept. present() copies the frame to the window when it was drawn off-screen. So render() comes
 * before overlay(), and overlay() before present() and take_capture(). The GPU objects can be
 * dropped and made again while the component lists stay.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/asset_cache.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_write.h"
#include "engine/core/log_service.h"
#include "engine/core/overlays.h"
#include "engine/core/screen_service.h"
#include "engine/core/world.h"
#include "engine/render/gui_layers.h"
#include "engine/render/overlay_painter.h"
#include "engine/render/stereo_layout.h"
#include "engine/render/view_cover.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace sw {

// Outside the picture the result is transparent black. In a picture 4 pixels wide, pixel (1, 2)
// starts at byte (2 * 4 + 1) * 4 = 36.
Color PixelImage::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool write_png(const PixelImage& image, const std::filesystem::path& file, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = "the picture is empty";
    return false;
  }
  // Encoded in memory first: stb's own file writing does not see a failed write.
  std::string png;
  // The callback appends, so the bytes come out whole however many calls deliver them.
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<char*>(data), size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "the picture cannot be encoded";
    return false;
  }
  return write_file(file, png, error);
}

namespace {

// A component reported twice, say by init()'s walk and again by its activation, stays in the list
// once, at its first place.
template <class T>
void add_unique(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void remove(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

}  // namespace

// The renderer is handed out only after init() has succeeded; on failure it is destroyed here and
// the caller gets null with the reason in `error`.
std::unique_ptr<Renderer> Renderer::create(EngineCore& engine, Mode mode, std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer(engine, mode));
  if (!r->init(error)) return nullptr;
  return r;
}

Renderer::Renderer(EngineCore& engine, Mode mode) : engine_(engine), mode_(mode) {}

Renderer::~Renderer() = default;

bool Renderer::init(std::string& error) {
  if (!make_gpu_objects(error)) return false;
  // Components that were already live before the renderer came.
  engine_.world().for_each_object([this](GameObject& o) {
    for (const auto& c : o.components())
      if (c->is_active_and_enabled()) on_component_active(*c);
  });
  return true;
}

// Builds everything in locals and moves it into the members only once all of it has succeeded, so
// a failure leaves no GPU objects rather than some of them. Moving the unique_ptrs does not move
// the objects they own, so what the canvas was given stays in place. It may be called again, since
// the old objects are dropped first.
bool Renderer::make_gpu_objects(std::string& error) {
  drop_gpu_objects();
  auto scene = std::make_unique<ScenePass>();
  if (!scene->init([this](const Texture& picture) { return read_picture_again(picture); }, error)) return false;
  auto fonts = std::make_unique<FontAtlas>();
  auto canvas = std::make_unique<Canvas2D>(scene->cache(), *fonts);
  if (!canvas->init(error)) return false;
  auto lens = std::make_unique<LensPass>();
  if (!lens->init(error)) return false;
  // Every program is built: the driver may let go of its compiler's tables.
  glReleaseShaderCompiler();
  scene_ = std::move(scene);
  fonts_ = std::move(fonts);
  canvas_ = std::move(canvas);
  lens_ = std::move(lens);
  return true;
}

void Renderer::drop_gpu_objects() {
  // The canvas draws with the cache and the atlases: it goes first.
  canvas_.reset();
  fonts_.reset();
  scene_.reset();
  lens_.reset();
  frame_ = gl::RenderTarget();
  extra_ = gl::RenderTarget();
  eyes_ = gl::RenderTarget();
  passes_.clear();
  // An overlay() call after this does nothing until render() has set up passes again.
  drawing_ = false;
  in_window_ = false;
}

// The scene pass gets this as a callback from make_gpu_objects(). A file whose size has changed is
// refused: 256x256 now where 512x512 was loaded gives null and a logged error. A failed read
// passes its null on with no message from here.
std::shared_ptr<Texture> Renderer::read_picture_again(const Texture& picture) {
  auto again = engine_.assets().read_again<Texture>(picture.path());
  if (again && (again->width != picture.width || again->height != picture.height)) {
    engine_.log().error("The picture \"" + picture.path() + "\" is " + std::to_string(again->width) + "x" +
                        std::to_string(again->height) + " now, not " + std::to_string(picture.width) + "x" +
                        std::to_string(picture.height) + ": it is drawn white");
    return nullptr;
  }
  return again;
}

// Puts a component into at most one list. The lists keep the order of activation, which decides
// whose RenderSettings are used (the first), how covers stack, and which of two cameras of equal
// depth is drawn first.
void Renderer::on_component_active(Component& c) {
  if (auto* r = dynamic_cast<MeshRenderer*>(&c))
    add_unique(renderers_, r);
  else if (auto* cam = dynamic_cast<Camera*>(&c))
    add_unique(cameras_, cam);
  else if (auto* l = dynamic_cast<Light*>(&c))
    add_unique(lights_, l);
  else if (auto* s = dynamic_cast<RenderSettings*>(&c))
    add_unique(settings_, s);
  else if (auto* st = dynamic_cast<StereoCamera*>(&c))
    add_unique(stereos_, st);
  else if (auto* cover = dynamic_cast<ViewCover*>(&c))
    add_unique(covers_, cover);
}

// The lists hold plain pointers, so a component must be taken out here before it is destroyed, or
// the next frame would use freed memory. Taking out one that is not listed does nothing.
void Renderer::on_component_inactive(Component& c) {
  if (auto* r = dynamic_cast<MeshRenderer*>(&c))
    remove(renderers_, r);
  else if (auto* cam = dynamic_cast<Camera*>(&c))
    remove(cameras_, cam);
  else if (auto* l = dynamic_cast<Light*>(&c))
    remove(lights_, l);
  else if (auto* s = dynamic_cast<RenderSettings*>(&c))
    remove(settings_, s);
  else if (auto* st = dynamic_cast<StereoCamera*>(&c))
    remove(stereos_, st);
  else if (auto* cover = dynamic_cast<ViewCover*>(&c))
    remove(covers_, cover);
}

// Sorting on each add lets draw_layers() walk the list as it stands. Lower orders are drawn first
// and end up beneath; equal orders keep the order in which they were added.
void Renderer::add_top_layer(int order, Layer layer) {
  top_layers_.emplace_back(order, std::move(layer));
  std::stable_sort(top_layers_.begin(), top_layers_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

// A scale below 1 is stored as 1, so its picture is fetched with take_capture(1).
void Renderer::request_capture(int scale) { capture_scales_.push_back(std::max(1, scale)); }

// Removes all kept pictures of this scale and returns the newest: with captures of scales 1, 2, 1
// kept, take_capture(1) gives the third and leaves the one of scale 2. Empty when there is none.
std::optional<PixelImage> Renderer::take_capture(int scale) {
  std::optional<PixelImage> found;
  for (auto it = captures_.begin(); it != captures_.end();) {
    if (it->first == scale) {
      found = std::move(it->second);
      it = captures_.erase(it);
    } else {
      ++it;
    }
  }
  return found;
}

StereoCamera* Renderer::stereo_of(const Camera& camera) const {
  for (StereoCamera* s : stereos_)
    if (&s->game_object() == &camera.game_object()) return s;
  return nullptr;
}

Lighting Renderer::lighting() const {
  Lighting l;
  if (!settings_.empty()) {
    l.take(*settings_.front());
  } else {
    static const RenderSettings defaults;
    l.take(defaults);
  }
  // Several suns add up; none leaves only the ambient light.
  if (lights_.empty()) {
    l.light = {0, 0, 0, 1};
  } else {
    Light* sun = lights_.front();
    l.to_light = -(sun->transform().forward().normalized());
    l.light = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
  }
  return l;
}

// Decides what this frame is drawn into, without drawing yet. In EveryFrame mode there is a pass
// at scale 1, into the window if it can take it and into frame_ otherwise; in the other mode that
// pass is made only for a capture. For a 1280x720 screen with captures 1 and 2 asked for, the
// passes are 2560x1440 and then 1280x720, both kept.
void Renderer::render() {
  passes_.clear();
  stats_ = {};
  drawing_ = has_gpu_objects() && (mode_ == Mode::EveryFrame || !capture_scales_.empty());
  if (!drawing_) {
    capture_scales_.clear();  // none can be kept without a context
    return;
  }
  scene_->cache().collect();
  fonts_->collect();
  int w = std::max(1, engine_.screen().width()), h = std::max(1, engine_.screen().height());
  bool frame_kept = std::find(capture_scales_.begin(), capture_scales_.end(), 1) != capture_scales_.end();
  in_window_ = mode_ == Mode::EveryFrame && window_.is_window() && window_.resize(w, h);
  if (in_window_) {
    frame_ = gl::RenderTarget();  // a whole frame's memory the window already holds
    passes_.push_back({&window_, 1.0f, frame_kept});
  } else if (mode_ == Mode::EveryFrame || frame_kept) {
    if (!frame_.resize(w, h)) {
      engine_.log().error("The renderer cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " target");
      drawing_ = false;
      return;
    }
    passes_.push_back({&frame_, 1.0f, frame_kept});
  }
  // Scale 1 is served by the pass above. There is a single extra_ target, so the first larger
  // scale that can be made gets it: after 2, a request for 3 is dropped by the clear below.
  for (int scale : capture_scales_) {
    if (scale == 1) continue;
    if (!extra_.resize(w * scale, h * scale)) {
      engine_.log().error("The renderer cannot make a " + std::to_string(w * scale) + "x" + std::to_string(h * scale) +
                          " target");
      continue;
    }
    passes_.push_back({&extra_, static_cast<float>(scale), true});
    break;  // one enlarged picture a frame is plenty
  }
  capture_scales_.clear();
  // The enlarged pass goes first: the window's frame is drawn last and stays.
  std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.scale > b.scale; });
}

// After the GUI passes: in stereo the overlay goes into each eye before the lens pass, so the
// whole frame is drawn once this frame's GUI is known.
void Renderer::overlay() {
  if (!drawing_) return;
  for (Pass& p : passes_) {
    draw_scene(p);
    draw_layers(p);
    // Read back after the layers, so that the capture shows them too.
    if (p.keep) captures_.emplace_back(static_cast<int>(p.scale), read_back(*p.target));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Clears the target on a pass's first binding only, so that later cameras draw over earlier ones.
// GL applies the scissor and the depth mask to glClear: a scissor left on would clear just its
// rectangle, and a depth mask left off would keep the old depths.
void Renderer::bind_target(Pass& pass) {
  pass.target->bind();
  if (pass.cleared) return;
  pass.cleared = true;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Sorts a copy, so cameras_ keeps its order of activation. any_stereo_ starts false for each pass
// and is raised by draw_stereo(), so draw_layers() has to come after this.
void Renderer::draw_scene(Pass& pass) {
  std::vector<Camera*> order = cameras_;
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  Lighting light = lighting();
  any_stereo_ = false;
  for (Camera* cam : order) draw_camera(*cam, pass, light);
}

void Renderer::draw_camera(Camera& cam, Pass& pass, const Lighting& lighting) {
  const int th = pass.target->height();
  const Rect v = viewport_pixels(cam, pass.target->width(), th);
  const int vx = static_cast<int>(v.x), vw = static_cast<int>(v.width), vh = static_cast<int>(v.height);
  // In a target 720 rows high, a viewport at y 0 with 360 rows gets vy = 720 - 0 - 360 = 360, the
  // upper half.
  const int vy = th - static_cast<int>(v.y) - vh;  // GL counts rows from the bottom
  // Leaving out an empty viewport also keeps the aspect ratio below from dividing by zero.
  if (vw <= 0 || vh <= 0) return;
  ++stats_.cameras;
  StereoCamera* stereo = stereo_of(cam);
  if (stereo) {
    draw_stereo(cam, *stereo, pass, lighting, vx, vy, vw, vh);
    return;
  }
  bind_target(pass);
  Vec3 pos = cam.transform().position();
  Quat rot = cam.transform().rotation();
  const EyeView eye{view::look_from(pos, rot),
                    view::perspective(cam.field_of_view, static_cast<float>(vw) / vh, cam.near_clip, cam.far_clip),
                    pos,
                    vx,
                    vy,
                    vw,
                    vh};
  PassCounts counts;
  scene_->prepare(renderers_, {view::Frustum::from(eye.projection * eye.view), pos, lighting.reach()}, counts);
  scene_->draw(eye, lighting, cam, counts);
  draw_world_layer(eye);
  stats_.draw_calls += counts.draw_calls;
  stats_.visible += counts.visible;
  stats_.culled += counts.culled;
  stats_.triangles += counts.triangles;
  ++stats_.eyes;
}

// The layer goes through the eye's own projection and view, so in stereo each eye sees it from its
// own place, unlike the flat layers of run_layer().
void Renderer::draw_world_layer(const EyeView& eye) {
  if (!world_layer_) return;
  glViewport(eye.x, eye.y, eye.width, eye.height);
  world_layer_(*canvas_, eye.projection * eye.view);
  stats_.draw_calls += canvas_->take_draw_calls();
}

// Draws two eyes side by side, each half the viewport wide. With the lens on, they go into the two
// halves of eyes_ first and from there, distorted, into the pass's target. If eyes_ cannot be
// made, they are drawn straight into the target at full size and undistorted.
void Renderer::draw_stereo(Camera& cam, StereoCamera& stereo, Pass& pass, const Lighting& lighting, int vx, int vy,
                           int vw, int vh) {
  any_stereo_ = true;
  Vec3 centre = cam.transform().position();
  Quat rot = cam.transform().rotation();
  Vec3 right = rot * Vec3::right();
  int ew = vw / 2;
  float aspect = static_cast<float>(ew) / vh;
  Mat4 proj = view::perspective(cam.field_of_view, aspect, cam.near_clip, cam.far_clip);

  // The lens pass spreads and softens each eye's picture anyway: it is drawn at a lower
  // resolution and stretched back, which spares a good share of the frame's pixels.
  constexpr float kEyeResolution = 0.75f;
  // An eye of 640x720 is drawn at 480x540, so eyes_ is 960x540 and holds 0.75 * 0.75, about 56%,
  // of the pixels.
  const int lw = std::max(1, static_cast<int>(std::lround(ew * kEyeResolution)));
  const int lh = std::max(1, static_cast<int>(std::lround(vh * kEyeResolution)));
  bool lens = stereo.distortion;
  if (lens && !eyes_.resize(lw * 2, lh)) lens = false;

  // One cull for both eyes: an eye's view from just behind the two, which holds both of them.
  // With fewer pixels to an eye a mesh is as small as on the screen a little closer, and gives
  // way to its far mesh that much sooner.
  const float behind = stereo.eye_separation * 0.5f * proj.m[0];  // half the separation over tan(half width)
  const Vec3 apex = centre - rot * Vec3::forward() * behind;
  PassCounts counts;
  // The reach grows by half the separation because something within reach of one eye can be that
  // much farther from the centre.
  scene_->prepare(renderers_,
                  {view::Frustum::from(proj * view::look_from(apex, rot)), centre,
                   lighting.reach() + stereo.eye_separation * 0.5f, lens ? kEyeResolution : 1.0f},
                  counts);
  const StereoLayout layout = stereo_layout(cam, stereo, engine_.screen().width(), engine_.screen().height());

  for (int e = 0; e < 2; ++e) {
    float side = e == 0 ? -1.0f : 1.0f;
    Vec3 pos = centre + right * (side * stereo.eye_separation * 0.5f);
    EyeView eye{view::look_from(pos, rot), proj, pos, vx + e * ew, vy, ew, vh};
    if (lens) {
      eyes_.bind();
      eye.x = e * lw;
      eye.y = 0;
      eye.width = lw;
      eye.height = lh;
    } else {
      bind_target(pass);
    }
    scene_->draw(eye, lighting, cam, counts);
    draw_world_layer(eye);
    draw_in_eye(lens ? eyes_ : *pass.target, eye, e, layout.eyes[static_cast<size_t>(e)]);
    // The driver draws the first eye while the second is handed over: the lens pass has to
    // wait for both.
    if (e == 0) glFlush();
    ++stats_.eyes;
  }
  if (lens) {
    bind_target(pass);
    for (int e = 0; e < 2; ++e) {
      // Eye 0 is the left half of the texture, u from 0 to 0.5, and eye 1 the right half, from 0.5
      // to 1.
      lens_->draw(eyes_.color_texture(), e * 0.5f, e * 0.5f + 0.5f, vx + e * ew, vy, ew, vh, stereo.distortion_k1,
                  stereo.distortion_k2);
      ++counts.draw_calls;
    }
  }
  bind_target(pass);
  stats_.draw_calls += counts.draw_calls;
  stats_.visible += counts.visible;
  stats_.culled += counts.culled;
  stats_.triangles += counts.triangles;
}

// Draws the covers and then the flat layers over one eye's picture. Positions are in pixels of the
// whole bound target, hence the full viewport; the scissor is what keeps the drawing inside this
// eye.
void Renderer::draw_in_eye(const gl::RenderTarget& bound, const EyeView& eye, int index,
                           const StereoLayout::Eye& place) {
  const float bh = static_cast<float>(bound.height());
  const Rect whole{static_cast<float>(eye.x), bh - static_cast<float>(eye.y + eye.height),
                   static_cast<float>(eye.width), static_cast<float>(eye.height)};  // rows from the top
  glViewport(0, 0, bound.width(), bound.height());
  glEnable(GL_SCISSOR_TEST);
  glScissor(eye.x, eye.y, eye.width, eye.height);
  draw_covers(bound.width(), bound.height(), whole);
  // The screen's 2D layers, head-locked in the eye's middle and shifted by its parallax, kept to
  // their own rectangle as the screen would keep them.
  const Rect r{whole.x + place.layers.x * whole.width, whole.y + place.layers.y * whole.height,
               place.layers.width * whole.width, place.layers.height * whole.height};
  const float sw = static_cast<float>(std::max(1, engine_.screen().width()));
  const float sh = static_cast<float>(std::max(1, engine_.screen().height()));
  // The matrix takes screen pixels to this rectangle: a 1280x720 screen shown 384x216 is scaled by
  // 0.3 both ways, and the two lines below then shift it to the rectangle's corner.
  LayerContext ctx{bound.width(), bound.height(), r.width / sw, true, Mat4::scale({r.width / sw, r.height / sh, 1}),
                   index};
  ctx.to_target.m[12] = r.x;
  ctx.to_target.m[13] = r.y;
  // GL counts scissor rows from the bottom; the rectangle stays inside the eye.
  const int x0 = std::max(eye.x, static_cast<int>(std::floor(r.x)));
  const int x1 = std::min(eye.x + eye.width, static_cast<int>(std::ceil(r.x_max())));
  const int y0 = std::max(eye.y, static_cast<int>(std::floor(bh - r.y_max())));
  const int y1 = std::min(eye.y + eye.height, static_cast<int>(std::ceil(bh - r.y)));
  // A rectangle wholly outside the eye would give a negative size, which glScissor rejects as an
  // error.
  if (x1 > x0 && y1 > y0) {
    glScissor(x0, y0, x1 - x0, y1 - y0);
    if (canvas_layer_) run_layer(canvas_layer_, ctx);
    if (gui_layer_) run_layer(gui_layer_, ctx);
  }
  glDisable(GL_SCISSOR_TEST);
}

// Layers draw in screen pixels whatever the target's size, since to_target is set before the layer
// is called.
void Renderer::run_layer(const Layer& layer, const LayerContext& ctx) {
  canvas_->begin(ctx.width, ctx.height);
  canvas_->set_transform(ctx.to_target);
  layer(*canvas_, ctx);
  canvas_->end();
  stats_.draw_calls += canvas_->take_draw_calls();
}

// `area` is in target pixels with rows from the top. Covers are drawn before the canvas and GUI
// layers, so they hide the scene but not those. One without a material is skipped.
void Renderer::draw_covers(int target_width, int target_height, const Rect& area) {
  if (covers_.empty()) return;
  canvas_->begin(target_width, target_height);
  for (const ViewCover* cover : covers_) {
    if (!cover->material) continue;
    Color c = cover->material->color;
    c.a = clamp01(c.a);  // a fade's last step may overshoot either end
    if (cover->material->texture)
      canvas_->image(area, cover->material->texture, c);
    else
      canvas_->fill(area, c);
  }
  canvas_->end();
  stats_.draw_calls += canvas_->take_draw_calls();
}

// Binding first means that a pass without cameras is still cleared to black. The top layers and
// overlays come last and are drawn once across the whole target, in stereo too.
void Renderer::draw_layers(Pass& pass) {
  bind_target(pass);
  const int w = pass.target->width(), h = pass.target->height();
  // At scale 2 the screen point (100, 50) lands on (200, 100), so an enlarged capture has the same
  // layout as the screen.
  LayerContext ctx{w, h, pass.scale, any_stereo_, Mat4::scale({pass.scale, pass.scale, 1})};
  // In stereo the cover, the canvas and the overlay GUI went into each eye.
  if (!any_stereo_) {
    draw_covers(w, h, {0, 0, static_cast<float>(w), static_cast<float>(h)});
    if (canvas_layer_) run_layer(canvas_layer_, ctx);
    if (gui_layer_) run_layer(gui_layer_, ctx);
  }
  for (const auto& [order, layer] : top_layers_) run_layer(layer, ctx);
  draw_overlays(ctx);
}

void Renderer::draw_overlays(const LayerContext& ctx) {
  const auto& overlays = engine_.overlays().all();
  if (overlays.empty()) return;
  // The font is looked up once and kept. A null font counts as an answer too, so the search is not
  // repeated every frame.
  if (!overlay_font_) overlay_font_ = default_font(engine_.assets());
  // In screen pixels: the canvas transform takes them to the target.
  run_layer(
      [&](Canvas2D& c, const LayerContext&) {
        CanvasOverlayPainter painter(c, *overlay_font_);
        for (const auto& overlay : overlays) overlay->draw(painter);
      },
      ctx);
}

// Leaves the target bound for reading; overlay() binds the default framebuffer again after its
// last pass.
PixelImage Renderer::read_back(const gl::RenderTarget& target) const {
  PixelImage img;
  img.width = target.width();
  img.height = target.height();
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL gives the bottom row first; pictures go top row first, fully opaque.
  const size_t row = static_cast<size_t>(img.width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4 change places, then 1 and
  // 3, and row 2 stays.
  for (int y = 0; y < img.height / 2; ++y) {
    uint8_t* a = &img.rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &img.rgba[static_cast<size_t>(img.height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

// Drawing straight into the window needs a depth buffer there, so its depth bits are asked for
// first. Without them, or with an empty size, window_ stays unset, render() uses frame_ and
// present() has to copy it.
void Renderer::set_window(int width, int height) {
  window_ = gl::RenderTarget();
  if (width <= 0 || height <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  while (glGetError() != GL_NO_ERROR) continue;  // earlier calls' errors, not this question's
  GLint depth_bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth_bits);
  if (glGetError() == GL_NO_ERROR && depth_bits > 0) window_ = gl::RenderTarget::window(width, height);
}

// Stretches the frame over the whole dw x dh area, so other proportions than the frame's would
// distort it. Only colour is copied, as nothing is depth-tested after this.
void Renderer::present(int dw, int dh) {
  if (in_window_ || !frame_.framebuffer()) return;  // already there, or nothing drawn
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, frame_.width(), frame_.height(), 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace sw
