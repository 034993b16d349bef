// A frame of a seeded ride, as the game writes it, against a reference kept beside this file:
// renderer work must not change what a player sees. Both are shrunk to blocks of 8 x 8 pixels,
// which leaves room for driver noise; the band of the far tree line gets more room than the rest,
// as the far forest is drawn more simply than what is near.
//
// SLOPEWOOD_WRITE_REFERENCE=1 writes the current frames as the new references instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/core/asset_cache.h"
#include "engine/render/renderer.h"
#include "support/run_binary.h"
#include "support/test_engine.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

constexpr int kBlock = 8;  // frame pixels per reference pixel, across and down

struct Shot {
  const char* name;  // of the reference file
  const char* mudu;  // play mode
  int near;          // largest block difference allowed outside the far tree line, of 255
};

void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

// The picture in a PNG file, read as the game reads its pictures; empty when it is not one.
PixelImage load(const fs::path& file) {
  test::TestEngine t;
  std::error_code ec;
  fs::copy_file(file, t.assets_dir() / "picture.png", ec);
  auto picture = t.engine().assets().load<Texture>("picture.png");
  PixelImage out;
  if (!picture) return out;
  out.width = picture->width;
  out.height = picture->height;
  out.rgba = picture->rgba;
  return out;
}

// Box average of each kBlock x kBlock square.
PixelImage shrunk(const PixelImage& in) {
  PixelImage out;
  out.width = in.width / kBlock;
  out.height = in.height / kBlock;
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
  for (int by = 0; by < out.height; ++by)
    for (int bx = 0; bx < out.width; ++bx)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
          for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
            sum += in.rgba[(static_cast<size_t>(y) * in.width + x) * 4 + c];
        out.rgba[(static_cast<size_t>(by) * out.width + bx) * 4 + c] =
            static_cast<uint8_t>(std::lround(sum / double(kBlock * kBlock)));
      }
  return out;
}

// Largest channel difference of one block, 0..255.
int difference(const PixelImage& a, const PixelImage& b, int x, int y) {
  int worst = 0;
  for (int c = 0; c < 3; ++c) {
    size_t i = (static_cast<size_t>(y) * a.width + x) * 4 + c;
    worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  }
  return worst;
}

class RidePicture : public testing::TestWithParam<Shot> {};

TEST_P(RidePicture, StaysTheReferenceFrame) {
  const Shot shot = GetParam();
  test::TempDir dir;
  const fs::path frame = dir.path() / "frame.png";
  // Sixteen seconds in: riding at speed, a boulder and a pine close ahead, the HUD up.
  auto r = test::run_slopewood({"--headless", "--scene", "1", "--seed", "3", "--ads", "fill=0", "--size", "640x400",
                                "--set", std::string("mudu=") + shot.mudu, "--data-dir", dir.path().string(),
                                "--screenshot", "16:" + frame.string(), "--seconds", "16.1"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  if (r.output.find("Screenshots need an OpenGL context") != std::string::npos) GTEST_SKIP() << r.output;
  PixelImage got = shrunk(load(frame));
  ASSERT_EQ(got.width, 640 / kBlock) << "no screenshot";

  const fs::path reference =
      fs::path(SLOPEWOOD_SOURCE_DIR) / "tests/render/reference" / (std::string(shot.name) + ".png");
  if (const char* w = std::getenv("SLOPEWOOD_WRITE_REFERENCE"); w && std::string(w) == "1") {
    ASSERT_TRUE(write_png(got, reference));
    GTEST_SKIP() << "wrote " << reference;
  }
  PixelImage want = load(reference);
  ASSERT_EQ(want.width, got.width) << reference;
  ASSERT_EQ(want.height, got.height) << reference;

  // Rows of the far tree line, on both sides of the trail's vanishing point.
  const int band_top = want.height * 35 / 100, band_bottom = want.height * 58 / 100;
  constexpr int kFar = 40;  // largest block difference allowed there, of 255
  const int near = shot.near;
  int worst_near = 0, worst_far = 0, nx = 0, ny = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      int d = difference(got, want, x, y);
      bool far = y >= band_top && y < band_bottom;
      if (far) {
        worst_far = std::max(worst_far, d);
      } else if (d > worst_near) {
        worst_near = d;
        nx = x;
        ny = y;
      }
    }
  const fs::path kept = fs::temp_directory_path() / ("slopewood-" + std::string(shot.name) + "-got.png");
  if (worst_near > near || worst_far > kFar) write_png(got, kept);
  EXPECT_LE(worst_near, near) << "at block " << nx << ", " << ny << "; this frame, shrunk, is " << kept;
  EXPECT_LE(worst_far, kFar) << "in the far tree line; this frame, shrunk, is " << kept;
}

INSTANTIATE_TEST_SUITE_P(BothModes, RidePicture,
                         testing::Values(Shot{"ride_simple", "0", 10},
                                         // The lens pass stretches eyes drawn smaller than the
                                         // frame, which softens sharp edges a little.
                                         Shot{"ride_vr", "1", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw
