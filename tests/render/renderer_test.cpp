#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <tuple>

#include "engine/core/asset_cache.h"
#include "engine/core/overlays.h"
#include "engine/render/stereo_layout.h"
#include "engine/render/view_cover.h"
#include "platform/overlay.h"
#include "platform/render.h"
#include "render/render_harness.h"

namespace sw {
namespace {

std::shared_ptr<Material> material(Color c, bool unlit = true) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->unlit = unlit;
  return m;
}

class RenderScene : public testing::Test {
 protected:
  void SetUp() override {
    if (!h.ready()) GTEST_SKIP() << "no OpenGL context: " << h.why();
    GameObject& cam = h.t().object("Camera");
    camera = &cam.add_component<Camera>();
    camera->clear = CameraClear::SolidColor;
    camera->background = {0, 0, 1, 1};
  }
  MeshRenderer& cube(const std::string& name, Vec3 at, Color c) {
    GameObject& o = h.t().object(name);
    o.transform().set_position(at);
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = h.t().engine().assets().load<Mesh>("builtin:cube");
    r.materials = {material(c)};
    return r;
  }
  static void expect_near(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.03f) << where;
    EXPECT_NEAR(got.g, want.g, 0.03f) << where;
    EXPECT_NEAR(got.b, want.b, 0.03f) << where;
  }
  test::RenderHarness h{{.width = 320, .height = 200}};
  Camera* camera = nullptr;
};

TEST_F(RenderScene, DrawsMeshesWhereTheCameraLooksAndClearsTheRest) {
  cube("Red", {0, 0, 5}, {1, 0, 0, 1});
  cube("Green", {2.5f, 0, 5}, {0, 1, 0, 1});  // right of the view centre: the world is left-handed
  PixelImage img = h.frame();
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 200);
  expect_near(img.pixel(160, 100), {1, 0, 0, 1}, "centre");
  expect_near(img.pixel(160 + 80, 100), {0, 1, 0, 1}, "right");
  expect_near(img.pixel(5, 5), {0, 0, 1, 1}, "corner");
  EXPECT_EQ(h.renderer().stats().visible, 2);
}

// A cube wound inside out shows its far inner faces, and what is inside it comes through.
TEST_F(RenderScene, ACubeShowsTheFaceTurnedToTheCameraAndHidesWhatIsInside) {
  cube("Box", {0, 0, 0}, {1, 0, 0, 1}).transform().set_local_scale({4, 4, 4});
  cube("Inside", {0, 0, 0}, {0, 1, 0, 1});
  for (Vec3 side : {Vec3{0, 0, -1}, Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}}) {
    Transform& eye = camera->transform();
    eye.set_position(side * 10);
    eye.look_at({0, 0, 0}, std::fabs(side.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
    PixelImage img = h.frame();
    std::string from =
        "seen from " + std::to_string(side.x) + ", " + std::to_string(side.y) + ", " + std::to_string(side.z);
    expect_near(img.pixel(160, 100), {1, 0, 0, 1}, from.c_str());
  }
}

TEST_F(RenderScene, CullsWhatIsBehindTheCameraOrPastTheFarPlane) {
  cube("Ahead", {0, 0, 5}, {1, 0, 0, 1});
  cube("Behind", {0, 0, -5}, {0, 1, 0, 1});
  cube("Beyond", {0, 0, 2000}, {0, 1, 0, 1});
  h.frame();
  EXPECT_EQ(h.renderer().stats().visible, 1);
  EXPECT_EQ(h.renderer().stats().culled, 2);
}

TEST_F(RenderScene, DrawsManyIdenticalMeshesInOneInstancedCall) {
  auto shared = material({0, 1, 0, 1});
  for (int i = 0; i < 200; ++i)
    cube("Tree" + std::to_string(i), {float(i % 20) - 10, float(i / 20) - 5, 30}, {0, 1, 0, 1}).materials = {shared};
  h.frame();
  EXPECT_EQ(h.renderer().stats().visible, 200);
  EXPECT_EQ(h.renderer().stats().draw_calls, 1);
}

TEST_F(RenderScene, BlendsATransparentMaterialOverWhatIsBehind) {
  cube("Back", {0, 0, 10}, {1, 1, 1, 1}).transform().set_local_scale({20, 20, 1});
  MeshRenderer& cover = cube("Cover", {0, 0, 2}, {0, 0, 0, 0.5f});
  PixelImage img = h.frame();
  expect_near(img.pixel(160, 100), {0.5f, 0.5f, 0.5f, 1}, "half cover");
  cover.materials[0]->color.a = 0;  // faded out: the material is shared and mutable
  img = h.frame();
  expect_near(img.pixel(160, 100), {1, 1, 1, 1}, "no cover");
}

TEST_F(RenderScene, FogFadesFarMeshesIntoTheFogColourAndPastItsEndNothingIsDrawn) {
  GameObject& s = h.t().object("Settings");
  auto& settings = s.add_component<RenderSettings>();
  settings.fog = true;
  settings.fog_color = {0.5f, 0.5f, 0.5f, 1};
  settings.fog_start = 10;
  settings.fog_end = 50;
  camera->far_clip = 500;
  // A floor from under the eye to far past the fog's end, and a block wholly past it.
  cube("Floor", {0, -2, 100}, {1, 0, 0, 1}).transform().set_local_scale({40, 1, 200});
  cube("Beyond", {0, 12, 100}, {1, 0, 0, 1}).transform().set_local_scale({20, 20, 20});
  PixelImage img = h.frame();
  expect_near(img.pixel(160, 198), {1, 0, 0, 1}, "floor under the eye");
  expect_near(img.pixel(160, 103), {0.5f, 0.5f, 0.5f, 1}, "floor in the distance");
  // The block would be fog colour through and through: it is left out, and the background shows.
  expect_near(img.pixel(160, 75), {0, 0, 1, 1}, "block past the fog's end");
  EXPECT_EQ(h.renderer().stats().culled, 1);
  settings.fog = false;
  img = h.frame();
  expect_near(img.pixel(160, 75), {1, 0, 0, 1}, "block without fog");
  EXPECT_EQ(h.renderer().stats().culled, 0);
}

TEST_F(RenderScene, SkyFillsWhatMeshesLeaveOpenAndShowsThroughTransparentOnes) {
  camera->clear = CameraClear::Sky;
  auto& settings = h.t().object("Settings").add_component<RenderSettings>();
  settings.fog = false;
  settings.sky_top = settings.sky_horizon = settings.sky_bottom = {0, 1, 0, 1};
  cube("Red", {0, 0, 5}, {1, 0, 0, 1});
  cube("Glass", {-3, 0, 5}, {0, 0, 0, 0.5f});
  PixelImage img = h.frame();
  expect_near(img.pixel(160, 100), {1, 0, 0, 1}, "mesh in front of the sky");
  expect_near(img.pixel(5, 5), {0, 1, 0, 1}, "open sky");
  expect_near(img.pixel(160 - 96, 100), {0, 0.5f, 0, 1}, "sky behind glass");
}

TEST_F(RenderScene, PastItsFarDistanceAMeshGivesWayToItsFarMesh) {
  camera->far_clip = 500;
  MeshRenderer& r = cube("Tree", {0, 0, 20}, {1, 0, 0, 1});
  r.far_mesh = h.t().engine().assets().load<Mesh>("builtin:quad");
  r.far_distance = 40;
  struct Case {
    float z;            // the cube's centre, 0.5 beyond its nearest face
    bool far_mesh;      // one is set
    int64_t triangles;  // drawn
  };
  for (Case c : {Case{20, true, 12}, Case{40.4f, true, 12}, Case{41, true, 2}, Case{41, false, 0}}) {
    r.transform().set_position({0, 0, c.z});
    if (!c.far_mesh) r.far_mesh = nullptr;
    PixelImage img = h.frame();
    EXPECT_EQ(h.renderer().stats().triangles, c.triangles) << "at " << c.z;
    EXPECT_EQ(h.renderer().stats().culled, c.triangles == 0 ? 1 : 0) << "at " << c.z;
    if (c.triangles > 0) expect_near(img.pixel(160, 100), {1, 0, 0, 1}, "drawn with the cube's material");
  }
}

// A mesh the camera can ride into, with a part inside it that faces the eye from within: a big
// cube round a small one, as a pine's trunk stands inside its branches.
TEST_F(RenderScene, AMeshFadesAsTheEyeClosesInAndIsGoneWithTheEyeInsideItsBounds) {
  auto cube_mesh = h.t().engine().assets().load<Mesh>("builtin:cube");
  auto tree = std::make_shared<Mesh>();
  for (auto [scale, at] : {std::pair{4.0f, Vec3{}}, std::pair{1.0f, Vec3{0, 0, 1}}}) {
    const auto first = static_cast<uint32_t>(tree->vertices.size());
    for (MeshVertex v : cube_mesh->vertices) tree->vertices.push_back({v.position * scale + at, v.normal, v.uv});
    tree->submeshes.resize(1);
    for (uint32_t i : cube_mesh->submeshes[0]) tree->submeshes[0].push_back(first + i);
  }
  tree->compute_bounds();  // -2..2 on each axis
  MeshRenderer& r = cube("Tree", {0, 0, 0}, {1, 0, 0, 1});
  r.mesh = tree;
  auto& stereo = camera->game_object().add_component<StereoCamera>();
  stereo.distortion = false;
  struct Case {
    float eye_z;          // looking along +z at the tree
    float fade_distance;  // the renderer's
    bool stereo;
    Color seen;  // right of the middle of the view (of each eye)
    int culled;
  };
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, half{0.5f, 0, 0.5f, 1};
  for (Case c : {Case{-10, 2, false, red, 0}, Case{-3, 2, false, half, 0}, Case{-1, 2, false, blue, 1},
                 Case{-1, 2, true, blue, 1},
                 // Without a fade the eye inside sees the small cube from within the big one.
                 Case{-1, 0, false, red, 0}, Case{-3, 0, false, red, 0}}) {
    const std::string where = "eye at z " + std::to_string(c.eye_z) + ", fade distance " +
                              std::to_string(c.fade_distance) + (c.stereo ? ", stereo" : "");
    camera->transform().set_position({0, 0, c.eye_z});
    r.fade_distance = c.fade_distance;
    stereo.set_enabled(c.stereo);
    PixelImage img = h.frame();
    if (c.stereo) {
      expect_near(img.pixel(80 + 30, 100), c.seen, (where + ", left eye").c_str());
      expect_near(img.pixel(240 + 30, 100), c.seen, (where + ", right eye").c_str());
    } else {
      expect_near(img.pixel(160 + 30, 100), c.seen, where.c_str());
    }
    EXPECT_EQ(h.renderer().stats().culled, c.culled) << where;
  }
}

TEST_F(RenderScene, EyesDrawnSmallerForTheLensTakeFarMeshesSooner) {
  camera->far_clip = 500;
  MeshRenderer& r = cube("Tree", {0, 0, 35}, {1, 0, 0, 1});  // nearest face 34.5 away
  r.far_mesh = h.t().engine().assets().load<Mesh>("builtin:quad");
  r.far_distance = 40;
  auto& stereo = camera->game_object().add_component<StereoCamera>();
  struct Case {
    bool stereo, lens;
    int64_t triangles;  // drawn, over both eyes in stereo
  };
  for (Case c : {Case{false, false, 12}, Case{true, false, 24}, Case{true, true, 4}}) {
    stereo.set_enabled(c.stereo);
    stereo.distortion = c.lens;
    h.frame();
    EXPECT_EQ(h.renderer().stats().triangles, c.triangles) << "stereo " << c.stereo << ", lens " << c.lens;
  }
}

TEST_F(RenderScene, StereoCameraDrawsTwoEyesSideBySide) {
  cube("Red", {0, 0, 5}, {1, 0, 0, 1});
  auto& stereo = camera->game_object().add_component<StereoCamera>();
  stereo.distortion = false;
  PixelImage img = h.frame();
  EXPECT_EQ(h.renderer().stats().eyes, 2);
  // Each eye sees the cube near the middle of its own half.
  expect_near(img.pixel(80, 100), {1, 0, 0, 1}, "left eye");
  expect_near(img.pixel(240, 100), {1, 0, 0, 1}, "right eye");
  expect_near(img.pixel(160, 100), {0, 0, 1, 1}, "between the eyes");
  // The lens pass darkens the corners of each eye.
  stereo.distortion = true;
  img = h.frame();
  expect_near(img.pixel(80, 100), {1, 0, 0, 1}, "left eye, distorted");
  expect_near(img.pixel(1, 1), {0, 0, 0, 1}, "corner outside the lens");
  // Disabled, the camera draws one view again.
  stereo.set_enabled(false);
  img = h.frame();
  EXPECT_EQ(h.renderer().stats().eyes, 1);
  expect_near(img.pixel(160, 100), {1, 0, 0, 1}, "centre, mono");
}

// The green screen canvas's span along the middle row of one eye, as first and last x.
std::pair<int, int> green_span(const PixelImage& img, int from, int to) {
  int first = -1, last = -1;
  for (int x = from; x < to; ++x) {
    Color c = img.pixel(x, img.height / 2);
    if (c.g > 0.9f && c.r < 0.1f && c.b < 0.1f) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

TEST_F(RenderScene, TheScreenCanvasFloatsInFrontOfEachEyeKeptToItsRectangle) {
  bool stereo_seen = false;
  h.renderer().set_canvas_layer([&](Canvas2D& c, const LayerContext& ctx) {
    stereo_seen = ctx.stereo;
    // Red reaching past the screen's edges, which the canvas's rectangle cuts off, under green.
    c.fill({-50, -50, 420, 300}, {1, 0, 0, 1});
    c.fill({0, 0, 320, 200}, {0, 1, 0, 1});
  });
  PixelImage img = h.frame();
  EXPECT_FALSE(stereo_seen);
  expect_near(img.pixel(2, 2), {0, 1, 0, 1}, "flat canvas, corner");

  auto& stereo = camera->game_object().add_component<StereoCamera>();
  stereo.distortion = false;
  img = h.frame();
  EXPECT_TRUE(stereo_seen);
  // 0.85 of an eye's 160 pixels, the screen's shape, shifted towards the nose in each eye.
  auto [l0, l1] = green_span(img, 0, 160);
  auto [r0, r1] = green_span(img, 160, 320);
  EXPECT_NEAR(l1 - l0 + 1, 136, 2);
  EXPECT_NEAR(r1 - r0 + 1, 136, 2);
  const float left_shift = (l0 + l1) / 2.0f - 80, right_shift = (r0 + r1) / 2.0f - 240;
  EXPECT_GT(left_shift, 1);
  EXPECT_NEAR(right_shift, -left_shift, 1);
  expect_near(img.pixel(l0 - 3, 100), {0, 0, 1, 1}, "left of the left eye's canvas");
  expect_near(img.pixel(r1 + 3, 100), {0, 0, 1, 1}, "right of the right eye's canvas");
  expect_near(img.pixel(80, 100 - 48), {0, 0, 1, 1}, "above the left eye's canvas");

  stereo.distortion = true;
  img = h.frame();
  expect_near(img.pixel(80, 100), {0, 1, 0, 1}, "left eye through the lens");
  expect_near(img.pixel(240, 100), {0, 1, 0, 1}, "right eye through the lens");
}

// The fade's cover darkens the world and nothing drawn above it, flat and in each eye; the
// overlay GUI is seen in each eye exactly where the layout says a tap finds it.
TEST_F(RenderScene, TheCoverGoesOverTheWorldAndUnderTheOverlayInEveryEye) {
  cube("World", {0, 0, 10}, {1, 1, 1, 1}).transform().set_local_scale({40, 40, 1});
  auto cover_colour = material({0, 0, 0, 0.5f});
  h.t().object("Cover").add_component<ViewCover>().material = cover_colour;
  std::vector<int> eyes;  // the eye of each drawing of the overlay in the last frame
  h.renderer().set_gui_layer([&](Canvas2D& c, const LayerContext& ctx) {
    eyes.push_back(ctx.eye);
    c.fill({140, 80, 40, 40}, {0, 1, 0, 1});
  });
  auto& stereo = camera->game_object().add_component<StereoCamera>();
  struct Case {
    bool stereo, lens;
  };
  for (Case k : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "stereo " << k.stereo << ", lens " << k.lens);
    stereo.set_enabled(k.stereo);
    stereo.distortion = k.lens;
    const StereoLayout layout = stereo_layout(*camera, stereo, 320, 200);
    std::vector<std::pair<Vec2, Vec2>> views;  // the overlay's square and the world above it, as seen
    if (k.stereo) {
      for (int e = 0; e < 2; ++e) {
        const Rect& eye = layout.eyes[static_cast<size_t>(e)].viewport;
        views.push_back({layout.seen_point(e, {160, 100}), {eye.x + eye.width / 2, eye.y + eye.height * 0.2f}});
      }
    } else {
      views.push_back({{160, 100}, {160, 20}});
    }
    for (auto [alpha, world] : {std::pair{0.5f, 0.5f}, {0.0f, 1.0f}, {1.075f, 0.0f}}) {
      cover_colour->color.a = alpha;  // a fade's last step may overshoot
      eyes.clear();
      PixelImage img = h.frame();
      const std::vector<int> where = k.stereo ? std::vector<int>{0, 1} : std::vector<int>{-1};
      EXPECT_EQ(eyes, where) << "the overlay is told where it goes";
      for (auto [square, above] : views) {
        expect_near(img.pixel(int(square.x), int(square.y)), {0, 1, 0, 1}, "the overlay over the cover");
        expect_near(img.pixel(int(above.x), int(above.y)), {world, world, world, 1}, "the world under the cover");
      }
    }
  }
}

TEST_F(RenderScene, ABackdropGivesWayToWhatItMeetsYetStaysInFrontOfTheSky) {
  camera->clear = CameraClear::Sky;
  camera->far_clip = 500;
  auto& settings = h.t().object("Settings").add_component<RenderSettings>();
  settings.fog = false;
  settings.sky_top = settings.sky_horizon = settings.sky_bottom = {0, 1, 0, 1};
  auto backdrop = material({0, 0, 1, 1});
  backdrop->backdrop = true;
  // One a hair behind a mesh, closer than 16 bits of depth tell apart and drawn after it, and
  // one far off by the far plane.
  cube("Mesh", {0, 0, 10}, {1, 0, 0, 1}).transform().set_local_scale({2, 2, 2});
  for (auto [name, at, size] :
       {std::tuple{"Level", Vec3{0, 0, 10.0005f}, Vec3{2, 2, 2}}, {"Far", Vec3{0, 100, 490}, Vec3{20, 20, 20}}}) {
    MeshRenderer& r = cube(name, at, {0, 0, 1, 1});
    r.materials = {backdrop};
    r.transform().set_local_scale(size);
  }
  PixelImage img = h.frame();
  for (int x = 144; x <= 176; x += 4) expect_near(img.pixel(x, 100), {1, 0, 0, 1}, "the mesh, not the backdrop");
  expect_near(img.pixel(160, 64), {0, 0, 1, 1}, "the backdrop by the far plane");
  expect_near(img.pixel(300, 10), {0, 1, 0, 1}, "the sky");
}

TEST_F(RenderScene, APictureOnTheGpuLetsGoOfItsPixelsAndStillDrawsFlatAndOnAMesh) {
  PixelImage green;
  green.width = green.height = 64;
  green.rgba.assign(64 * 64 * 4, 255);
  for (size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i] = green.rgba[i + 2] = 0;
  ASSERT_TRUE(write_png(green, h.t().assets_dir() / "green.png"));
  auto picture = h.t().engine().assets().load<Texture>("green.png");
  ASSERT_TRUE(picture);
  // Flat at its own size first, then shrunk (which needs mipmaps), then on a mesh in the 3D view.
  float size = 64;
  h.renderer().set_canvas_layer([&](Canvas2D& c, const LayerContext&) {
    c.image({0, 0, size, size}, picture, {1, 1, 1, 1});
  });
  PixelImage img = h.frame();
  expect_near(img.pixel(32, 32), {0, 1, 0, 1}, "flat");
  EXPECT_TRUE(picture->rgba.empty()) << "the pixels stay on the CPU as well";
  size = 8;
  img = h.frame();
  expect_near(img.pixel(4, 4), {0, 1, 0, 1}, "flat and shrunk");
  auto textured = material({1, 1, 1, 1});
  textured->texture = picture;
  cube("Box", {0, 0, 5}, {1, 1, 1, 1}).materials = {textured};
  img = h.frame();
  expect_near(img.pixel(160, 100), {0, 1, 0, 1}, "on a mesh");
}

TEST_F(RenderScene, TextIsItsColourOverWhatIsBehindWithNothingAroundItsGlyphs) {
  auto font = std::make_shared<Font>();
  std::ifstream in(test::source_dir() / "assets/fonts/DejaVuSans-Bold.ttf", std::ios::binary);
  font->ttf.assign(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(font->ttf.empty());
  h.renderer().set_canvas_layer([&](Canvas2D& c, const LayerContext&) {
    c.text({10, 40, 300, 120}, "HOW", TextStyle{font, 100, {1, 0, 0, 1}, 0, false});
  });
  PixelImage img = h.frame();
  // Every pixel is the background, the text's red or a blend of the two: none darker, as a
  // glyph's box drawn opaque would leave.
  int red = 0, blue = 0, other = 0;
  for (int y = 40; y < 160; ++y)
    for (int x = 10; x < 310; ++x) {
      Color c = img.pixel(x, y);
      if (c.r > 0.95f && c.b < 0.05f)
        ++red;
      else if (c.b > 0.95f && c.r < 0.05f)
        ++blue;
      else if (std::fabs(c.r + c.b - 1) > 0.05f || c.g > 0.05f)
        ++other;
    }
  EXPECT_GT(red, 2000);
  EXPECT_GT(blue, 10000);
  EXPECT_EQ(other, 0);
}

// An SDK's view: one rectangle of screen pixels.
class PatchOverlay : public Overlay {
 public:
  void draw(OverlayPainter& p) override { p.fill({20, 10, 40, 30}, {1, 0, 0, 1}); }
  bool holds_input() const override { return false; }
  bool covers_app() const override { return false; }
  void tap(Vec2) override {}
  std::vector<OverlayControl> controls() const override { return {}; }
};

TEST_F(RenderScene, AnSdkOverlayGoesAboveEveryLayerInScreenPixels) {
  h.renderer().add_top_layer(1000, [](Canvas2D& c, const LayerContext&) { c.fill({0, 0, 320, 200}, {0, 1, 0, 1}); });
  h.t().engine().overlays().add(std::make_shared<PatchOverlay>());
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    PixelImage img = h.frame(scale);
    expect_near(img.pixel(21 * scale, 11 * scale), {1, 0, 0, 1}, "its top left");
    expect_near(img.pixel(59 * scale, 39 * scale), {1, 0, 0, 1}, "its bottom right");
    expect_near(img.pixel(61 * scale, 41 * scale), {0, 1, 0, 1}, "beside it");
  }
}

TEST_F(RenderScene, EnlargedCaptureIsTwiceTheScreenSize) {
  cube("Red", {0, 0, 5}, {1, 0, 0, 1});
  PixelImage img = h.frame(2);
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 400);
  expect_near(img.pixel(320, 200), {1, 0, 0, 1}, "centre");
}

}  // namespace
}  // namespace sw
