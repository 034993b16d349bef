// The renderer's GL objects dropped and made again, as a browser's lost WebGL context needs: the
// next frame is the frame before, its pictures read again from their files, its text from its
// fonts, and a picture file gone in between is drawn white with the reason on the log.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/render/view_cover.h"
#include "platform/render.h"
#include "render/render_harness.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// A w x h picture file of two colours in squares of four pixels.
void write_checker(const fs::path& file, int w, int h, std::array<uint8_t, 3> a, std::array<uint8_t, 3> b) {
  PixelImage img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto& c = ((x / 4 + y / 4) % 2) ? a : b;
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
      p[3] = 255;
    }
  ASSERT_TRUE(write_png(img, file));
}

// Pixels of two pictures of one size that differ by more than a step in any channel.
int differing(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 1) {
        ++n;
        break;
      }
  return n;
}

// A lit, fogged view under a sky: a cube wearing a picture from a file, a half-transparent cover,
// and on the canvas a picture from a file, one made in code and text.
class GpuObjectsScene : public testing::Test {
 protected:
  void build(bool stereo) {
    const fs::path dir = h.t().assets_dir();
    write_checker(dir / "wood.png", 32, 32, {200, 120, 40}, {90, 50, 20});
    write_checker(dir / "badge.png", 64, 64, {250, 250, 250}, {20, 140, 60});
    fs::copy_file(test::source_dir() / "assets/fonts/DejaVuSans-Bold.ttf", dir / "font.ttf");
    AssetCache& assets = h.t().engine().assets();

    GameObject& eye = h.t().object("Camera");
    auto& camera = eye.add_component<Camera>();
    camera.clear = CameraClear::Sky;
    camera.far_clip = 200;
    if (stereo) eye.add_component<StereoCamera>().distortion = true;
    auto& settings = h.t().object("Settings").add_component<RenderSettings>();
    settings.fog_start = 4;
    settings.fog_end = 40;
    GameObject& sun = h.t().object("Sun");
    sun.add_component<Light>();
    sun.transform().set_euler_angles({50, 30, 0});

    GameObject& box = h.t().object("Box");
    box.transform().set_position({0, -0.5f, 4});
    box.transform().set_euler_angles({20, 35, 0});
    auto& r = box.add_component<MeshRenderer>();
    r.mesh = assets.load<Mesh>("builtin:cube");
    auto wood = std::make_shared<Material>();
    wood->texture = assets.load<Texture>("wood.png");
    r.materials = {wood};
    auto cover = std::make_shared<Material>();
    cover->color = {0, 0, 0.2f, 0.25f};
    h.t().object("Cover").add_component<ViewCover>().material = cover;

    badge = assets.load<Texture>("badge.png");
    made = std::make_shared<Texture>();
    made->width = made->height = 2;
    made->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    font = assets.load<Font>("font.ttf");
    h.renderer().set_canvas_layer([this](Canvas2D& c, const LayerContext&) {
      c.image(kBadge, badge, {1, 1, 1, 1});
      c.image({40, 8, 32, 32}, made, {1, 1, 1, 1});
      c.text({8, 120, 300, 60}, "Lost & found", TextStyle{font, 40, {1, 0.9f, 0.2f, 1}, 0, false});
    });
  }

  static constexpr Rect kBadge{8, 8, 24, 24};  // where the canvas draws it, shrunk
  test::RenderHarness h{{.width = 320, .height = 200}};
  std::shared_ptr<Texture> badge, made;
  std::shared_ptr<Font> font;
};

class GpuObjects : public GpuObjectsScene, public testing::WithParamInterface<bool> {};

TEST_P(GpuObjects, MadeAgainTheyDrawTheFrameBeforeFromWhatTheEngineHolds) {
  SKIP_WITHOUT_GL(h);
  build(GetParam());
  const PixelImage before = h.frame();
  ASSERT_GT(before.width, 0);
  EXPECT_TRUE(badge->rgba.empty()) << "a picture from a file lets go of its pixels on the GPU";
  EXPECT_FALSE(made->rgba.empty()) << "one made in code keeps them: nothing else could give them back";

  h.renderer().drop_gpu_objects();
  EXPECT_FALSE(h.renderer().has_gpu_objects());
  EXPECT_EQ(h.frame().width, 0) << "nothing is drawn without them";

  std::string error;
  ASSERT_TRUE(h.renderer().make_gpu_objects(error)) << error;
  const PixelImage after = h.frame();
  EXPECT_EQ(differing(before, after), 0);
  EXPECT_TRUE(badge->rgba.empty()) << "the pixels read again are let go once more";
  EXPECT_EQ(h.t().log().messages(), std::vector<std::string>{}) << "nothing to report";
}

INSTANTIATE_TEST_SUITE_P(Views, GpuObjects, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "stereo" : "flat"; });

// The badge's file as it may be found when the objects are made again.
struct FileNow {
  const char* what;
  void (*change)(const fs::path& file);
  const char* logged;  // the error line
};

TEST_F(GpuObjectsScene, APictureWhoseFileWentOrChangedIsDrawnWhiteAndTheRestAsBefore) {
  SKIP_WITHOUT_GL(h);
  build(false);
  const FileNow cases[] = {
      {"gone", [](const fs::path& f) { fs::remove(f); }, "Cannot read asset \"badge.png\" again: no such file"},
      {"not a picture", [](const fs::path& f) { std::ofstream(f) << "not a PNG"; },
       "Cannot read asset \"badge.png\" again: not a PNG picture"},
      {"another size",
       [](const fs::path& f) {
         write_checker(f, 16, 16, {0, 0, 0}, {0, 0, 0});
       },
       "The picture \"badge.png\" is 16x16 now, not 64x64: it is drawn white"},
  };
  const fs::path file = h.t().assets_dir() / "badge.png";
  const fs::path kept = h.t().assets_dir() / "kept.png";
  fs::copy_file(file, kept);
  const PixelImage before = h.frame();
  for (const FileNow& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(file);
    h.renderer().drop_gpu_objects();
    std::string error;
    ASSERT_TRUE(h.renderer().make_gpu_objects(error)) << error;
    const PixelImage after = h.frame();
    EXPECT_TRUE(h.t().logged(c.logged));
    // The badge's square is white, and all that changed.
    const Color spot = after.pixel(int(kBadge.x + kBadge.width / 2), int(kBadge.y + kBadge.height / 2));
    EXPECT_GT(spot.r + spot.g + spot.b, 2.9f);
    int outside = 0;
    for (int y = 0; y < after.height; ++y)
      for (int x = 0; x < after.width; ++x) {
        const bool in_badge = x >= kBadge.x - 1 && x <= kBadge.x_max() && y >= kBadge.y - 1 && y <= kBadge.y_max();
        const Color a = before.pixel(x, y), b = after.pixel(x, y);
        if (!in_badge && std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.02f) ++outside;
      }
    EXPECT_EQ(outside, 0);
    fs::copy_file(kept, file, fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace sw
