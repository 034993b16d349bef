// The engine's renderer: draws every active camera's view, the view covers, the screen canvas, the
// overlay GUI, whatever else is registered as a layer on top and, above all of it, the SDKs'
// overlays (ads), into an offscreen target that the host shows in its window or keeps as a
// screenshot. Needs a current OpenGL 3.3 (or GLES 3) context.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/canvas_2d.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl_objects.h"
#include "engine/render/lens_pass.h"
#include "engine/render/scene_pass.h"
#include "engine/render/stereo_layout.h"
#include "platform/render.h"

namespace sw {

class EngineCore;
class ViewCover;

// A picture read back from the GPU: RGBA, top row first.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Color pixel(int x, int y) const;  // x, y from the top-left corner
};

// False with the reason when the file cannot be written (a full disk included).
bool write_png(const PixelImage& image, const std::filesystem::path& file, std::string& error);
// The same for a caller that needs no reason (a test's picture).
inline bool write_png(const PixelImage& image, const std::filesystem::path& file) {
  std::string reason;
  return write_png(image, file, reason);
}

struct FrameStats {
  int draw_calls = 0;
  int cameras = 0;
  int eyes = 0;  // views drawn: one per plain camera, two per stereo camera
  int visible = 0;
  int culled = 0;
  int64_t triangles = 0;  // submitted to the driver, before its clipping
};

// What a 2D layer draws onto: the target's size and where screen pixels land on it.
struct LayerContext {
  int width = 0, height = 0;
  float scale = 1;      // target pixels a screen pixel is
  bool stereo = false;  // a stereo camera is drawing: the layer goes in front of each eye
  Mat4 to_target;       // screen pixels (y down) to target pixels (y down): scale, then offset
  int eye = -1;         // the eye it goes in front of (0 left, 1 right); -1: over the screen
};

class Renderer : public EngineSystem {
 public:
  enum class Mode {
    EveryFrame,  // a window shows every frame
    OnDemand,    // headless: only frames asked for by capture requests
  };
  using Layer = std::function<void(Canvas2D&, const LayerContext&)>;

  // Null with the reason in `error` when the shaders cannot be built.
  static std::unique_ptr<Renderer> create(EngineCore& engine, Mode mode, std::string& error);
  ~Renderer() override;

  // EngineSystem
  void on_component_active(Component& c) override;
  void on_component_inactive(Component& c) override;
  void render() override;
  void overlay() override;

  // The screen canvas and the overlay GUI (drawn flat, or in front of each eye in stereo, as
  // stereo_layout places them) and the layers above them over the whole screen; each is called
  // every drawn frame, top layers in increasing order.
  void set_canvas_layer(Layer layer) { canvas_layer_ = std::move(layer); }
  void set_gui_layer(Layer layer) { gui_layer_ = std::move(layer); }
  // Drawn inside every view after its meshes, with that view's view-projection matrix.
  using WorldLayer = std::function<void(Canvas2D&, const Mat4& view_proj)>;
  void set_world_layer(WorldLayer layer) { world_layer_ = std::move(layer); }
  void add_top_layer(int order, Layer layer);

  // Keeps the next drawn frame at `scale` times the screen size (the frame is drawn an extra
  // time when the scale differs from the window's).
  void request_capture(int scale = 1);
  // The latest picture kept at that scale, once.
  std::optional<PixelImage> take_capture(int scale = 1);

  // The window frames are shown in: its default framebuffer, of that size in pixels. While that
  // is the screen's size and has a depth buffer, frames are drawn straight into it; otherwise
  // into a target of the renderer's own, which present() copies over.
  void set_window(int drawable_width, int drawable_height);
  // Puts the last frame into the bound default framebuffer of that size.
  void present(int drawable_width, int drawable_height);
  const FrameStats& stats() const { return stats_; }
  Mode mode() const { return mode_; }

  // Every GL object the renderer draws with (programs, buffers, vertex arrays, pictures, glyph
  // atlases, targets) goes with its context: a phone's browser takes a page's WebGL context away
  // under memory pressure or a driver reset. Dropped, nothing is drawn. Made again, they come
  // from what the engine still holds: meshes and fonts as loaded, pictures read again from their
  // files. False with the reason when the shaders cannot be built, and nothing is drawn then.
  void drop_gpu_objects();
  bool make_gpu_objects(std::string& error);
  bool has_gpu_objects() const { return canvas_ != nullptr; }

 private:
  Renderer(EngineCore& engine, Mode mode);
  bool init(std::string& error);
  struct Pass {
    gl::RenderTarget* target;
    float scale;
    bool keep;             // read back into a capture
    bool cleared = false;  // the target is cleared when first drawn into
  };
  // Binds the pass's target, cleared on first use rather than up front: in VR the first drawing
  // goes to the eye target, and a lone clear before it made Mesa's software driver hold on to a
  // whole extra frame of binned triangles (some 20 MB).
  void bind_target(Pass& pass);
  void draw_scene(Pass& pass);
  void draw_layers(Pass& pass);
  void draw_camera(Camera& camera, Pass& pass, const Lighting& lighting);
  void draw_stereo(Camera& camera, StereoCamera& stereo, Pass& pass, const Lighting& lighting, int vx, int vy, int vw,
                   int vh);
  // The cover over the whole eye, then the canvas and the overlay GUI where the layout floats them.
  void draw_in_eye(const gl::RenderTarget& bound, const EyeView& eye, int index, const StereoLayout::Eye& place);
  void run_layer(const Layer& layer, const LayerContext& ctx);
  // The view covers over `area` (target pixels, y down) of the bound target of that size.
  void draw_covers(int target_width, int target_height, const Rect& area);
  // The engine's overlays over the whole screen, the last added on top.
  void draw_overlays(const LayerContext& ctx);
  Lighting lighting() const;
  PixelImage read_back(const gl::RenderTarget& target) const;
  // The pixels of a picture that let go of them, from its file, once its GPU copy went.
  std::shared_ptr<Texture> read_picture_again(const Texture& picture);
  StereoCamera* stereo_of(const Camera& camera) const;

  EngineCore& engine_;
  Mode mode_;
  std::unique_ptr<ScenePass> scene_;
  std::unique_ptr<FontAtlas> fonts_;
  std::unique_ptr<Canvas2D> canvas_;
  std::unique_ptr<LensPass> lens_;
  gl::RenderTarget window_;  // the window's framebuffer, while frames can go straight into it
  gl::RenderTarget frame_;   // what the window shows, when it cannot
  gl::RenderTarget extra_;   // a capture at another scale
  gl::RenderTarget eyes_;    // both eyes before the lens pass, smaller than the frame
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<RenderSettings*> settings_;
  std::vector<StereoCamera*> stereos_;
  std::vector<ViewCover*> covers_;
  Layer canvas_layer_, gui_layer_;
  WorldLayer world_layer_;
  void draw_world_layer(const EyeView& eye);
  std::vector<std::pair<int, Layer>> top_layers_;
  std::vector<int> capture_scales_;                   // asked for the next frame
  std::vector<Pass> passes_;                          // this frame's
  std::vector<std::pair<int, PixelImage>> captures_;  // scale and picture
  bool drawing_ = false;                              // this frame is being drawn
  bool in_window_ = false;                            // this frame went straight into the window
  bool any_stereo_ = false;
  FrameStats stats_;
  // The overlays' font, looked up when first needed (null: the built-in line font).
  std::optional<std::shared_ptr<Font>> overlay_font_;
};

}  // namespace sw
